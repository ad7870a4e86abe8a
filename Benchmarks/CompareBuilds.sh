#!/bin/bash
# Two builds of the game side by side: their time demos run alternately under one X server with a
# window manager, full screen with the default preferences, as a player runs them. A round plays the
# earlier build, then the newer one with automatic detail, then the newer one with full detail; the
# rounds repeat so that a change in the machine's load falls on all three alike. Each run prints its
# report, and the end a table of the medians over the rounds and the ratios the frame-rate targets use.
#
# Usage: Benchmarks/CompareBuilds.sh [options] OLD NEW
#   OLD, NEW        a build folder (holding Quorvel2 and its Data), or a commit to build
#   --rounds N      rounds of the three runs (2)
#   --frames N      stop each time demo after N frames (the whole path when not given)
#   --screen WxHxD  the X server's screen (1280x1024x24)
#   --old-dir DIR   build the OLD commit here and keep it (a temporary folder otherwise)
#   --new-dir DIR   the same for NEW
#   --build-only    build what needs building, run nothing
#
# A commit is built from a temporary git worktree of the repository this script belongs to, with the
# release flags and its own generated Data, and only the game and its data (no tests, no benchmarks).
# A build that does not know "--detail" (older than automatic detail) draws the full picture and is
# run without it; a build that knows it runs as OLD with "--detail full", the picture to compare with.
#
# It needs Xvfb and a window manager: openbox, installed with apt-get when missing, because it honours
# the full-screen request as a desktop's window manager does. Mesa's software renderer is used
# (LIBGL_ALWAYS_SOFTWARE=1) and sound goes to SDL's dummy driver. Each run gets a fresh HOME, so no
# preferences of the user's reach it.
set -eu

here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/.." && pwd)

rounds=2
frames=
screen=1280x1024x24
oldDir=
newDir=
buildOnly=0

usage() {
  sed -n '8,16p' "$0" | sed 's/^# \{0,1\}//' >&2
  exit 2
}

# shellcheck source=Benchmarks/StartDisplay.sh
. "$here/StartDisplay.sh"
readOptions --rounds:rounds:count --frames:frames:count --screen:screen:screen --old-dir:oldDir:text \
  --new-dir:newDir:text --build-only:buildOnly:flag -- "$@"
[ ${#operands[@]} -eq 2 ] || usage
specs=("${operands[@]}")

work=$(mktemp -d)
xPid=
wmPid=
source=
cleanUp() {
  [ -n "$source" ] && [ -d "$source" ] && git -C "$repo" worktree remove --force "$source"
  [ -n "$wmPid" ] && kill "$wmPid" 2>/dev/null
  [ -n "$xPid" ] && kill "$xPid" 2>/dev/null
  rm -rf "$work"
}
trap cleanUp EXIT

# A build folder as it is, or a commit built into DIR (a folder under the temporary one when empty);
# `built` is set to the folder.
prepareBuild() {
  local spec=$1 dir=$2 commit
  if [ -x "$spec/Quorvel2" ] && [ -d "$spec/Data" ]; then
    built=$(cd "$spec" && pwd)
    return
  fi
  commit=$(git -C "$repo" rev-parse --verify --quiet "$spec^{commit}") ||
    { echo "CompareBuilds: \"$spec\" is neither a build folder nor a commit" >&2; exit 2; }
  [ -n "$dir" ] || dir="$work/build-${commit:0:8}"
  if [ -x "$dir/Quorvel2" ] && [ "$(cat "$dir/.built-commit" 2>/dev/null)" = "$commit" ]; then
    built=$(cd "$dir" && pwd)
    return
  fi
  [ ! -e "$dir" ] || [ -z "$(ls -A "$dir")" ] ||
    { echo "CompareBuilds: $dir holds something else than a build of ${commit:0:8}" >&2; exit 2; }
  # Built as "build" inside its sources, as a developer builds, so that a compiler cache whose base
  # folder holds both shares hits with other builds of the same sources; only the build is kept.
  source="$dir.source"
  git -C "$repo" worktree add --detach "$source" "$commit" >&2
  local launcher=()
  command -v ccache >/dev/null && launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  echo "CompareBuilds: building ${commit:0:8}" >&2
  if ! { cmake -S "$source" -B "$source/build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_C_COMPILER=clang-14 \
    -DCMAKE_CXX_COMPILER=clang++-14 -DQUORVEL_WERROR=ON -DQUORVEL_BENCHMARKS=OFF -DBUILD_TESTING=OFF \
    "${launcher[@]}" >&2 && nice cmake --build "$source/build" -j2 --target Quorvel2 GameData >&2; }; then
    echo "CompareBuilds: the build of ${commit:0:8} failed" >&2
    exit 1
  fi
  rm -rf "$dir"
  mkdir -p "$(dirname "$dir")"
  mv "$source/build" "$dir"
  git -C "$repo" worktree remove --force "$source"
  source=
  echo "$commit" >"$dir/.built-commit"
  built=$(cd "$dir" && pwd)
}

built=
prepareBuild "${specs[0]}" "$oldDir"
oldBuild=$built
prepareBuild "${specs[1]}" "$newDir"
newBuild=$built
echo "OLD: ${specs[0]} ($oldBuild)"
echo "NEW: ${specs[1]} ($newBuild)"
[ "$buildOnly" = 1 ] && exit 0

knowsDetail() {
  SDL_VIDEODRIVER=dummy "$1/Quorvel2" --help 2>/dev/null | grep -q -- '--detail'
}

# One X server for every run, with its window manager.
startDisplay

modes=(old auto full)
declare -A buildOf=([old]="$oldBuild" [auto]="$newBuild" [full]="$newBuild")
declare -A switchesOf=([old]="" [auto]="--detail auto" [full]="--detail full")
knowsDetail "$oldBuild" && switchesOf[old]="--detail full"
knowsDetail "$newBuild" || { echo "CompareBuilds: the NEW build does not know --detail" >&2; exit 1; }

# Plays one time demo; its report goes to RESULT and standard output.
runDemo() {
  local mode=$1 round=$2 result="$work/$1.$2.txt" home="$work/home-$1-$2"
  mkdir -p "$home/.config"
  echo "== round $round, ${mode}: Quorvel2 --timedemo ${switchesOf[$mode]} ${frames:+--frames $frames}"
  # shellcheck disable=SC2086 # the switches are words
  (cd "${buildOf[$mode]}" && HOME="$home" XDG_CONFIG_HOME="$home/.config" LIBGL_ALWAYS_SOFTWARE=1 \
    SDL_AUDIODRIVER=dummy ./Quorvel2 --timedemo ${switchesOf[$mode]} ${frames:+--frames $frames}) \
    >"$result" 2>"$work/$1.$2.err" || { cat "$work/$1.$2.err" >&2; echo "CompareBuilds: the run failed" >&2; exit 1; }
  sed -n '/^Time demo report/,$p' "$result"
}

for round in $(seq "$rounds"); do
  for mode in "${modes[@]}"; do
    runDemo "$mode" "$round"
  done
done

# The median over the rounds of a report's figure: FIELD is a report label, WORD the figure's place
# after it (1 for a lone value; "median" or "p99" name a frame-time figure).
figure() {
  local mode=$1 label=$2 word=$3
  for round in $(seq "$rounds"); do
    awk -v label="$label" -v word="$word" '
      index($0, "  " label " ") == 1 {
        rest = substr($0, length(label) + 3)
        n = split(rest, parts, " ")
        if (word == "1") { print parts[1]; exit }
        for (i = 1; i < n; i++) if (parts[i] == word) { print parts[i + 1]; exit }
      }' "$work/$mode.$round.txt"
  done | sort -g | awk '{ v[NR] = $1 } END { if (NR == 0) exit 1; print (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2) }'
}

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf (b > 0 ? "%.2f" : "-"), a / b }'; }

echo
echo "Medians over $rounds round(s), screen $screen${frames:+, $frames frames}"
printf '%-6s %-14s %8s %10s %9s %12s %14s %7s %9s\n' build switches "avg fps" "median ms" "p99 ms" "p99/median" "median/old's" events digest
oldMedian=$(figure old "frame time ms" median)
for mode in "${modes[@]}"; do
  fps=$(figure "$mode" "average fps" 1)
  median=$(figure "$mode" "frame time ms" median)
  p99=$(figure "$mode" "frame time ms" p99)
  events=$(figure "$mode" "weapon events" 1)
  digest=$(awk '/object count digest/ { print $4 }' "$work/$mode."*.txt | sort -u | tr '\n' ' ')
  printf '%-6s %-14s %8s %10s %9s %12s %14s %7s %9s\n' "$mode" "${switchesOf[$mode]:-(none)}" "$fps" "$median" \
    "$p99" "$(ratio "$p99" "$median")" "$(ratio "$median" "$oldMedian")" "$events" "$digest"
done

# Detail changes what is drawn, never what is played: every run of the NEW build, in either mode, and
# every run of the OLD one must have played the same game. The two builds play the same game unless a
# change of the rules lies between them; that is told, not failed.
playedBy() {
  for file in "$@"; do
    awk '/weapon events/ { e = $3 } /object count digest/ { d = $4 } END { print e, d }' "$file"
  done | sort -u
}
oldPlayed=$(playedBy "$work"/old.*.txt)
newPlayed=$(playedBy "$work"/auto.*.txt "$work"/full.*.txt)
for build in old new; do
  played=$oldPlayed
  [ "$build" = new ] && played=$newPlayed
  if [ "$(echo "$played" | wc -l)" != 1 ]; then
    echo "CompareBuilds: the runs of the $build build played differently (weapon events, digest):" >&2
    echo "$played" >&2
    exit 1
  fi
done
if [ "$oldPlayed" = "$newPlayed" ]; then
  echo "Every run: weapon events and object count digest $newPlayed"
else
  echo "The builds play different games: OLD $oldPlayed, NEW $newPlayed (weapon events, digest); each build's runs agree"
fi
