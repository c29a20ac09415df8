#!/usr/bin/env python3
"""A long random session of the real editor in its real window: random keys, moves, presses
and releases of buttons 1 to 3, wheel clicks 4 to 7 and typed text, sent with xdotool from
a fixed seed, until the editor stops answering or the count of events is reached.

Every so often, and at the end, the editor must answer: Esc (three times, for a dialog in a
dialog), then F9, whose "filled" the title shows (or + or -, the zoom), within 2 s. A run that ends unanswered
writes the events it sent (one a line, as xdotool commands) to the file --log names, so that
the sequence can be sent again with --replay.

Usage: tests/e2e/random_window.py [--events N] [--seed S] [--check-every N] [--log FILE]
                                  [--replay FILE] [--binary PATH]
Exit code: 0 answered to the end, 1 stopped answering (or ended), 2 bad arguments."""
import argparse
import os
import random
import shutil
import signal
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness import SCALE, Veldor, Xserver  # noqa: E402

ANSWER_S = 2.0
PROBE = "check"  # an event line that stands for the check that the editor answers
# Keys of the canvas and its dialogs; Alt+X and the window's close are left out (they end the
# session), and so is nothing else. Names as xdotool takes them.
KEYS = (["Escape", "Return", "space", "Tab", "BackSpace", "Up", "Down", "Left", "Right", "Prior", "Next",
         "plus", "minus", "equal", "underscore"]
        + ["F%d" % n for n in range(1, 13)]
        + list("ecmlbofpxyznqs0123456789")
        + ["alt+" + c for c in "ecmlbofptsgrk"]
        + ["ctrl+" + c for c in "acvzys"])
TYPED = "abcdefghijklmnopqrstuvwxyz0123456789 "


def random_events(rng, count):
    """count events, each a list of xdotool arguments (the window's id as WINDOW)."""
    events = []
    held = set()
    for _ in range(count):
        kind = rng.random()
        if kind < 0.35:
            x, y = rng.randrange(320 * SCALE), rng.randrange(200 * SCALE)
            events.append(["mousemove", "--window", "WINDOW", str(x), str(y)])
        elif kind < 0.55:
            button = rng.choice((1, 2, 3))
            # Mostly the other way from how it stands, now and then the same again.
            down = (button not in held) if rng.random() < 0.85 else (button in held)
            (held.add if down else held.discard)(button)
            events.append(["mousedown" if down else "mouseup", str(button)])
        elif kind < 0.65:
            wheel = str(rng.choice((4, 5, 6, 7)))
            events.append(["mousedown", wheel])
            events.append(["mouseup", wheel])
        elif kind < 0.93:
            events.append(["key", "--delay", "1", rng.choice(KEYS)])
        else:
            events.append(["type", "--delay", "2", "".join(rng.choice(TYPED) for _ in range(rng.randrange(1, 9)))])
    return events


def send(v, events):
    """Sends events through one xdotool run, a few milliseconds apart."""
    args = []
    for event in events:
        args += [v.window if a == "WINDOW" else a for a in event] + ["sleep", "0.004"]
    subprocess.run(["xdotool", *args], env=v.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                   timeout=120)


def answers(v):
    """Esc three times, then a key that changes the title: True when the title changed
    within ANSWER_S. F9 toggles "filled"; + and - change the zoom the title shows, for a
    build without F9 or a zoom at its end."""
    if v.proc.poll() is not None:
        return False
    for _ in range(3):
        subprocess.run(["xdotool", "key", "Escape"], env=v.env, stdout=subprocess.DEVNULL)
        time.sleep(0.15)
    for key in ("F9", "plus", "minus"):
        before = v.title()
        subprocess.run(["xdotool", "key", key], env=v.env, stdout=subprocess.DEVNULL)
        deadline = time.monotonic() + ANSWER_S
        while time.monotonic() < deadline:
            if v.title() != before:
                return True
            time.sleep(0.02)
    return False


def main_thread_cpu(pid, seconds=1.0):
    """The share of a core the process's main thread used over the seconds."""
    def ticks():
        with open("/proc/%d/task/%d/stat" % (pid, pid)) as f:
            fields = f.read().rsplit(")", 1)[1].split()
        return int(fields[11]) + int(fields[12])
    try:
        first = ticks()
        time.sleep(seconds)
        return (ticks() - first) / os.sysconf("SC_CLK_TCK") / seconds
    except OSError:
        return 0.0


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--events", type=int, default=20000)
    parser.add_argument("--seed", type=int, default=28)
    parser.add_argument("--check-every", type=int, default=500)
    parser.add_argument("--log", default="random-window-events.txt")
    parser.add_argument("--replay", help="send the events of this file instead of random ones")
    parser.add_argument("--binary", default=os.environ.get("VELDOR_BINARY", "build/veldor"))
    args = parser.parse_args()
    if args.replay:
        with open(args.replay) as f:
            events = [line.rstrip("\n").split("\t") for line in f if line.strip()]
    else:
        events = random_events(random.Random(args.seed), args.events)
        # A check after each stretch of events, as a line of its own: a replay checks there too.
        for at in range(len(events) - len(events) % args.check_every, 0, -args.check_every):
            events.insert(at, [PROBE])
    # A TERM ends the run through its cleanup, so that no server or editor is left behind.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(1))
    xserver = Xserver()
    output = tempfile.TemporaryFile()
    v = Veldor(os.path.abspath(args.binary), xserver, env={"VELDOR_SERIAL": "/nonexistent/line"},
               outputs=(subprocess.DEVNULL, output))
    sent = 0
    try:
        v.wait_for_window()
        print("random window: seed %d, %d events" % (args.seed, len(events)), flush=True)
        ok = True
        started = time.monotonic()
        while sent < len(events):
            end = sent
            while end < len(events) and events[end] != [PROBE]:
                end += 1
            send(v, events[sent:end])
            sent = min(end + 1, len(events))
            if not answers(v):
                ok = False
                break
            print("  %d events, answered (%.0f s)" % (sent, time.monotonic() - started), flush=True)
        if ok:
            # Let go of every button, then quit: a clean end, and no sanitizer report on the way.
            send(v, [["mouseup", str(b)] for b in (1, 2, 3)])
            code = v.quit()[0]
            output.seek(0)
            err = output.read().decode(errors="replace")
            if code == 0 and "Sanitizer" not in err and "runtime error" not in err:
                print("random window: answered after all %d events, and quit cleanly" % sent)
                return 0
            print("random window: answered after all %d events, but the quit gave status %s; stderr: %s"
                  % (sent, code, err[-4000:]))
            return 1
        with open(args.log, "w") as f:
            for event in events[:sent]:
                f.write("\t".join(event) + "\n")
        if v.proc.poll() is not None:
            output.seek(0)
            print("random window: the editor ended (status %d) by event %d; the events are in %s; stderr: %s"
                  % (v.proc.returncode, sent, args.log, output.read().decode(errors="replace")[-4000:]))
        else:
            print("random window: no answer within %.0f s after event %d; main thread at %.0f %% of a core; "
                  "the events are in %s" % (ANSWER_S, sent, 100 * main_thread_cpu(v.proc.pid), args.log))
            if shutil.which("gdb"):
                subprocess.run(["gdb", "-p", str(v.proc.pid), "-batch", "-ex", "bt"], stderr=subprocess.DEVNULL)
            # Whether letting go of every button brings it back: a wait on a button still held
            # answers then, a driver that lost the release does not.
            send(v, [["mouseup", str(b)] for b in (1, 2, 3)])
            print("random window: with every button let go it %s" % ("answers" if answers(v) else "still does not"))
        return 1
    finally:
        v.cleanup()
        xserver.stop()


if __name__ == "__main__":
    sys.exit(main())
