#!/bin/sh
# Usage: DebianPackage.sh SOURCE_FOLDER VERSION
# Builds the Debian package from a copy of the sources in a temporary folder, as a user would
# (dpkg-buildpackage -b), through the compiler cache the release build filled, and checks it: its
# version is the project's, it holds what a player, a desktop and a software centre need, lintian
# finds nothing left without a written reason, its metadata and menu entry validate, and its game,
# unpacked into a temporary root, plays a few frames of level 1 from a folder without data. Needs a
# display.
set -eu
source=$(cd "$1" && pwd)
version=$2
for tool in dh lintian appstreamcli desktop-file-validate; do
  if ! command -v "$tool" >/dev/null; then
    echo "$tool is missing (Scripts/setup.sh installs it)" >&2
    exit 1
  fi
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
step=$(date +%s)
took() {
  now=$(date +%s)
  echo "--- $1: $((now - step)) s"
  step=$now
}

# The sources without what builds left in them; the package lands beside the copy.
mkdir "$work/quorvel2"
tar -C "$source" --exclude=./.git --exclude='./build*' --exclude=./Data --exclude='./obj-*' \
  --exclude=./debian/.debhelper --exclude=./debian/quorvel2 -cf - . | tar -C "$work/quorvel2" -xf -
changelogVersion=$(cd "$work/quorvel2" && dpkg-parsechangelog -S Version)
if [ "$changelogVersion" != "$version" ]; then
  echo "debian/changelog is at $changelogVersion, the project at $version" >&2
  exit 1
fi
if ! grep -q "<release version=\"$version\"" "$work/quorvel2/Packaging/"*.metainfo.xml; then
  echo "the metainfo's releases lack $version, the project's version" >&2
  exit 1
fi

# Debhelper gives the build a HOME of its own, where ccache would not find its cache; paths under
# the copy are hashed relative to it, as the release build's are relative to its checkout.
if command -v ccache >/dev/null; then
  CCACHE_DIR=$(ccache -k cache_dir)
  CCACHE_BASEDIR="$work/quorvel2"
  export CCACHE_DIR CCACHE_BASEDIR
fi
(cd "$work/quorvel2" && dpkg-buildpackage -b -us -uc -Jauto >"$work/build.log" 2>&1) || {
  tail -n 60 "$work/build.log" >&2
  exit 1
}
took "dpkg-buildpackage"

deb=$(ls "$work"/quorvel2_"$version"_*.deb)
echo "=== $(basename "$deb"): $(du -k "$deb" | cut -f1) kB, installed $(dpkg-deb -f "$deb" Installed-Size) kB"
echo "Depends: $(dpkg-deb -f "$deb" Depends)"
# Every file but the data, which is summed up.
listing=$(dpkg-deb -c "$deb" | awk '{print $6}')
echo "$listing" | grep -v '^\./usr/share/games/quorvel2/Data/.'
echo "... and $(echo "$listing" | grep -c '^\./usr/share/games/quorvel2/Data/.*[^/]$') data files"
for path in usr/games/quorvel2 usr/bin/quorvel-data usr/share/games/quorvel2/Data/Terrain/ \
  usr/share/applications/quorvel2.desktop usr/share/icons/hicolor/256x256/apps/quorvel2.png \
  usr/share/metainfo/org.example.quorvel.quorvel2.metainfo.xml usr/share/man/man6/quorvel2.6.gz \
  usr/share/man/man1/quorvel-data.1.gz usr/share/doc/quorvel2/copyright; do
  if ! echo "$listing" | grep -qxF "./$path"; then
    echo "the package lacks /$path" >&2
    exit 1
  fi
done

echo "=== lintian"
lintian --fail-on error,warning --display-info "$deb"
took "lintian"

mkdir "$work/unpacked"
dpkg-deb -x "$deb" "$work/unpacked"
appstreamcli validate --no-net "$work/unpacked/usr/share/metainfo/"*.metainfo.xml
desktop-file-validate "$work/unpacked/usr/share/applications/quorvel2.desktop"

# The folder it starts from holds an empty "Data" folder, as a home folder might: the installed game
# must take its own data all the same.
mkdir -p "$work/elsewhere/Data" "$work/config"
cd "$work/elsewhere"
XDG_CONFIG_HOME="$work/config" timeout 300 "$work/unpacked/usr/games/quorvel2" \
  --level level1 --frames 5 --small-window
took "the unpacked game"
