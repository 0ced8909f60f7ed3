#!/usr/bin/env bash
# A whole headless race as simulated seconds per wall second, beside SuperTuxKart's own profile
# race (six karts, one lap, no graphics) measured in the same run. SuperTuxKart is a reference
# only: install it by hand (apt-get install supertuxkart); it writes its config and logs into a
# temporary folder, never into the tree or the home folder.
#   bench/race_vs_supertuxkart.sh [build/release/braxel-voltrix] [runs] [level]
# Without a level the race is on the proving ground; with one, on that level of the catalogue.
set -euo pipefail
game=${1:-build/release/braxel-voltrix}
runs=${2:-5}
level=(${3:+--level "$3"})
stk=$(command -v supertuxkart || echo /usr/games/supertuxkart)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

now() { date +%s.%N; }

ours_sim=0 ours_wall=0
for ((i = 0; i < runs; i++)); do
  start=$(now)
  "$game" --race --json --driver ai "${level[@]}" --seed "$((i + 1))" --data-dir "$tmp/voltrix" >"$tmp/race.json" 2>/dev/null
  end=$(now)
  # The report counts from the start signal; one second on the grid comes before it.
  sim=$(python3 -c 'import json,sys; print(json.load(open(sys.argv[1]))["raceTime"] + 1.0)' "$tmp/race.json")
  ours_sim=$(echo "$ours_sim + $sim" | bc -l)
  ours_wall=$(echo "$ours_wall + $end - $start" | bc -l)
done

stk_sim=0 stk_wall=0 stk_loop=0
if [ -x "$stk" ]; then
  for ((i = 0; i < runs; i++)); do
    mkdir -p "$tmp/stk"
    start=$(now)
    (cd "$tmp/stk" && HOME="$tmp/stk" XDG_CONFIG_HOME="$tmp/stk/c" XDG_DATA_HOME="$tmp/stk/d" \
      XDG_CACHE_HOME="$tmp/stk/k" "$stk" --no-graphics --profile-laps=1 --numkarts=6 >"$tmp/stk.log" 2>&1)
    end=$(now)
    # The slowest kart's race time, and the race loop's own wall time.
    sim=$(sed -n 's/.*profile: min [0-9.]*  max \([0-9.]*\).*/\1/p' "$tmp/stk.log" | tail -1)
    loop=$(sed -n 's/.*Number of frames: [0-9]* time \([0-9.]*\).*/\1/p' "$tmp/stk.log" | tail -1)
    stk_sim=$(echo "$stk_sim + ${sim:-0}" | bc -l)
    stk_loop=$(echo "$stk_loop + ${loop:-0}" | bc -l)
    stk_wall=$(echo "$stk_wall + $end - $start" | bc -l)
  done
fi

echo "load average (1, 5, 15 min) after the runs: $(cut -d' ' -f1-3 /proc/loadavg)"
printf 'Braxel: Voltrix  %6.1f s simulated in %6.2f s wall: %6.1f sim s per wall s (whole process)\n' \
  "$ours_sim" "$ours_wall" "$(echo "$ours_sim / $ours_wall" | bc -l)"
if [ "$(echo "$stk_wall > 0" | bc)" = 1 ]; then
  printf 'SuperTuxKart     %6.1f s simulated in %6.2f s wall: %6.1f sim s per wall s (whole process), %6.1f (race loop)\n' \
    "$stk_sim" "$stk_wall" "$(echo "$stk_sim / $stk_wall" | bc -l)" "$(echo "$stk_sim / $stk_loop" | bc -l)"
  printf 'ratio            %6.2f (ours over SuperTuxKart, whole process)\n' \
    "$(echo "($ours_sim / $ours_wall) / ($stk_sim / $stk_wall)" | bc -l)"
else
  echo "SuperTuxKart not installed: no reference measured"
fi
