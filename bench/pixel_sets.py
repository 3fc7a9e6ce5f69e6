#!/usr/bin/env python3
"""Art and text for the window's pixels, measured: `python3 bench/pixel_sets.py [--build DIR]`.

For each window size (540 x 960, 720 x 1280, 1080 x 1920, 1440 x 2560) it runs the program in
a window under Xvfb, as bench_game.py does (Mesa's CPU rasteriser on two threads, vsync off),
and prints:
  - the size of each pixel set in the built asset tree, and of the rest of it;
  - the time from the process's start to its first frame (median of a few launches);
  - the resident set after a tour of the screens (the menu, the costume shop, a game played
    by the autoplay to its results): at the end and at its peak;
and then, in one window that is resized while a game plays (540 x 960 -> 1080 x 1920 ->
1440 x 2560 -> 720 x 1280 -> 540 x 960), the time each move to another pixel set took, over
how many frames, the most of one frame it took, and the slowest frames of the run beside
those of the same run without resizes.

Not run by CI. Environment: PIXEL_SETS_RUNS (default 3) launches per start-up figure.
"""
import argparse
import json
import os
import re
import statistics
import subprocess
import sys
import tempfile

SIZES = ["540x960", "720x1280", "1080x1920", "1440x2560"]

TOUR = """wait 1
press ShopButton
wait 0.5
press CostumeShopButton
wait 1.5
key back
wait 0.5
press StartArea
wait 1
key back
wait 0.5
press StartArea
autoplay on 0.3
wait 10
autoplay off
until results.live true 60
wait 3
quit
"""

RESIZES = """autoplay on 0.3
wait 4
resize 1080 1920
until pixels.set 1.5x 20
wait 3
resize 1440 2560
until pixels.set 2x 20
wait 3
resize 720 1280
until pixels.set 1x 20
wait 3
resize 540 960
wait 3
quit
"""

STEADY = """autoplay on 0.3
wait 23
quit
"""


def parse_args():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build", default=os.path.join(os.path.dirname(here), "build"))
    parser.add_argument("--runs", type=int, default=int(os.environ.get("PIXEL_SETS_RUNS", 3)))
    parser.add_argument("--sizes", default=",".join(SIZES), help="window sizes, comma-separated")
    parser.add_argument("--memory-only", action="store_true", help="only the resident sets after the tour")
    return parser.parse_args()


def du(path):
    total = 0
    for root, _, files in os.walk(path):
        total += sum(os.path.getsize(os.path.join(root, f)) for f in files)
    return total


def run(args, folder, name, script, window, scene, extra=(), headless=False):
    """Runs the program in a window under its own Xvfb (or headless); returns (frame report, log)."""
    script_path = os.path.join(folder, name + ".script")
    with open(script_path, "w") as f:
        f.write(script)
    report = os.path.join(folder, name + ".json")
    data = os.path.join(folder, name + "-data") + "/"
    env = dict(os.environ, LP_NUM_THREADS="2", SDL_RENDER_VSYNC="0", SDL_AUDIODRIVER="dummy")
    command = ([] if headless else ["xvfb-run", "-a", "-s", "-screen 0 1600x2700x24"]) + [os.path.join(args.build, "frostel"),
               "--assets", os.path.join(args.build, "assets"), "--data-dir", data, "--seed", "7", "--lang", "en",
               "--now", "2026-06-10T10:00:00", "--window", window, "--scene", scene, "--frame-report", report,
               "--script", script_path, *(["--headless"] if headless else []), *extra]
    result = subprocess.run(command, env=env, capture_output=True, text=True, timeout=300)
    if result.returncode != 0:
        sys.exit(f"pixel_sets: {name} failed ({result.returncode}):\n{result.stdout}{result.stderr}")
    with open(report) as f:
        return json.load(f), result.stdout + result.stderr


def main():
    args = parse_args()
    assets = os.path.join(args.build, "assets")
    scaled = os.path.join(assets, "scaled")
    print("asset tree: %.1f MB in all; without the pixel sets %.1f MB" % (du(assets) / 1e6, (du(assets) - du(scaled)) / 1e6))
    for name in sorted(os.listdir(scaled), key=lambda s: float(s.rstrip("x"))):
        print("  pixel set %-5s %.1f MB" % (name, du(os.path.join(scaled, name)) / 1e6))

    with tempfile.TemporaryDirectory(prefix="pixel-sets-") as folder:
        print("\nwindow      set   start-up to first frame   resident set after the tour (end / peak), window and headless")
        for size in args.sizes.split(","):
            starts = []
            for i in range(0 if args.memory_only else args.runs):
                report, _ = run(args, folder, f"start-{size}-{i}", "wait 0.5\nquit\n", size, "menu")
                starts.append(report["startup"]["sinceProcessStartMs"])
            report, log = run(args, folder, f"tour-{size}", TOUR, size, "menu")
            memory = report["memory"]
            quiet = run(args, folder, f"tour-headless-{size}", TOUR, size, "menu", headless=True)[0]["memory"]
            sets = re.findall(r"the window takes pixel set (\S+)", log)
            height = int(size.split("x")[1])
            print("%-11s %-5s %6.0f ms (%s)          %4.0f MB / %4.0f MB     %4.0f MB / %4.0f MB" % (
                size, sets[-1] if sets else pixel_set_for(height), statistics.median(starts) if starts else 0,
                ", ".join("%.0f" % s for s in starts), memory["rssKb"] / 1024, memory["peakRssKb"] / 1024,
                quiet["rssKb"] / 1024, quiet["peakRssKb"] / 1024))

        if args.memory_only:
            return
        print("\nresizes while a game plays (from 540 x 960):")
        report, log = run(args, folder, "resizes", RESIZES, "540x960", "game-quick")
        for line in re.findall(r"image: pixel set .* in use, .*", log):
            print("  " + line[len("image: "):])
        steady, _ = run(args, folder, "steady", STEADY, "540x960", "game-quick")
        for name, r in (("with the resizes", report), ("without (540 x 960 throughout)", steady)):
            wall = r["all"]["wallMs"]
            print("  frames %s: median %.1f ms, p99 %.1f ms, max %.1f ms, over 33 ms: %d of %d" % (
                name, wall["median"], wall["p99"], wall["max"], r["all"]["over33ms"], r["all"]["frames"]))


def pixel_set_for(height):
    scale = height / 1280
    for s in (1, 1.5, 2, 3):
        if scale <= s * 1.01:
            return "%gx" % s
    return "3x"


if __name__ == "__main__":
    main()
