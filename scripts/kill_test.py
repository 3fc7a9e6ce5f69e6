#!/usr/bin/env python3
"""Kills the game with SIGKILL while it saves, again and again, and checks its save files.

A headless script loops over what saves: a sound toggle (config.json), items bought in the
shop (or, with --variant costumes, a costume bought and put on) and a free gift
(player_data.json), and a game played to its results and left (rankData_dev.json and
player_data.json). The script waits for the results' buttons by what the game's dump says
(`until results.buttonsIn true`), not by a guess of how long they take. Every run starts
from the same saved state, so every run writes the same files: one run under strace records
each version the game writes, and which of its write, fsync and rename calls belong to a
save. Then the game is started again and again and killed: half the kills at a random
moment of its run, half inside a random save (as it writes the new state, syncs it, or
renames its temporary file over the save). After each kill every save file must parse and
hold the state it started with or one the game wrote: never a mix, never a torn file.

Each run also meets torn temporary files beside every save, as a kill leaves them (the name
older versions used, and one of the game's own). A run that read one would go on from a
state the recorded run never had, and write versions it never wrote. Temporary files must
not pile up: each run clears what the last left once it has the folder; and a last run, not
killed, must go on from what the kills left and leave none.

  scripts/kill_test.py [--build build] [--kills 200] [--seed N] [--variant items|costumes]
"""
import argparse
import json
import os
import random
import re
import shutil
import subprocess
import sys
import tempfile
import time

SAVES = ("player_data.json", "rankData_dev.json", "config.json")
# The folder's lock: the game's own, not a save and not a temporary file.
LOCK = "frostel.lock"
# What a killed save leaves: the temporary file of a process long gone.
TORN_TEMPORARY = ".tmp-99999-0"
# Rich enough to buy with, past the tutorial, with a ranking and the sound on.
START = {
    "player_data.json": '{"santa_coin":1000000,"equip_cos_hat":0,"equip_cos_glasses":0,"equip_cos_mustache":0,'
    '"equip_cos_eyebrow":0,"equip_cos_nose":0,"equip_cos_neck":0,"equip_cos_cloth_one":0,"hasCostumes":[],'
    '"hasItems":[{"itemID":0,"count":0},{"itemID":1,"count":0}],"evaluated":false,"getFreeGiftTime":0,'
    '"tutorial":true,"xmasPresentGetYear":0}',
    "rankData_dev.json": '{"BestScore":300,"rankDatas":[{"score":300,"name":"Rudolph"}]}',
    "config.json": '{"Sound":false}',
}
# The clock starts at the same time in every run: the free gift is ready once.
GIFT = "press FreeGiftButton\nwait 4\ntap 360 640\nwait 0.5\n"
BUY = "press BuyButton\nwait 0.2\npress OkButton\nwait 0.2\n"
ITEMS = "press ShopButton\nwait 0.5\npress ItemShopButton\nwait 0.5\n" + BUY * 3 + "press BackButton\nwait 0.3\n"
# The costume shop's groups (the first seven boxes) and the first three costumes of a group,
# where they are drawn: round r buys costume r // 7 of group r % 7, 21 costumes in all.
GROUPS = [(150, 553), (290, 553), (430, 553), (570, 553), (150, 408), (290, 408), (430, 408)]
COSTUMES = [(160, 397), (293, 397), (427, 397)]


def costume(round_number):
    """Buys one costume (the shop closes its group on a purchase) and puts it on."""
    group = "tap %d %d\nwait 1\n" % GROUPS[round_number % len(GROUPS)]
    item = "tap %d %d\nwait 0.6\n" % COSTUMES[round_number // len(GROUPS)]
    return ("press ShopButton\nwait 0.5\npress CostumeShopButton\nwait 1\n" + group + item + BUY + group + item
            + "press EquipButton\nwait 0.3\npress DetailCloseButton\nwait 0.3\npress GroupCloseButton\nwait 0.3\n"
            "press BackButton\nwait 0.5\n")


def game_round(shopping):
    # A game lost at once, the continue declined, and home once the results' buttons take taps.
    return ("press SoundButton\nwait 0.1\n" + shopping + "press StartArea\nwait 6\nanswer right\nwait 0.3\n"
            "answer wrong\nuntil results.continueOffered true\nwait 0.5\npress CloseButton\n"
            "until results.buttonsIn true\npress HomeButton\nuntil menu.live true\nwait 2\n")


def rounds(variant, count, first=0):
    shopping = (lambda r: ITEMS) if variant == "items" else costume
    return "".join(game_round(shopping(r)) for r in range(first, first + count))


QUIET = {"stdout": subprocess.DEVNULL, "stderr": subprocess.DEVNULL}


def game(build, data, script):
    return [os.path.join(build, "frostel"), "--headless", "--assets", os.path.join(build, "assets"),
            "--data-dir", data, "--seed", "7", "--lang", "en", "--scene", "menu", "--now", "2026-12-01T10:00:00",
            "--script", script]


def reset(data):
    """The starting saves, and torn temporary files beside each where none is left."""
    for name, text in START.items():
        with open(os.path.join(data, name), "w") as f:
            f.write(text)
        for torn in (name + ".tmp", name + TORN_TEMPORARY):
            if not os.path.exists(os.path.join(data, torn)):
                with open(os.path.join(data, torn), "w") as f:
                    f.write(text[:len(text) // 2])


def temp_files(data):
    return {name: os.stat(os.path.join(data, name)).st_mtime_ns for name in os.listdir(data)
            if name not in SAVES and name != LOCK}


def recorded_saves(command, work):
    """Every version of each save file one run writes, how many saves it makes, and the calls
    that belong to a save: (call, its number among that run's calls of the same name), from
    strace's record. Saves are made on the main thread, the only one traced, and a seeded
    headless run makes the same calls in the same order every time; -xx prints strings and
    paths as hex."""
    trace = os.path.join(work, "trace")
    subprocess.run(["strace", "-qq", "-y", "-xx", "-s", "1000000", "-e", "trace=openat,write,fsync,rename", "-o",
                    trace] + command, check=True, **QUIET)
    hexes = r'((?:\\x[0-9a-f]{2})*)'
    opened = re.compile(r'openat\(.*= \d+<' + hexes + '>$')
    wrote = re.compile(r'^write\(\d+<' + hexes + '>, "' + hexes + r'", \d+\) = (\d+)$')
    synced = re.compile(r'^fsync\(\d+<' + hexes + r'>\)')
    renamed = re.compile(r'^rename\("' + hexes + '", "' + hexes + r'"\)')
    unhex = lambda text: bytes.fromhex(text.replace("\\x", "")).decode()
    is_save = lambda path: any(os.path.basename(path).startswith(save) for save in SAVES)
    data = os.path.dirname(command[command.index("--data-dir") + 1] + "/")
    writes = []  # (save file, the bytes written for it), one per save
    temps = {}  # path -> the bytes of the save being written there
    counts = {"write": 0, "fsync": 0, "rename": 0}
    aims = []  # (call, number) of the calls inside a save
    with open(trace) as f:
        for line in f:
            line = line.rstrip()
            call = line.split("(", 1)[0]
            if call in counts:
                counts[call] += 1
            if (m := opened.search(line)) and ("O_WRONLY" in line or "O_RDWR" in line):
                path = unhex(m.group(1))
                for save in SAVES:
                    if os.path.basename(path).startswith(save):
                        writes.append((save, bytearray()))
                        temps[path] = writes[-1][1]
            elif (m := wrote.search(line)) and (path := unhex(m.group(1))) in temps:
                temps[path].extend(bytes.fromhex(m.group(2).replace("\\x", ""))[:int(m.group(3))])
                aims.append(("write", counts["write"]))
            elif (m := synced.search(line)) and ((path := unhex(m.group(1))) in temps or
                                                  os.path.realpath(path) == os.path.realpath(data)):
                aims.append(("fsync", counts["fsync"]))
            elif (m := renamed.search(line)) and is_save(unhex(m.group(2))):
                aims.append(("rename", counts["rename"]))
    versions = {name: {bytes(text) for save, text in writes if save == name} for name in SAVES}
    return versions, len(writes), aims


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", default="build")
    parser.add_argument("--kills", type=int, default=200)
    parser.add_argument("--seed", type=int, default=int(time.time()))
    parser.add_argument("--variant", choices=("items", "costumes"), default="items")
    args = parser.parse_args()
    rng = random.Random(args.seed)
    if not shutil.which("strace"):
        sys.exit("kill test: strace is missing (scripts/setup kill-test installs it)")
    work = tempfile.mkdtemp(prefix="frostel-kill-")
    data, script = os.path.realpath(os.path.join(work, "data")), os.path.join(work, "saves.script")
    os.mkdir(data)
    with open(script, "w") as f:
        f.write("wait 1\n" + GIFT + rounds(args.variant, 20) + "quit\n")
    command = game(args.build, data, script)

    reset(data)
    versions, saves, aims = recorded_saves(command, work)
    reset(data)
    began = time.monotonic()
    subprocess.run(command, check=True, **QUIET)
    length = time.monotonic() - began
    print(f"kill test ({args.variant}, seed {args.seed}): a run lasts {length:.2f} s and makes {saves} saves, writing "
          + ", ".join(f"{len(versions[n])} versions of {n}" for n in SAVES))

    held = {name: {"old": 0, "new": 0} for name in SAVES}
    broken, unknown, most_temps = 0, 0, 0
    in_save = {"timed": [0, 0], "aimed": [0, 0]}  # kills, and those that left a temporary file
    for kill in range(args.kills):
        reset(data)
        before = temp_files(data)
        kind = "timed" if kill % 2 == 0 else "aimed"
        if kind == "timed":
            run = subprocess.Popen(command, **QUIET)
            time.sleep(rng.uniform(0, length))
            run.kill()
            run.wait()
        else:
            # strace sends the kill as the chosen save reaches that call, before it is made:
            # the write of the new state, the sync of what was written (or of the folder,
            # after the rename), or the rename. Each save's temporary name is its own, so the
            # call is found by its number among the run's calls of that name.
            call = rng.choice(["write", "fsync", "rename"])
            number = rng.choice([n for c, n in aims if c == call])
            subprocess.run(["strace", "-qq", "-o", os.devnull, "-e", "trace=" + call, "-e",
                            f"inject={call}:signal=SIGKILL:when={number}"] + command, **QUIET)
        for name in SAVES:
            text = open(os.path.join(data, name), "rb").read() if os.path.exists(os.path.join(data, name)) else b""
            try:
                json.loads(text)
            except ValueError:
                broken += 1
                print(f"  kill {kill}: {name} does not parse: {text[:80]!r}")
                continue
            if text == START[name].encode():
                held[name]["old"] += 1
            elif text in versions[name]:
                held[name]["new"] += 1
            else:
                unknown += 1
                print(f"  kill {kill}: {name} holds a state the game never wrote: {text[:80]!r}")
        after = temp_files(data)
        in_save[kind][0] += 1
        in_save[kind][1] += any(before.get(name) != stamp for name, stamp in after.items())
        most_temps = max(most_temps, len(after))

    # Not killed: it goes on from what the last kill left, and saves each file. Its free
    # gift may not be ready, so it plays a round without one.
    left_before = len(temp_files(data))
    with open(script, "w") as f:
        f.write("wait 1\n" + rounds(args.variant, 1, 20 if args.variant == "costumes" else 0) + "quit\n")
    clean = subprocess.run(command, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    if clean.returncode != 0:
        print(clean.stderr[-2000:])
    left_after = sorted(temp_files(data))
    shutil.rmtree(work)

    print(f"kills: {args.kills}: {in_save['timed'][0]} at a random moment ({in_save['timed'][1]} of them inside a "
          f"save), {in_save['aimed'][0]} inside a random save ({in_save['aimed'][1]} left its temporary file)")
    for name in SAVES:
        print(f"  {name}: the old state {held[name]['old']} times, a new one {held[name]['new']} times")
    print(f"parse failures: {broken}, states the game never wrote: {unknown}")
    print(f"temporary files: at most {most_temps} at once; {left_before} left by the kills, "
          f"{len(left_after)} after a run that was not killed {left_after or ''}(exit {clean.returncode})")
    # At most: what reset() puts beside each save, the one save a kill cuts short and a check
    # of the folder cut short where the system cannot make nameless files.
    ok = broken == 0 and unknown == 0 and most_temps <= 2 * len(SAVES) + 2 and not left_after and clean.returncode == 0
    print("kill test: " + ("passed" if ok else "FAILED"))
    sys.exit(0 if ok else 1)


if __name__ == "__main__":
    main()
