# Sourced by the scripts that compare builds: one X server for every run, with a window manager, so
# that the game's full-screen window behaves as on a player's desktop. openbox honours the full-screen
# request as a desktop's window manager does and is small; it is installed with apt-get when missing.
#
# Needs `work` (a temporary folder) and `screen` (WxHxD); sets DISPLAY, and `xPid` and `wmPid` for the
# caller's clean-up. Mesa's software renderer draws, as on a machine without a graphics card.
command -v Xvfb >/dev/null || { echo "$0: Xvfb is missing (apt-get install xvfb)" >&2; exit 1; }
if ! command -v openbox >/dev/null; then
  echo "$0: installing openbox" >&2
  DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends openbox >&2
fi
Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp 3>"$work/display" 2>/dev/null &
xPid=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { echo "$0: Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(cat "$work/display")"
export LIBGL_ALWAYS_SOFTWARE=1
mkdir -p "$work/wm-home"
HOME="$work/wm-home" openbox >/dev/null 2>&1 &
wmPid=$!
sleep 1
