#!/usr/bin/env python3
"""The whole game, measured where players run it: `make bench-game`.

It runs the real program (the benchmarks' build, which counts allocations) with the
autoplay for a set time, headless and in a window under Xvfb, each with its frame report,
and prints for each: frame time (median, p99, max), frames over 16.7 ms and over 33 ms,
draw calls per frame, allocations per steady frame, peak RSS, and the time from the
process's start to its first frame (in separate launches of the logo and the menu, as a
player starts the game). The frames it recorded are drawn again through bare SDL batches
(floor_replay), and the engine's drawing is given as a ratio of that floor.

The window is drawn through OpenGL on Mesa's CPU rasteriser with two threads
(LP_NUM_THREADS=2), what a small machine gets. Xvfb emulates the vertical blank, and a
present that asks for vsync waits for it; that wait is not work, so vsync is off
(SDL_RENDER_VSYNC=0) for the game and the floor alike. The frame time is the main thread's
wall time from a frame's input to its present, without the sleep to the next frame; the
report also has the main thread's CPU time and the whole process's (the rasteriser's
threads included).

In the window, a plain SDL2 + SDL_image + SDL_ttf program (plain_sdl) runs beside the
game, on the same display for the same time: a 720 x 1280 background, 31 blended sprites
and a line of text rendered anew each frame, as many pixels as the game's recorded play
frames draw (told by the headless run's frames, replayed), its frames paced to the game's
60 a second and timed from their events to their present, as the game's are (unpaced, back
to back, each costs less: the rasteriser's threads never go idle). The game's play frames
are given as ratios of its frames, which the same machine load slowed alike; then the bare window of
plain_sdl (--bare: cleared frames only) for the resident set's floor. The game's resident
set is read every few seconds, for its growth after the first minute.

Environment: BENCH_SECONDS (default 600) is the length of each autoplay run, game seconds
headless and real seconds in the window; BENCH_STARTUP_RUNS (default 5) the launches per
start-up figure. Not run by CI: it takes about twice BENCH_SECONDS.
"""
import argparse
import json
import os
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

# The game's frame rate, which the plain program beside it is paced to.
GAME_FRAMES_A_SECOND = 60

# The targets of the note, checked against the window (frame time, ratio, memory) and each
# back end's start-up.
TARGETS = {
    "p99_ms": 8.0,
    "max_ms": 33.0,
    "ratio": 1.2,
    "draw_calls": 25,
    "peak_rss_mb": 150,
    "plain_median_ratio": 0.95,
    "plain_p99_ratio": 1.0,
    "rss_growth_mb": 2.0,
    "startup_headless_ms": 150,
    "startup_window_ms": 250,
    "startup_frame_ms": 33.0,
}


def parse_args():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build", default=os.path.join(os.path.dirname(here), "build-bench"),
                        help="the benchmarks' build (Release, FROSTEL_BENCH=ON)")
    parser.add_argument("--seconds", type=float, default=float(os.environ.get("BENCH_SECONDS", 600)))
    parser.add_argument("--startup-runs", type=int, default=int(os.environ.get("BENCH_STARTUP_RUNS", 5)))
    parser.add_argument("--reaction", type=float, default=0.25)
    # One miss in two hundred answers: games reach level 4 with long combos, and some end,
    # so the continue offer, the results and retries come round too.
    parser.add_argument("--miss-rate", type=float, default=0.005)
    parser.add_argument("--seed", type=int, default=20261224)
    parser.add_argument("--window", default="540x960")
    parser.add_argument("--only", choices=["headless", "window"], help="measure one back end only")
    parser.add_argument("--keep", help="keep the runs' files in this folder")
    return parser.parse_args()


class Xvfb:
    """A virtual X display of our own, on a free number, of `size` ("WxH")."""

    def __init__(self, size):
        self.process = None
        self.display = None
        self.size = size

    def __enter__(self):
        if not shutil.which("Xvfb"):
            sys.exit("bench_game: Xvfb is missing; `bash scripts/setup` installs it (or use --only headless)")
        for number in range(60, 100):
            if os.path.exists(f"/tmp/.X11-unix/X{number}") or os.path.exists(f"/tmp/.X{number}-lock"):
                continue
            self.process = subprocess.Popen(["Xvfb", f":{number}", "-screen", "0", f"{self.size}x24", "-nolisten", "tcp"],
                                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            for _ in range(100):
                if os.path.exists(f"/tmp/.X11-unix/X{number}"):
                    self.display = f":{number}"
                    return self
                if self.process.poll() is not None:
                    break
                time.sleep(0.05)
            self.process.terminate()
            self.process.wait()
        sys.exit("bench_game: no Xvfb display could be started")

    def __exit__(self, *exc):
        if self.process:
            self.process.terminate()
            self.process.wait()


def screen_for(window):
    """A screen on which the game's window (centred) and the plain program's (at the left
    edge) lie side by side: a window under another presents only the part that shows, and
    the one beneath would be let off most of its copy to the screen."""
    w, h = (int(x) for x in window.split("x"))
    return f"{max(1920, 3 * w)}x{max(1080, h + 64)}"


def fresh_data(folder, with_continues):
    """A data folder; for play, a player who has seen the tutorial and owns continue items."""
    os.makedirs(folder)
    if with_continues:
        with open(os.path.join(folder, "player_data.json"), "w") as f:
            json.dump({"santa_coin": 0, "hasItems": [{"itemID": 0, "count": 40}], "tutorial": True}, f)
    return folder


def run(command, env, log_path, timeout):
    """Runs the program; answers the CLOCK_MONOTONIC of its start, in ns."""
    with open(log_path, "w") as log:
        started = time.monotonic_ns()
        result = subprocess.run(command, env=env, stdout=log, stderr=subprocess.STDOUT, timeout=timeout)
    if result.returncode != 0:
        with open(log_path) as log:
            tail = "".join(log.readlines()[-20:])
        sys.exit(f"bench_game: {' '.join(command)} ended with {result.returncode}:\n{tail}")
    return started


def load(path):
    with open(path) as f:
        return json.load(f)


class Bench:
    def __init__(self, args, work):
        self.args = args
        self.work = work
        self.program = os.path.join(args.build, "bench", "frostel_counted")
        self.floor = os.path.join(args.build, "bench", "floor_replay")
        self.plain = os.path.join(args.build, "bench", "plain_sdl")
        # Output pixels a play frame draws, from the headless run's recorded frames.
        self.play_pixels = None
        self.assets = os.path.join(args.build, "assets")
        for path in (self.program, self.floor, self.plain, self.assets):
            if not os.path.exists(path):
                sys.exit(f"bench_game: {path} is missing; build with -DFROSTEL_BENCH=ON (make bench-game does)")
        self.counter = 0

    def folder(self, name):
        self.counter += 1
        return os.path.join(self.work, f"{self.counter:02d}-{name}")

    def base(self, data):
        return [self.program, "--assets", self.assets, "--data-dir", data, "--seed", str(self.args.seed), "--lang", "en"]

    def environment(self, window_display):
        env = dict(os.environ)
        if window_display:
            env.update(DISPLAY=window_display, LP_NUM_THREADS="2", SDL_RENDER_VSYNC="0", SDL_AUDIODRIVER="dummy")
        else:
            env.pop("DISPLAY", None)
        return env

    def startup(self, display):
        """The logo from a cold start and the menu's first second, several launches."""
        figures = []
        for i in range(self.args.startup_runs):
            folder = self.folder(f"startup-{'window' if display else 'headless'}-{i}")
            os.makedirs(folder)
            report = os.path.join(folder, "report.json")
            command = self.base(fresh_data(os.path.join(folder, "data"), False)) + ["--frame-report", report]
            if display:
                command += ["--window", self.args.window, "--quit-after", "5"]
            else:
                script = os.path.join(folder, "startup.script")
                with open(script, "w") as f:
                    f.write("wait 4.6\nquit\n")
                command += ["--headless", "--draw-frames", "--script", script]
            started = run(command, self.environment(display), os.path.join(folder, "log.txt"), 60)
            r = load(report)
            phases = r["phases"]
            figures.append({
                "ms": (r["startup"]["firstFrameMonotonicNs"] - started) / 1e6,
                "phase": r["startup"]["firstFramePhase"],
                "logo_max": (phases["logo"]["wallMs"] or {}).get("max", 0),
                "menu_max": (phases["menuFirstSecond"]["wallMs"] or {}).get("max", 0),
                "first_frame_ms": r["startup"]["firstFrameMs"],
            })
        return {
            "runs": figures,
            "ms": statistics.median(f["ms"] for f in figures),
            "first_frame_ms": statistics.median(f["first_frame_ms"] for f in figures),
            "logo_max": max(f["logo_max"] for f in figures),
            "menu_max": max(f["menu_max"] for f in figures),
            "phase": figures[0]["phase"],
        }

    def play(self, display):
        """Autoplay for the set time, with its frames recorded for the floor."""
        folder = self.folder(f"play-{'window' if display else 'headless'}")
        os.makedirs(folder)
        report = os.path.join(folder, "report.json")
        recording = os.path.join(folder, "quads.bin")
        # About 600 frames spread over the run, one in sixty at most: a recorded frame's
        # time holds the copying of its pictures and is left out of the frame figures.
        frames = int(self.args.seconds * 60)
        every = max(60, frames // 600)
        command = self.base(fresh_data(os.path.join(folder, "data"), True)) + [
            "--scene", "game-quick", "--frame-report", report, "--record-quads", recording, "--record-every", str(every)]
        if display:
            command += ["--window", self.args.window, "--autoplay", f"{self.args.reaction},{self.args.miss_rate}",
                        "--quit-after", str(self.args.seconds)]
        else:
            script = os.path.join(folder, "play.script")
            with open(script, "w") as f:
                f.write(f"autoplay on {self.args.reaction} {self.args.miss_rate}\nwait {self.args.seconds}\nquit\n")
            command += ["--headless", "--draw-frames", "--script", script]
        env = self.environment(display)
        plain = None
        if display:
            # The plain program beside the game, for the same time on the same display.
            plain_command = [self.plain, "--assets", self.assets, "--window", self.args.window,
                             "--seconds", str(self.args.seconds), "--pace", str(GAME_FRAMES_A_SECOND), "--at", "0,0"]
            if self.play_pixels:
                w, h = (int(x) for x in self.args.window.split("x"))
                plain_command += ["--pixels", f"{self.play_pixels * w * h / (720 * 1280):.0f}"]
            plain = subprocess.Popen(plain_command, env=env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        rss = []
        with open(os.path.join(folder, "log.txt"), "w") as log:
            started = time.monotonic()
            game = subprocess.Popen(command, env=env, stdout=log, stderr=subprocess.STDOUT)
            while game.poll() is None:
                try:
                    with open(f"/proc/{game.pid}/status") as status:
                        for line in status:
                            if line.startswith("VmRSS:"):
                                rss.append((time.monotonic() - started, int(line.split()[1])))
                except OSError:
                    pass
                time.sleep(2)
        if game.returncode != 0:
            sys.exit(f"bench_game: {' '.join(command)} ended with {game.returncode}")
        plain_figures = bare_figures = None
        if plain:
            out, _ = plain.communicate(timeout=self.args.seconds + 120)
            plain_figures = json.loads(out)
            bare = subprocess.run([self.plain, "--bare", "--window", self.args.window, "--seconds", "10"], env=env,
                                  capture_output=True, text=True, timeout=120)
            bare_figures = json.loads(bare.stdout)
        floor_command = [self.floor, recording, "--rounds", "3"]
        floor_command += ["--window", self.args.window] if display else ["--headless"]
        floor = subprocess.run(floor_command, env=env, capture_output=True, text=True, timeout=3600)
        if floor.returncode != 0:
            sys.exit(f"bench_game: the floor failed: {floor.stderr}")
        with open(os.path.join(folder, "floor.json"), "w") as f:
            f.write(floor.stdout)
        floor_figures = json.loads(floor.stdout)
        if not display and floor_figures["frames"]:
            self.play_pixels = statistics.median(f["pixels"] for f in floor_figures["frames"]) * (
                720 * 1280 / (floor_figures["output"][0] * floor_figures["output"][1]))
        return {"report": load(report), "floor": floor_figures, "plain": plain_figures, "bare": bare_figures, "rss": rss}


def describe(result):
    """The figures of one back end, by row."""
    if result is None:
        return None
    r = result["play"]["report"]
    every, play = r["all"], r["phases"]["play"]
    floor = result["play"]["floor"]
    wall, calls, allocs = every["wallMs"], play["drawCalls"] or {}, play["allocations"] or {}
    auto = r.get("autoplay", {})
    s = result["startup"]
    plain, bare, rss = result["play"].get("plain"), result["play"].get("bare"), result["play"].get("rss") or []
    play_wall = play["wallMs"] or {}
    after_minute = [kb for t, kb in rss if t >= 60]
    growth = (rss[-1][1] - after_minute[0]) / 1024 if len(after_minute) > 1 else None
    extra = {}
    if plain:
        extra = {
            "play_median": play_wall.get("median"), "play_p99": play_wall.get("p99"), "play_over33": play.get("over33ms"),
            "plain_median": plain["wallMs"]["median"], "plain_p99": plain["wallMs"]["p99"], "plain_over33": plain["over33ms"],
            "plain_median_ratio": play_wall.get("median", 0) / plain["wallMs"]["median"],
            "plain_p99_ratio": play_wall.get("p99", 0) / plain["wallMs"]["p99"],
            "plain_frames": plain["frames"], "plain_pixels": plain["pixels"],
            "bare_rss_mb": bare["peakRssKb"] / 1024,
            "rss_ratio": r["memory"]["peakRssKb"] / bare["peakRssKb"],
        }
    return {**extra, "rss_growth_mb": growth,
        "frame_median": wall["median"], "frame_p99": wall["p99"], "frame_max": wall["max"],
        "main_cpu_p99": every["threadCpuMs"]["p99"], "process_cpu_median": every["processCpuMs"]["median"],
        "process_cpu_p99": every["processCpuMs"]["p99"],
        "over16": every["over16_7ms"], "over33": every["over33ms"], "frames": every["frames"],
        "calls_median": calls.get("median"), "calls_max": calls.get("max"),
        "allocs_median": allocs.get("median"), "allocs_mean": allocs.get("mean"), "allocs_p99": allocs.get("p99"),
        "peak_rss_mb": r["memory"]["peakRssKb"] / 1024,
        "startup_ms": s["ms"], "startup_first_frame_ms": s["first_frame_ms"],
        "logo_max": s["logo_max"], "menu_max": s["menu_max"],
        "ratio": floor["ratio"], "engine_draw_ms": statistics.median(f["engineMs"] for f in floor["frames"]),
        "floor_draw_ms": statistics.median(f["floorMs"] for f in floor["frames"]), "floor_renderer": floor["renderer"],
        "recorded": len(floor["frames"]),
        "level": auto.get("highestLevel"), "combo": auto.get("longestCombo"), "answers": auto.get("answers"),
        "misses": auto.get("misses"), "continues": auto.get("continues"), "retries": auto.get("retries"),
        "game_seconds": r["gameSeconds"],
    }


def table(headless, window, args):
    def cell(figures, key, form="{:.2f}"):
        if figures is None or figures.get(key) is None:
            return "-"
        return form.format(figures[key])

    def verdict(value, limit):
        return "" if value is None else ("met" if value <= limit else "MISSED")

    w = window or {}

    def worst(key):
        values = [f[key] for f in (headless, window) if f and f.get(key) is not None]
        return max(values) if values else None

    rows = [
        ("frame time median (ms)", "frame_median", "{:.2f}", ""),
        ("frame time p99 (ms)", "frame_p99", "{:.2f}", f"<= {TARGETS['p99_ms']} {verdict(w.get('frame_p99'), TARGETS['p99_ms'])}"),
        ("frame time max (ms)", "frame_max", "{:.2f}", f"<= {TARGETS['max_ms']} {verdict(w.get('frame_max'), TARGETS['max_ms'])}"),
        ("  main thread CPU p99 (ms)", "main_cpu_p99", "{:.2f}", ""),
        ("  process CPU median / frame (ms)", "process_cpu_median", "{:.2f}", "rasteriser threads included"),
        ("  process CPU p99 / frame (ms)", "process_cpu_p99", "{:.2f}", ""),
        ("frames measured", "frames", "{:d}", ""),
        ("frames over 16.7 ms", "over16", "{:d}", ""),
        ("frames over 33 ms", "over33", "{:d}", f"0 {verdict(w.get('over33'), 0)}"),
        ("draw calls / play frame, median", "calls_median", "{:.0f}", ""),
        ("draw calls / play frame, max", "calls_max", "{:.0f}", f"<= {TARGETS['draw_calls']} {verdict(w.get('calls_max'), TARGETS['draw_calls'])}"),
        ("allocations / steady play frame, median", "allocs_median", "{:.0f}", ""),
        ("allocations / play frame, mean", "allocs_mean", "{:.1f}", ""),
        ("allocations / play frame, p99", "allocs_p99", "{:.0f}", ""),
        ("peak RSS (MB)", "peak_rss_mb", "{:.1f}", f"<= {TARGETS['peak_rss_mb']} (window) {verdict(w.get('peak_rss_mb'), TARGETS['peak_rss_mb'])}"),
        ("start to first frame, median (ms)", "startup_ms", "{:.1f}",
         f"<= {TARGETS['startup_headless_ms']} headless {verdict((headless or {}).get('startup_ms'), TARGETS['startup_headless_ms'])}"
         f" / {TARGETS['startup_window_ms']} window {verdict(w.get('startup_ms'), TARGETS['startup_window_ms'])}"),
        ("  of which the first frame itself (ms)", "startup_first_frame_ms", "{:.1f}", ""),
        ("slowest logo frame (ms)", "logo_max", "{:.1f}",
         f"<= {TARGETS['startup_frame_ms']} {verdict(worst('logo_max'), TARGETS['startup_frame_ms'])}"),
        ("slowest frame, menu's first second (ms)", "menu_max", "{:.1f}",
         f"<= {TARGETS['startup_frame_ms']} {verdict(worst('menu_max'), TARGETS['startup_frame_ms'])}"),
        ("engine draw, median recorded frame (ms)", "engine_draw_ms", "{:.2f}", ""),
        ("floor draw, median recorded frame (ms)", "floor_draw_ms", "{:.2f}", ""),
        ("engine / floor (sum of recorded frames)", "ratio", "{:.3f}", f"<= {TARGETS['ratio']} (window) {verdict(w.get('ratio'), TARGETS['ratio'])}"),
        ("play frame median (ms)", "play_median", "{:.2f}", ""),
        ("play frame p99 (ms)", "play_p99", "{:.2f}", ""),
        ("play frames over 33 ms", "play_over33", "{:d}", f"0 {verdict(w.get('play_over33'), 0)}"),
        ("plain SDL2 program (paced) median (ms)", "plain_median", "{:.2f}", ""),
        ("  its p99 (ms)", "plain_p99", "{:.2f}", ""),
        ("  its frames over 33 ms", "plain_over33", "{:d}", ""),
        ("  its frames / pixels a frame", None, None, ""),
        ("play median / plain median", "plain_median_ratio", "{:.3f}",
         f"<= {TARGETS['plain_median_ratio']} {verdict(w.get('plain_median_ratio'), TARGETS['plain_median_ratio'])}"),
        ("play p99 / plain p99", "plain_p99_ratio", "{:.3f}",
         f"<= {TARGETS['plain_p99_ratio']} {verdict(w.get('plain_p99_ratio'), TARGETS['plain_p99_ratio'])}"),
        ("bare SDL2 GL window's peak RSS (MB)", "bare_rss_mb", "{:.1f}", ""),
        ("peak RSS / bare window's", "rss_ratio", "{:.2f}", "1.7"),
        ("RSS growth after the first minute (MB)", "rss_growth_mb", "{:.1f}",
         f"<= {TARGETS['rss_growth_mb']} {verdict(w.get('rss_growth_mb'), TARGETS['rss_growth_mb'])}"),
        ("  frames recorded and replayed", "recorded", "{:d}", ""),
        ("autoplay: highest level", "level", "{:d}", "4"),
        ("autoplay: longest combo", "combo", "{:d}", ""),
        ("autoplay: answers / misses", None, None, ""),
        ("autoplay: continues / retries", None, None, ""),
        ("game seconds played", "game_seconds", "{:.0f}", ""),
    ]
    print()
    print(f"whole game, {args.seconds:.0f} s of autoplay (reaction {args.reaction} s, miss rate {args.miss_rate}), "
          f"seed {args.seed}; window {args.window} under Xvfb, llvmpipe with LP_NUM_THREADS=2, vsync off; "
          f"{os.cpu_count()} cores")
    header = f"{'':44} {'headless':>12} {'window':>12}   target"
    print(header)
    print("-" * len(header))
    for label, key, form, target in rows:
        if key is None:
            pair = (("answers", "misses") if "answers" in label else ("plain_frames", "plain_pixels") if "pixels" in label
                    else ("continues", "retries"))
            values = [("-" if f is None else f"{f.get(pair[0])} / {f.get(pair[1])}") for f in (headless, window)]
        else:
            values = [cell(headless, key, form), cell(window, key, form)]
        print(f"{label:44} {values[0]:>12} {values[1]:>12}   {target}")
    for name, figures in (("headless", headless), ("window", window)):
        if figures:
            print(f"floor renderer {name}: {figures['floor_renderer']}")
    # Which machine, and how loaded it was at the end (others' work slows the game and the
    # plain program alike; the ratios are what compare).
    model = ""
    try:
        with open("/proc/cpuinfo") as f:
            model = next((line.split(":", 1)[1].strip() for line in f if line.startswith("model name")), "")
    except OSError:
        pass
    print(f"machine: {model or 'unknown CPU'}, {os.cpu_count()} cores; load average {os.getloadavg()[0]:.1f}")


def main():
    args = parse_args()
    work = args.keep or tempfile.mkdtemp(prefix="frostel-bench-game-")
    os.makedirs(work, exist_ok=True)
    bench = Bench(args, work)
    results = {"headless": None, "window": None}
    try:
        if args.only != "window":
            print("headless: start-up launches ...", flush=True)
            startup = bench.startup(None)
            print(f"headless: {args.seconds:.0f} game seconds of autoplay, drawing every frame ...", flush=True)
            results["headless"] = {"startup": startup, "play": bench.play(None)}
        if args.only != "headless":
            with Xvfb(screen_for(args.window)) as x:
                print(f"window on {x.display}: start-up launches ...", flush=True)
                startup = bench.startup(x.display)
                print(f"window on {x.display}: {args.seconds:.0f} s of autoplay ...", flush=True)
                results["window"] = {"startup": startup, "play": bench.play(x.display)}
        headless, window = describe(results["headless"]), describe(results["window"])
        table(headless, window, args)
        summary = os.path.join(work, "summary.json")
        with open(summary, "w") as f:
            json.dump({"headless": headless, "window": window, "args": vars(args)}, f, indent=1)
        print(f"\nreports and recordings: {work}" if args.keep else "")
    finally:
        if not args.keep:
            shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(1))
    main()
