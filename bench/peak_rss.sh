#!/usr/bin/env bash
# Peak resident memory (the kernel's high-water mark, as /usr/bin/time -v reports it, printed in
# MiB: its kB / 1024) of whole runs of one or more builds of the game, interleaved so that they
# meet the same machine:
#   bench/peak_rss.sh [binary...]        e.g. bench/peak_rss.sh /tmp/base/braxel-voltrix build/release/braxel-voltrix
# Scenarios (VX_RSS_SCENARIOS picks some, e.g. "frames headless"; VX_RSS_RUNS repeats them):
#   frames    a window, 1200 frames: logos, loading screen, the home screen over the first level
#   launch    a window, through the logos and the home screen into a race, 15 s of it
#   race      a window, a whole race held on W, the result screen, Continue, the next level loaded
#   headless  --race --json --driver ai, no window
# Window runs need Xvfb (the script starts one at 1920x1080 when there is no display); launch and
# race drive the window with xdotool (apt-get install xdotool, by hand: it is a measuring tool,
# not something the game needs) and are left out without it. Run from the repository's root:
# the game reads data/ and assets/ from there.
set -euo pipefail

if [ -z "${DISPLAY:-}" ] && [ -z "${VX_RSS_INNER:-}" ]; then
  exec env VX_RSS_INNER=1 xvfb-run -a -s "-screen 0 1920x1080x24" "$0" "$@"
fi

bins=("$@")
[ ${#bins[@]} -gt 0 ] || bins=(build/release/braxel-voltrix)
scenarios=${VX_RSS_SCENARIOS:-frames launch race headless}
runs=${VX_RSS_RUNS:-1}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
have_xdotool=$(command -v xdotool >/dev/null && echo 1 || echo 0)

# Runs the game under /usr/bin/time in the background and prints its peak RSS (kB) when it ends.
start_timed() {
  local out=$1; shift
  /usr/bin/time -f '%M' -o "$out" "$@" >/dev/null 2>&1 &
  timed_pid=$!
}

game_window() {
  local pid
  for _ in $(seq 100); do
    pid=$(pgrep -n -P "$timed_pid" || true)
    if [ -n "$pid" ]; then
      local wid
      wid=$(xdotool search --pid "$pid" 2>/dev/null | tail -1 || true)
      if [ -n "$wid" ]; then echo "$wid"; return; fi
    fi
    sleep 0.2
  done
}

run_one() {
  local bin=$1 scenario=$2 data="$tmp/data.$RANDOM" out="$tmp/rss"
  rm -f "$out"
  case $scenario in
    frames)
      /usr/bin/time -f '%M' -o "$out" "$bin" --frames 1200 --data-dir "$data" >/dev/null 2>&1 ;;
    headless)
      /usr/bin/time -f '%M' -o "$out" "$bin" --race --json --driver ai --data-dir "$data" >/dev/null 2>&1 ;;
    launch|race)
      [ "$have_xdotool" = 1 ] || { echo "-"; return; }
      start_timed "$out" "$bin" --data-dir "$data" --quit-after 200
      local wid
      wid=$(game_window)
      # The logos and the loading screen take about 6 s; W starts the race and keeps driving.
      sleep 8
      xdotool keydown w
      if [ "$scenario" = launch ]; then
        sleep 15
        xdotool keyup w
      else
        # A race of level 1 is over well within 95 s; then the result screen, and Continue.
        sleep 95
        xdotool keyup w
        sleep 7
        eval "$(xdotool getwindowgeometry --shell "$wid")"
        xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT * 888 / 1000)) click 1
        sleep 10
      fi
      kill "$(pgrep -n -P "$timed_pid")" 2>/dev/null || true
      wait "$timed_pid" || true ;;
  esac
  [ -s "$out" ] && echo "$(( $(tail -1 "$out") / 1024 ))" || echo "?"
}

declare -A results
for ((r = 0; r < runs; r++)); do
  for scenario in $scenarios; do
    for i in "${!bins[@]}"; do
      results[$scenario,$i]+="$(run_one "${bins[$i]}" "$scenario") "
    done
  done
done

echo "load average (1, 5, 15 min) after the runs: $(cut -d' ' -f1-3 /proc/loadavg)"
printf '%-10s' "peak MiB"
for i in "${!bins[@]}"; do printf '  %s' "${bins[$i]}"; done
echo
for scenario in $scenarios; do
  printf '%-10s' "$scenario"
  for i in "${!bins[@]}"; do printf '  %s' "${results[$scenario,$i]}"; done
  echo
done
