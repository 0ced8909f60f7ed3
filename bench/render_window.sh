#!/usr/bin/env bash
# The race as a player sees it: the game in a real window under Xvfb (llvmpipe), the left mouse
# button held on the road from the home screen on, so the race starts and the HUD shows, and the
# `--stats` line of the race scene (frames, mean and 99th-percentile frame time, draw calls,
# triangles). Several binaries are run in turn, round after round, so each sees the same load.
#   bench/render_window.sh [-s WxH] [-r rounds] [-t seconds] [-u] binary...
#     -u: frames unpaced ("frame_rate_cap": "unlimited", --no-vsync), to see what a frame costs;
#         without it the game paces itself as it does for a player (Xvfb has no vsync).
# The mouse is held through XTest (libXtst, from python3's ctypes); screenshots of the screen
# go to the folder VX_SHOTS names, when set, five seconds before each run ends.
set -euo pipefail
size=1280x720 rounds=2 seconds=30 unpaced=0
while getopts "s:r:t:u" opt; do
  case $opt in
    s) size=$OPTARG ;; r) rounds=$OPTARG ;; t) seconds=$OPTARG ;; u) unpaced=1 ;;
    *) exit 2 ;;
  esac
done
shift $((OPTIND - 1))
[ $# -ge 1 ] || { echo "usage: $0 [-s WxH] [-r rounds] [-t seconds] [-u] binary..." >&2; exit 2; }
command -v xvfb-run >/dev/null || { echo "$0: needs xvfb-run (scripts/setup installs it)" >&2; exit 1; }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# Holds the left button at the middle of the screen (where the window opens, unmanaged) from
# DELAY seconds on, after the launcher has handed over to the home screen.
cat >"$tmp/hold.py" <<'EOF'
import ctypes, sys, time
try:
    x11 = ctypes.CDLL("libX11.so.6"); xt = ctypes.CDLL("libXtst.so.6")
except OSError as e:
    sys.exit("render_window.sh: needs libX11 and libXtst (%s)" % e)
x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XFlush.argtypes = [ctypes.c_void_p]
xt.XTestFakeButtonEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
xt.XTestFakeMotionEvent.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int, ctypes.c_int, ctypes.c_ulong]
d = x11.XOpenDisplay(None)
if not d: sys.exit("render_window.sh: no X display")
time.sleep(float(sys.argv[1]))
xt.XTestFakeMotionEvent(d, -1, int(sys.argv[2]), int(sys.argv[3]), 0); x11.XFlush(d)
time.sleep(0.2)
xt.XTestFakeButtonEvent(d, 1, 1, 0); x11.XFlush(d)
time.sleep(3600)
EOF

screen_w=1920 screen_h=1080
w=${size%x*} h=${size#*x}
# Down the road, below the middle of the window.
px=$((screen_w / 2)) py=$((screen_h / 2 + h / 10))

for ((r = 1; r <= rounds; r++)); do
  for bin in "$@"; do
    data="$tmp/run"
    rm -rf "$data"
    mkdir -p "$data/config"
    extra=()
    if [ "$unpaced" = 1 ]; then
      echo '{"frame_rate_cap": "unlimited"}' >"$data/config/settings.json"
      extra=(--no-vsync)
    fi
    shots=""
    [ -n "${VX_SHOTS:-}" ] && shots="(sleep $((seconds - 5)); import -window root '$VX_SHOTS/$(basename "$bin")_$r.png') &"
    load=$(cut -d' ' -f1 /proc/loadavg)
    xvfb-run -a -s "-screen 0 ${screen_w}x${screen_h}x24" bash -c "
      python3 '$tmp/hold.py' 9 $px $py & hold=\$!
      $shots
      '$bin' --data-dir '$data' --size $size --stats --quit-after $seconds ${extra[*]} >'$data/log.txt' 2>&1 || true
      kill \$hold 2>/dev/null || true"
    line=$(grep "In '.*': Frame stats" "$data/log.txt" | grep -v LauncherScene | tail -1 | sed 's/.*In /In /')
    echo "round $r  load $load  $bin  ${line:-no race scene reached (see $data/log.txt)}"
  done
done
