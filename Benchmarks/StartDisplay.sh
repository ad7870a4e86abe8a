# shellcheck shell=bash
# Sourced by the scripts that compare builds: the options they share and one X server for every run.
#
# Needs `usage` from the caller, which prints how to call it and exits.

# readOptions SPEC... -- WORD...: reads the command line WORDs. Each SPEC is --NAME:VARIABLE:KIND, KIND
# one of count (a positive whole number), screen (WxHxD), text (any value) or flag (no value; sets
# VARIABLE to 1). Words that are not options go to the array `operands`. Help, an unknown option or an
# option missing its value calls `usage`; a value of the wrong kind stops the script.
readOptions() {
  local me specs=() spec name variable kind found
  me=$(basename "$0" .sh)
  while [ "$1" != -- ]; do
    specs+=("$1")
    shift
  done
  shift
  operands=()
  while [ $# -gt 0 ]; do
    case "$1" in
    -h | --help) usage ;;
    -*) ;;
    *) operands+=("$1"); shift; continue ;;
    esac
    found=
    for spec in "${specs[@]}"; do
      IFS=: read -r name variable kind <<<"$spec"
      [ "$name" = "$1" ] && found=1 && break
    done
    [ -n "$found" ] || { echo "$me: unknown option $1" >&2; usage; }
    if [ "$kind" = flag ]; then
      printf -v "$variable" 1
      shift
      continue
    fi
    [ $# -ge 2 ] || usage
    case "$kind" in
    count)
      case "$2" in '' | *[!0-9]* | 0*) echo "$me: $1 wants a positive whole number, not \"$2\"" >&2 && exit 2 ;; esac ;;
    screen)
      [[ "$2" =~ ^[0-9]+x[0-9]+x(16|24|32)$ ]] || { echo "$me: $1 wants WxHxD, not \"$2\"" >&2; exit 2; } ;;
    esac
    printf -v "$variable" '%s' "$2"
    shift 2
  done
}

# startDisplay: one X server with a window manager, so that the game's full-screen window behaves as on
# a player's desktop. openbox honours the full-screen request as a desktop's window manager does and is
# small; it is installed with apt-get when missing. Needs `work` (a temporary folder) and `screen`
# (WxHxD); sets DISPLAY, and `xPid` and `wmPid` for the caller's clean-up. Mesa's software renderer
# draws, as on a machine without a graphics card.
startDisplay() {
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
}
