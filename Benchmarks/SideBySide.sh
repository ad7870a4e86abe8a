#!/bin/bash
# Pictures of two builds side by side, to judge whether drawing less changed what a player sees. Three
# scenes, each one PNG of three pictures left to right: the OLD build, the NEW build with full detail,
# the NEW build with automatic detail held at its lowest scale (--pane-scale 50):
#   forest-start.png  level1 at frame 80 of hand play (1/40 s frames, nobody steering)
#   busiest.png       the time demo's frame with the most triangles (the NEW build's full-detail report
#                     names it; --frame gives it without that run)
#   pause-menu.png    the pause menu over level1, opened at frame 40, at frame 100
# ffmpeg's hstack filter puts the pictures together (ImageMagick is not needed).
#
# Usage: Benchmarks/SideBySide.sh [--frame N] [--screen WxHxD] OLD NEW OUTDIR
#   OLD, NEW   build folders (Benchmarks/CompareBuilds.sh --build-only builds one from a commit)
#   OUTDIR     where the three PNGs go (made when missing)
#
# Pictures come from the game's --shot. A build whose time demo takes no --shot (older than this
# script) is shot through a small preloaded library instead, built here with clang: it counts the
# swaps from the demo's first frame, which is where the level takes the mouse, and reads the Nth back.
# Runs share one Xvfb (1280x1024x24 by default) with a window manager, as Benchmarks/CompareBuilds.sh
# does, so the game fills the screen as it does for a player; each run has a fresh HOME.
set -eu

frame=
screen=1280x1024x24
usage() {
  sed -n '11,13p' "$0" | sed 's/^# \{0,1\}//' >&2
  exit 2
}
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=Benchmarks/StartDisplay.sh
. "$here/StartDisplay.sh"
readOptions --frame:frame:count --screen:screen:screen -- "$@"
[ ${#operands[@]} -eq 3 ] || usage
args=("${operands[@]}")
for build in "${args[0]}" "${args[1]}"; do
  [ -x "$build/Quorvel2" ] && [ -d "$build/Data" ] || { echo "SideBySide: $build is no build folder" >&2; exit 2; }
done
command -v ffmpeg >/dev/null || { echo "SideBySide: ffmpeg is missing" >&2; exit 1; }
old=$(cd "${args[0]}" && pwd)
new=$(cd "${args[1]}" && pwd)
mkdir -p "${args[2]}"
out=$(cd "${args[2]}" && pwd)

work=$(mktemp -d)
xPid=
wmPid=
cleanUp() {
  [ -n "$wmPid" ] && kill "$wmPid" 2>/dev/null
  [ -n "$xPid" ] && kill "$xPid" 2>/dev/null
  rm -rf "$work"
}
trap cleanUp EXIT
startDisplay

# BUILD, then the game's switches; a fresh HOME, no sound.
run=0
game() {
  local build=$1
  shift
  run=$((run + 1))
  mkdir -p "$work/home$run/.config"
  (cd "$build" && HOME="$work/home$run" XDG_CONFIG_HOME="$work/home$run/.config" SDL_AUDIODRIVER=dummy \
    ./Quorvel2 "$@") >"$work/run$run.out" 2>&1 ||
    { cat "$work/run$run.out" >&2; echo "SideBySide: Quorvel2 $* failed" >&2; exit 1; }
}

# The three pictures of a scene, left to right, as one PNG.
stack() {
  ffmpeg -loglevel error -y -i "$work/$1-old.png" -i "$work/$1-full.png" -i "$work/$1-auto.png" \
    -filter_complex hstack=inputs=3 "$out/$1.png"
  echo "$out/$1.png"
}

knowsDemoShots() {
  SDL_VIDEODRIVER=dummy "$1/Quorvel2" --help 2>/dev/null | grep -q -- '--pane-scale'
}

# The Nth frame of a build's time demo, for a build that cannot shoot one itself.
shootDemoFromOutside() {
  local build=$1 n=$2 png=$3
  if [ ! -f "$work/nthframe.so" ]; then
    cat >"$work/nthframe.c" <<'EOF'
// Saves the back buffer of the Nth swap after the game first takes the mouse as a PPM picture.
#define _GNU_SOURCE
#include <GL/gl.h>
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>

static int counting, swaps;

int SDL_SetRelativeMouseMode(int on)
{
    int (*real)(int) = (int (*)(int))dlsym(RTLD_NEXT, "SDL_SetRelativeMouseMode");
    if (on)
        counting = 1;
    return real(on);
}

void SDL_GL_SwapWindow(void* window)
{
    void (*real)(void*) = (void (*)(void*))dlsym(RTLD_NEXT, "SDL_GL_SwapWindow");
    if (counting && ++swaps == atoi(getenv("NTH_FRAME"))) {
        GLint view[4];
        glGetIntegerv(GL_VIEWPORT, view);
        int w = 0, h = 0;
        void (*size)(void*, int*, int*) = (void (*)(void*, int*, int*))dlsym(RTLD_DEFAULT, "SDL_GL_GetDrawableSize");
        size(window, &w, &h);
        unsigned char* pixels = malloc((size_t)w * h * 3);
        glReadBuffer(GL_BACK);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, w, h, GL_RGB, GL_UNSIGNED_BYTE, pixels);
        FILE* file = fopen(getenv("NTH_FRAME_OUT"), "wb");
        if (file) {
            fprintf(file, "P6\n%d %d\n255\n", w, h);
            for (int row = h - 1; row >= 0; row--)
                fwrite(pixels + (size_t)row * w * 3, 1, (size_t)w * 3, file);
            fclose(file);
        }
        free(pixels);
    }
    real(window);
}
EOF
    clang-14 -shared -fPIC -O1 -o "$work/nthframe.so" "$work/nthframe.c" -ldl -lGL
  fi
  rm -f "$work/nth.ppm"
  NTH_FRAME=$n NTH_FRAME_OUT="$work/nth.ppm" LD_PRELOAD="$work/nthframe.so" game "$build" --timedemo --frames "$n"
  [ -s "$work/nth.ppm" ] || { echo "SideBySide: no picture of frame $n from $build" >&2; exit 1; }
  ffmpeg -loglevel error -y -i "$work/nth.ppm" "$png"
}

knowsDemoShots "$new" || { echo "SideBySide: the NEW build takes no --pane-scale" >&2; exit 1; }

# The forest start and the pause menu, from hand play with fixed frames.
printf '40 pause 1\n42 pause 0\n' >"$work/pause.txt"
game "$old" --level level1 --step 0.025 --frames 81 --shot "80:$work/forest-start-old.png"
game "$new" --level level1 --step 0.025 --frames 81 --shot "80:$work/forest-start-full.png"
game "$new" --level level1 --step 0.025 --frames 81 --pane-scale 50 --shot "80:$work/forest-start-auto.png"
stack forest-start
game "$old" --level level1 --script "$work/pause.txt" --step 0.025 --frames 101 --shot "100:$work/pause-menu-old.png"
game "$new" --level level1 --script "$work/pause.txt" --step 0.025 --frames 101 --shot "100:$work/pause-menu-full.png"
game "$new" --level level1 --script "$work/pause.txt" --step 0.025 --frames 101 --pane-scale 50 \
  --shot "100:$work/pause-menu-auto.png"
stack pause-menu

# The busiest frame of the demo.
if [ -z "$frame" ]; then
  game "$new" --timedemo --detail full
  frame=$(awk '/peak triangles\/frame/ { print $6 }' "$work/run$run.out")
  [ -n "$frame" ] || { echo "SideBySide: the report names no busiest frame" >&2; exit 1; }
fi
echo "busiest frame of the time demo: $frame"
if knowsDemoShots "$old"; then
  game "$old" --timedemo --detail full --frames "$frame" --shot "$frame:$work/busiest-old.png"
else
  shootDemoFromOutside "$old" "$frame" "$work/busiest-old.png"
fi
game "$new" --timedemo --detail full --frames "$frame" --shot "$frame:$work/busiest-full.png"
game "$new" --timedemo --pane-scale 50 --frames "$frame" --shot "$frame:$work/busiest-auto.png"
stack busiest
