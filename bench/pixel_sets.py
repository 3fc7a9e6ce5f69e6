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
1440 x 2560 -> 2160 x 3840 and back down, then 720 x 1280 -> 2160 x 3840 -> 720 x 1280 as
full screen does), for each move to another pixel set: its time and frames, its first frame
(the one at the new size), its slowest frame after that, the frame the new set took over
in, and beside them the same window's frames after the move (median, p99), the floor of
the same run; beside each, what the same resize costs a plain SDL program (bench/PlainSdl.cpp,
built by `make bench` or `cmake --build build-bench --target plain_sdl`) under the same Xvfb
settings: its first frame at the new size and the slowest of the ten after it; then the
slowest frames of the run beside those of a run without resizes. `--moves` runs that part
alone.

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

# Each size after the first, and the set it takes.
MOVES = [("1080x1920", "1.5x"), ("1440x2560", "2x"), ("2160x3840", "3x"), ("1440x2560", "2x"), ("1080x1920", "1.5x"),
         ("540x960", "1x"), ("720x1280", "1x"), ("2160x3840", "3x"), ("720x1280", "1x")]
RESIZES = "autoplay on 0.3\nwait 4\n" + "".join(
    "resize %s\nuntil pixels.set %s 30\nwait 3\n" % (size.replace("x", " "), pixel_set) for size, pixel_set in MOVES) + "quit\n"

STEADY = """autoplay on 0.3
wait 23
quit
"""


def parse_args():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build", default=os.path.join(os.path.dirname(here), "build"))
    parser.add_argument("--plain", default=os.path.join(os.path.dirname(here), "build-bench", "bench", "plain_sdl"),
                        help="the plain SDL program whose resizes are the floor of the moves")
    parser.add_argument("--runs", type=int, default=int(os.environ.get("PIXEL_SETS_RUNS", 3)))
    parser.add_argument("--moves", action="store_true", help="only the moves between sets while a game plays")
    parser.add_argument("--sizes", default=",".join(SIZES), help="the tour's window sizes, comma-separated")
    parser.add_argument("--memory-only", action="store_true", help="only the resident sets after the tour")
    return parser.parse_args()


def du(path):
    total = 0
    for root, _, files in os.walk(path):
        total += sum(os.path.getsize(os.path.join(root, f)) for f in files)
    return total


def run(args, folder, name, script, window, scene, extra=(), headless=False):
    """Runs the program in a window under its own Xvfb; returns (frame report, log)."""
    script_path = os.path.join(folder, name + ".script")
    with open(script_path, "w") as f:
        f.write(script)
    report = os.path.join(folder, name + ".json")
    data = os.path.join(folder, name + "-data") + "/"
    env = dict(os.environ, LP_NUM_THREADS="2", SDL_RENDER_VSYNC="0", SDL_AUDIODRIVER="dummy", XDG_STATE_HOME=folder)
    command = ([] if headless else ["xvfb-run", "-a", "-s", "-screen 0 2200x3900x24"]) + [os.path.join(args.build, "frostel"),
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
        if not args.moves:
            tour(args, folder)
        if not args.memory_only:
            moves(args, folder)


def tour(args, folder):
    print("\nwindow      set   start-up to first frame   resident set after the tour (end / peak): in a window, headless")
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
        print("%-11s %-5s %6.0f ms (%s)          %4.0f MB / %4.0f MB    %4.0f MB / %4.0f MB" % (
            size, sets[-1] if sets else pixel_set_for(height), statistics.median(starts) if starts else 0,
            ", ".join("%.0f" % s for s in starts), memory["rssKb"] / 1024, memory["peakRssKb"] / 1024,
            quiet["rssKb"] / 1024, quiet["peakRssKb"] / 1024))


def moves(args, folder):
    print("\nresizes while a game plays (from 540 x 960), frames in ms: the first at the new size, the slowest after it,"
          "\nthe one the new set took over in; the floor: the same window's frames after the move, in the same run")
    report, _ = run(args, folder, "resizes", RESIZES, "540x960", "game-quick")
    # A resize within a set (540 -> 720) makes no move.
    windows, previous = [], "1x"
    for size, pixel_set in MOVES:
        if pixel_set != previous:
            windows.append(size)
        previous = pixel_set
    print("  %-12s %-10s %6s %6s %7s %7s %7s %5s   %-15s  %s" % (
        "move", "window", "time", "frames", "first", "later", "last", ">33", "floor med / p99", "later - floor p99"))
    for move, window in zip(report["pixelSetMoves"], windows):
        after = move["wallMsAfter"] or {"median": 0, "p99": 0}
        print("  %-12s %-10s %6.0f %6d %7.1f %7.1f %7.1f %5d   %6.1f / %6.1f  %+7.1f" % (
            move["from"] + " -> " + move["to"], window, move["ms"], move["frames"], move["firstFrameMs"],
            move["laterFrameMaxMs"], move["lastFrameMs"], move["over33ms"], after["median"], after["p99"],
            move["laterFrameMaxMs"] - after["p99"]))
    plain, bare = plain_resizes(args, False), plain_resizes(args, True)
    if plain and bare:
        print("\n  the same resizes in the plain SDL program (about the game's pixels) and bare (cleared frames), frames in ms:"
              "\n  the first at the new size and the slowest of the next ten; the game's first and later frames against them")
        print("  %-10s %15s %15s   %-22s %s" % ("window", "plain first/10", "bare first/10", "game first - plain/bare",
                                                "game later - plain next ten"))
        moved = [i for i, (size, pixel_set) in enumerate(MOVES) if pixel_set != (MOVES[i - 1][1] if i else "1x")]
        for move, i in zip(report["pixelSetMoves"], moved):
            p, b = plain[i], bare[i]
            print("  %-10s %7.1f /%6.1f %7.1f /%6.1f   %+7.1f / %+7.1f        %+7.1f" % (
                p["to"], p["firstFrameMs"], p["nextTenMaxMs"], b["firstFrameMs"], b["nextTenMaxMs"],
                move["firstFrameMs"] - p["firstFrameMs"], move["firstFrameMs"] - b["firstFrameMs"],
                move["laterFrameMaxMs"] - p["nextTenMaxMs"]))
    steady, _ = run(args, folder, "steady", STEADY, "540x960", "game-quick")
    for name, r in (("with the resizes", report), ("without (540 x 960 throughout)", steady)):
        wall = r["all"]["wallMs"]
        print("  frames %s: median %.1f ms, p99 %.1f ms, max %.1f ms, over 33 ms: %d of %d" % (
            name, wall["median"], wall["p99"], wall["max"], r["all"]["over33ms"], r["all"]["frames"]))


def plain_resizes(args, bare):
    """The moves' resizes in the plain SDL program: one entry per size of MOVES, or None."""
    if not os.path.exists(args.plain):
        print("\n  (no plain SDL program at %s: build it for the floor of the resizes)" % args.plain)
        return None
    env = dict(os.environ, LP_NUM_THREADS="2", SDL_RENDER_VSYNC="0", SDL_AUDIODRIVER="dummy")
    command = ["xvfb-run", "-a", "-s", "-screen 0 2200x3900x24", args.plain, "--assets", os.path.join(args.build, "assets"),
               "--window", "540x960", "--resizes", ",".join(size for size, _ in MOVES), "--resize-every", "3",
               *(["--bare"] if bare else [])]
    result = subprocess.run(command, env=env, capture_output=True, text=True, timeout=300)
    if result.returncode != 0:
        sys.exit(f"pixel_sets: plain_sdl failed ({result.returncode}):\n{result.stdout}{result.stderr}")
    return json.loads(result.stdout.strip().splitlines()[-1])["resizes"]


def pixel_set_for(height):
    scale = height / 1280
    for s in (1, 1.5, 2, 3):
        if scale <= s * 1.01:
            return "%gx" % s
    return "3x"


if __name__ == "__main__":
    main()
