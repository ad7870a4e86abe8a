#!/bin/sh
# Sets the project up and runs the whole test suite, with warnings as errors in both builds:
#  1. the Release build (build/, the one Scripts/setup.sh makes, reused rather than built a second
#     time): unit tests, window tests under Xvfb, fuzz-input replays;
#  2. the sanitizer build (build-sanitize/, clang with AddressSanitizer and
#     UndefinedBehaviorSanitizer, at -O1): what only it can see (README, "The test budget"), and
#     every fuzz target for 15 s from a fixed seed (Scripts/fuzz.sh runs one target longer). It plays
#     from the release build's Data folder rather than generating its own; its unit tests
#     SharedDataTest.* make every kind of file again with its own writers and compare the bytes.
# The release build also builds the benchmarks and runs each once, briefly, so that one that no
# longer runs against the game shows at once (its figures mean nothing there).
# Window tests run on Mesa's software OpenGL inside a private Xvfb server started here. At the end a
# summary gives the wall time of every step and the ten slowest tests of each build.
set -eu
cd "$(dirname "$0")/.."
times=$(mktemp)
# Both builds hash paths under the checkout relative to it, and the sanitizer build's debug
# information does not tie its objects to one folder, so a fresh clone elsewhere reuses the compiler
# cache of the last one (setup.sh sets the first for the release build; the sanitizer build needs both).
CCACHE_BASEDIR=${CCACHE_BASEDIR:-$(pwd)}
CCACHE_NOHASHDIR=1
export CCACHE_BASEDIR CCACHE_NOHASHDIR
trap 'rm -f "$times"' EXIT
now() { date +%s; }

QUORVEL_TIMES=$times Scripts/setup.sh -DQUORVEL_WERROR=ON -DQUORVEL_BENCHMARKS=ON

start=$(now)
CC=clang-14 CXX=clang++-14 cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_CXX_FLAGS_DEBUG="-g -O1" -DQUORVEL_SANITIZE=ON -DQUORVEL_FUZZ=ON -DQUORVEL_WERROR=ON \
  -DQUORVEL_SHARED_DATA="$(pwd)/build/Data"
cmake --build build-sanitize
echo "sanitizer build $(($(now) - start))" >>"$times"

status=0

export LIBGL_ALWAYS_SOFTWARE=1
export QUORVEL_REQUIRE_DISPLAY=1
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
# use_tls=0: the leak checker's reader of the C library's thread-local storage table crashes at exit
# now and then on this system; the loader's and audio library's records it then misses are suppressed.
export LSAN_OPTIONS="suppressions=$(pwd)/Tests/lsan.supp:print_suppressions=0:use_tls=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

# Now and then a leak report names only a caller in no loaded module: a record of the graphics or
# audio libraries that the leak check misses without the thread-local storage (above), and that no
# suppression can name. A sanitizer test that fails is therefore run once more on its own; one that
# then passes is listed at the end, so that a flaky test of ours is seen at every run.
rerunFailures() {
  [ "$1" = build-sanitize ] && [ -s "$1/Testing/Temporary/LastTestsFailed.log" ] || return 1
  cp "$1/Testing/Temporary/LastTestsFailed.log" "$1/failed-once.log"
  xvfb-run -a -s "-screen 0 1280x1024x24" ctest --test-dir "$1" --output-on-failure --timeout 900 --rerun-failed
}

rm -f build-sanitize/failed-once.log
for dir in build build-sanitize; do
  echo "=== tests in $dir ==="
  start=$(now)
  xvfb-run -a -s "-screen 0 1280x1024x24" \
    ctest --test-dir "$dir" --output-on-failure --timeout 900 -j2 --output-junit "$(pwd)/$dir/tests.xml" ||
    rerunFailures "$dir" || status=1
  echo "tests in $dir $(($(now) - start))" >>"$times"
done

echo "=== wall time in seconds ==="
cat "$times"
for dir in build build-sanitize; do
  echo "=== the ten slowest tests in $dir (seconds) ==="
  # One <testcase name="..." ... time="..."> element per test.
  sed -n 's/.*<testcase name="\([^"]*\)".* time="\([0-9.]*\)".*/\2 \1/p' "$dir/tests.xml" | sort -rn | head -n 10
done
if [ -f build-sanitize/failed-once.log ]; then
  echo "=== failed in build-sanitize, then run again (number:name) ==="
  cat build-sanitize/failed-once.log
fi
exit $status
