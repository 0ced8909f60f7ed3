#!/usr/bin/env python3
"""Every level of the catalogue raced headless at the starting stats, once with the bots' AI at
the player's wheel and once with the autopilot (full throttle, centre lane): the winner's time,
by how much the race was won, the player's place, and the crashes of every car.

    bench/level_table.py [--game build/release/braxel-voltrix] [--seed 7] [--car 0] [--jobs N]

Prints a Markdown table. The races are the game's own `--race --json` reports, run side by side.
"""

import argparse
import concurrent.futures
import json
import os
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
DRIVERS = ("ai", "autopilot")


def level_count():
    with open(os.path.join(ROOT, "assets", "catalogue", "levels.json"), encoding="utf-8") as f:
        return len(json.load(f)["levelOrder"])


def race(game, level, driver, seed, car):
    with tempfile.TemporaryDirectory() as data:
        args = [game, "--race", "--json", "--level", str(level), "--driver", driver, "--seed", str(seed),
                "--car", str(car), "--data-dir", data]
        env = dict(os.environ, XDG_RUNTIME_DIR=data)
        for name in ("DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"):
            env.pop(name, None)
        done = subprocess.run(args, capture_output=True, text=True, env=env, timeout=600)
    if not done.stdout.strip():
        return {"error": f"exit {done.returncode}: {done.stderr.strip()[-200:]}"}
    return json.loads(done.stdout)


def finishers(report):
    return [c for c in report["cars"] if c["finished"]]


def winner_cell(report):
    cars = finishers(report)
    if not cars:
        return "none", ""
    first = cars[0]
    margin = cars[1]["finishTime"] - first["finishTime"] if len(cars) > 1 else 0.0
    who = "player" if first["type"] == "player" else "bot"
    return f"{first['finishTime']:.1f} s ({who})", f"{margin:.1f} s"


def place_cell(report):
    place = report.get("playerPosition")
    return "DNF" if place is None or not report["finished"] and not any(
        c["type"] == "player" and c["finished"] for c in report["cars"]) else str(place)


def crash_cell(report):
    # Crashes by start slot, the player's slot (the last) marked.
    by_slot = sorted(report["cars"], key=lambda c: c["slot"])
    return " ".join(f"{c['crashes']}{'*' if c['type'] == 'player' else ''}{'' if c['finished'] else ' DNF'}"
                    for c in by_slot)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--game", default=os.path.join(ROOT, "build", "release", "braxel-voltrix"))
    parser.add_argument("--seed", type=int, default=7)
    parser.add_argument("--car", type=int, default=0)
    parser.add_argument("--jobs", type=int, default=max(1, (os.cpu_count() or 2) - 1))
    args = parser.parse_args()

    levels = range(1, level_count() + 1)
    with concurrent.futures.ThreadPoolExecutor(max_workers=args.jobs) as pool:
        futures = {(level, driver): pool.submit(race, args.game, level, driver, args.seed, args.car)
                   for level in levels for driver in DRIVERS}
        reports = {key: future.result() for key, future in futures.items()}

    print(f"Seed {args.seed}, car {args.car}, starting stats. Crashes by start slot 0-5, * the player.\n")
    print("| Level | Track | AI: winner (margin) | AI: player | Autopilot: winner (margin) | Autopilot: player "
          "| AI: crashes | Autopilot: crashes |")
    print("|---|---|---|---|---|---|---|---|")
    player_wins = {driver: 0 for driver in DRIVERS}
    failures = 0
    unfinished = []
    for level in levels:
        ai, auto = reports[(level, "ai")], reports[(level, "autopilot")]
        if "error" in ai or "error" in auto:
            print(f"| {level} | {ai.get('error') or auto.get('error')} |||||||")
            failures += 1
            continue
        cells = []
        for report in (ai, auto):
            time, margin = winner_cell(report)
            cells += [f"{time} ({margin})", place_cell(report)]
        for driver, report in (("ai", ai), ("autopilot", auto)):
            player_wins[driver] += report.get("playerPosition") == 1
            if not report["finished"]:
                failures += 1
                unfinished.append(f"level {level} ({driver})")
        print(f"| {level} | {ai['track']} | {cells[0]} | {cells[1]} | {cells[2]} | {cells[3]} "
              f"| {crash_cell(ai)} | {crash_cell(auto)} |")
    count = len(levels)
    print(f"\nThe player won {player_wins['ai']} of {count} levels with the AI driving and "
          f"{player_wins['autopilot']} with the autopilot; {failures} race(s) not finished by every car{': ' + ', '.join(unfinished) if unfinished else ''}.")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
