#!/usr/bin/env python3
"""Two copies of the game on one data folder, round after round, killed at random.

Each round starts two copies on the same folder, in a random order and each headless (a
script that toggles the sound, buys items, takes the free gift and plays games to their
results, as fast as the machine runs it) or in a window (the game playing itself, with the
sound toggled through the pause overlay every second or two by xdotool clicks). The first
copy takes the folder; a second one must say that the folder is in use and stop with 2
(headless) or play on without saving (a window). After a random time of up to a minute a
random one of them, or both, is killed with SIGKILL, and what is left is ended as a player
ends it (SIGTERM, which saves on the way out).

Every round starts from the same saved state (rich, past the tutorial, the free gift ready),
put in place whole, as the game itself replaces a file. All the while every save file is
read again and again: each read must parse and hold a file
of its own kind (the settings, the player, the ranking), never half a file, never another
file's content. A bystander file sits in the folder with a link to it under the temporary
name older versions used: it must stay as it was. Temporary files a kill leaves are cleared
by the next copy that takes the folder; a last run, not killed, must leave none.

Needs xdotool and an X display (run under xvfb-run when there is none: it restarts itself so).

  scripts/two_copies.py [--build build] [--rounds 20] [--longest 60] [--seed N]
"""
import argparse
import json
import os
import random
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import kill_test  # noqa: E402  the saved state to start from and the rounds of play

SAVES = kill_test.SAVES
LOCK = kill_test.LOCK
NOTES = "notes.txt"
NOTES_TEXT = "the player's own notes, which no save may touch\n"
PLAYER_KEYS = {"santa_coin", "equip_cos_hat", "equip_cos_glasses", "equip_cos_mustache", "equip_cos_eyebrow",
               "equip_cos_nose", "equip_cos_neck", "equip_cos_cloth_one", "hasCostumes", "hasItems", "evaluated",
               "getFreeGiftTime", "tutorial", "xmasPresentGetYear"}
# Where the window's pause button and the pause overlay's sound switch are, in the pixels of
# a 540 x 960 window (the 720 x 1280 design at 0.75, y from the top).
PAUSE = (503, 171)
SOUND = (135, 556)
NOW = "2026-06-10T10:00:00"
# What the game's temporary files carry in their names.
TEMPORARY_MARK = ".tmp-"


def own_kind(name, value):
    """Whether a parsed save holds a file of its own kind."""
    if not isinstance(value, dict):
        return False
    if name == "config.json":
        return set(value) == {"Sound"} and isinstance(value["Sound"], bool)
    if name == "player_data.json":
        return set(value) == PLAYER_KEYS
    return set(value) == {"BestScore", "rankDatas"} and isinstance(value["rankDatas"], list)


class Reader(threading.Thread):
    """Reads the save files again and again and counts what it finds."""

    def __init__(self, data):
        super().__init__(daemon=True)
        self.data = data
        self.reads = 0
        self.unparsable = []
        self.strangers = []
        self.versions = {name: set() for name in SAVES}
        self.running = True

    def run(self):
        while self.running:
            for name in SAVES:
                try:
                    with open(os.path.join(self.data, name), "rb") as f:
                        text = f.read()
                except FileNotFoundError:
                    continue
                self.reads += 1
                try:
                    value = json.loads(text)
                except ValueError:
                    self.unparsable.append((name, text[:80]))
                    continue
                if not own_kind(name, value):
                    self.strangers.append((name, text[:80]))
                self.versions[name].add(text)


class Copy:
    """One copy of the game: headless with a script, or a window that plays itself."""

    def __init__(self, args, data, work, kind, number, rng):
        self.kind = kind
        self.log = os.path.join(work, f"copy-{number}.log")
        base = [os.path.join(args.build, "frostel"), "--assets", os.path.join(args.build, "assets"), "--data-dir",
                data, "--lang", "en", "--now", NOW, "--seed", str(rng.randrange(1 << 31))]
        if kind == "headless":
            script = os.path.join(work, f"copy-{number}.script")
            with open(script, "w") as f:
                # More than a minute of play however fast the machine runs it (once the coins
                # run out, each purchase is refused with a pop-up its OK closes).
                f.write("wait 1\n" + kill_test.GIFT + kill_test.rounds("items", 8000) + "quit\n")
            command = base + ["--headless", "--scene", "menu", "--script", script]
        else:
            command = base + ["--scene", "game-quick", "--autoplay", "0.6,0.05", "--window", "540x960"]
        with open(self.log, "w") as log:
            self.process = subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=log)
        self.window = None

    def output(self):
        with open(self.log, errors="replace") as f:
            return f.read()

    def find_window(self):
        try:
            found = subprocess.run(["xdotool", "search", "--sync", "--pid", str(self.process.pid)],
                                   capture_output=True, text=True, timeout=30)
        except subprocess.TimeoutExpired:
            return
        ids = found.stdout.split()
        self.window = ids[0] if ids else None

    def toggle_sound(self):
        if self.window and self.process.poll() is None:
            subprocess.run(["xdotool", "mousemove", "--window", self.window, *map(str, PAUSE), "click", "1", "sleep",
                            "0.25", "mousemove", "--window", self.window, *map(str, SOUND), "click", "1"],
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=10)

    def end(self, sig):
        if self.process.poll() is None:
            self.process.send_signal(sig)
        try:
            return self.process.wait(timeout=30)
        except subprocess.TimeoutExpired:
            self.process.kill()
            return self.process.wait()


def put_start_state(data):
    """The saves every round starts from, each replaced whole so no read sees half of one."""
    for name, text in kill_test.START.items():
        temp = os.path.join(data, ".start-" + name)
        with open(temp, "w") as f:
            f.write(text)
        os.replace(temp, os.path.join(data, name))


def holds_folder(data, copy):
    try:
        with open(os.path.join(data, LOCK)) as f:
            return f.read().strip() == str(copy.process.pid)
    except FileNotFoundError:
        return False


def wait_for(condition, seconds):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        if condition():
            return True
        time.sleep(0.02)
    return condition()


def leftovers(data):
    """The game's temporary files in the folder (what a save cut short leaves)."""
    return sorted(name for name in os.listdir(data) if TEMPORARY_MARK in name)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", default="build")
    parser.add_argument("--rounds", type=int, default=20)
    parser.add_argument("--longest", type=float, default=60, help="longest a round plays, in seconds")
    parser.add_argument("--seed", type=int, default=int(time.time()))
    args = parser.parse_args()
    if not os.environ.get("DISPLAY"):
        if not shutil.which("xvfb-run"):
            sys.exit("two copies: no display and no xvfb-run")
        os.execvp("xvfb-run", ["xvfb-run", "-a", "-s", "-screen 0 1200x1000x24", sys.executable] + sys.argv)
    if not shutil.which("xdotool"):
        sys.exit("two copies: xdotool is missing (apt-get install xdotool)")
    rng = random.Random(args.seed)
    work = tempfile.mkdtemp(prefix="frostel-two-copies-")
    data = os.path.join(work, "data")
    os.mkdir(data)
    with open(os.path.join(data, NOTES), "w") as f:
        f.write(NOTES_TEXT)
    os.symlink(NOTES, os.path.join(data, "config.json.tmp"))

    reader = Reader(data)
    reader.start()
    figures = {"rounds": 0, "pairs": {}, "refused": 0, "refused_lines_ok": 0, "without_saving": 0,
               "second_wrote": 0, "toggles": 0, "kills": 0, "finished": 0, "broken_after": 0, "left_after_round": 0,
               "played": 0.0}
    problems = []
    began = time.monotonic()
    for round_number in range(args.rounds):
        put_start_state(data)
        kinds = (rng.choice(["headless", "window"]), rng.choice(["headless", "window"]))
        figures["pairs"][kinds] = figures["pairs"].get(kinds, 0) + 1
        first = Copy(args, data, work, kinds[0], 2 * round_number, rng)
        if not wait_for(lambda: holds_folder(data, first), 20):
            problems.append(f"round {round_number}: the first copy never took the folder: {first.output()[-300:]}")
        if first.kind == "window":
            first.find_window()
        time.sleep(rng.uniform(0, 1.5))
        second = Copy(args, data, work, kinds[1], 2 * round_number + 1, rng)
        if second.kind == "window":
            second.find_window()
        length = rng.uniform(5, args.longest)
        end = time.monotonic() + length
        while time.monotonic() < end:
            time.sleep(rng.uniform(0.8, 2.0))
            for copy in (first, second):
                if copy.kind == "window":
                    copy.toggle_sound()
                    figures["toggles"] += 1
        figures["played"] += length
        if first.process.poll() is not None:
            # A headless copy may have played its whole script; anything else is a fault.
            if first.process.returncode == 0 and first.kind == "headless":
                figures["finished"] += 1
            else:
                problems.append(f"round {round_number}: the first copy ended by itself ({first.process.returncode}) "
                                f"before the kill: {first.output()[-300:]}")
        victims = rng.choice([[first], [second], [first, second]])
        for copy in victims:
            copy.end(signal.SIGKILL)
            figures["kills"] += 1
        time.sleep(rng.uniform(0, 2))
        for copy in (first, second):
            if copy not in victims:
                copy.end(signal.SIGTERM)
        figures["rounds"] += 1

        said = second.output()
        if second.kind == "headless":
            figures["refused"] += second.process.returncode == 2
            lines = [line for line in said.splitlines() if line.strip()]
            ok = len(lines) == 1 and "is in use by another copy of the game" in lines[0]
            figures["refused_lines_ok"] += ok
            if second.process.returncode != 2 or not ok:
                problems.append(f"round {round_number}: the second copy (headless) ended with "
                                f"{second.process.returncode}: {said[-300:]}")
        else:
            if "this one runs without saving" in said:
                figures["without_saving"] += 1
            else:
                problems.append(f"round {round_number}: the second window did not say it runs without saving")
            if "Failed to Write File" in said or "removed " in said:
                figures["second_wrote"] += 1
                problems.append(f"round {round_number}: the second window wrote in the folder")
        for name in SAVES:
            path = os.path.join(data, name)
            try:
                with open(path, "rb") as f:
                    value = json.loads(f.read())
                if not own_kind(name, value):
                    raise ValueError("not its own kind")
            except (ValueError, FileNotFoundError) as error:
                figures["broken_after"] += 1
                problems.append(f"round {round_number}: {name} after the round: {error}")
        figures["left_after_round"] = max(figures["left_after_round"], len(leftovers(data)))
        print(f"round {round_number + 1}: {kinds[0]} then {kinds[1]}, {length:.0f} s, killed "
              f"{' and '.join('first' if c is first else 'second' for c in victims)}; "
              f"{reader.reads} reads so far, {len(reader.unparsable)} unparsable", flush=True)

    # Not killed: it takes the folder, clears what the kills left and ends as it should.
    with open(os.path.join(work, "clean.script"), "w") as f:
        f.write("wait 1\nquit\n")
    clean = subprocess.run([os.path.join(args.build, "frostel"), "--headless", "--assets",
                            os.path.join(args.build, "assets"), "--data-dir", data, "--lang", "en", "--now", NOW,
                            "--scene", "menu", "--script", os.path.join(work, "clean.script")],
                           capture_output=True, text=True)
    reader.running = False
    reader.join()
    left = leftovers(data)
    with open(os.path.join(data, NOTES)) as f:
        notes_whole = f.read() == NOTES_TEXT
    ok = (not problems and not reader.unparsable and not reader.strangers and notes_whole and not left
          and clean.returncode == 0)
    if ok:
        shutil.rmtree(work)

    print(f"two copies (seed {args.seed}): {figures['rounds']} rounds in {time.monotonic() - began:.0f} s, "
          f"{figures['played']:.0f} s of play with two copies up")
    print("  pairs: " + ", ".join(f"{a} then {b} {n}" for (a, b), n in sorted(figures["pairs"].items())))
    print(f"  second copies: {figures['refused']} headless stopped with 2 ({figures['refused_lines_ok']} in one line), "
          f"{figures['without_saving']} windows ran without saving, {figures['second_wrote']} wrote in the folder")
    print(f"  sound toggles clicked in windows: {figures['toggles']}; kills: {figures['kills']}; first copies that "
          f"played their whole script before the kill: {figures['finished']}")
    print(f"  reads of the save files: {reader.reads}, unparsable: {len(reader.unparsable)}, "
          f"of another file's kind: {len(reader.strangers)}")
    print("  versions read: " + ", ".join(f"{len(reader.versions[n])} of {n}" for n in SAVES))
    print(f"  files broken after a round: {figures['broken_after']}; the bystander file "
          f"{'is whole' if notes_whole else 'WAS CHANGED'}")
    print(f"  temporary files: at most {figures['left_after_round']} left after a round, {len(left)} after a run that "
          f"was not killed (exit {clean.returncode})")
    for problem in problems[:20]:
        print("  " + problem)
    for name, text in (reader.unparsable + reader.strangers)[:10]:
        print(f"  read {name}: {text!r}")
    if not ok:
        print(f"  the copies' logs are kept in {work}")
    print("two copies: " + ("passed" if ok else "FAILED"))
    sys.exit(0 if ok else 1)


if __name__ == "__main__":
    main()
