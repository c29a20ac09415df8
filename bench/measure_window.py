#!/usr/bin/env python3
"""Measures the real veldor window beside GrafX2, in one run under a private Xvfb:
CPU while idle, CPU while the pointer moves, time from start to a mapped window (the median of
alternating launches of the two), peak memory.
CPU time is read from /proc/PID/task/*/schedstat (nanoseconds on a CPU, every thread):
clock ticks are too coarse for an idle program.

Usage: bench/measure_window.py [path/to/veldor] [--seconds N] [--starts N]"""
import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "tests", "e2e"))
from harness import Xserver  # noqa: E402

def cpu_seconds(pid):
    total = 0
    for task in os.listdir(f"/proc/{pid}/task"):
        try:
            with open(f"/proc/{pid}/task/{task}/schedstat") as f:
                total += int(f.read().split()[0])
        except (FileNotFoundError, ProcessLookupError):
            pass  # a thread that ended between the listing and the read
    return total / 1e9


def peak_memory_mb(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmHWM:"):
                return int(line.split()[1]) / 1024
    return 0.0


def window_of(pid, env):
    out = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(pid)], env=env, capture_output=True,
                         text=True).stdout.split()
    return out[0] if out else None


class Program:
    def __init__(self, name, command, env, cwd):
        self.name, self.command, self.env, self.cwd = name, command, env, cwd

    def start(self):
        t0 = time.monotonic()
        proc = subprocess.Popen(self.command, env=self.env, cwd=self.cwd, stdout=subprocess.DEVNULL,
                                stderr=subprocess.DEVNULL)
        while True:
            window = window_of(proc.pid, self.env)
            if window:
                return proc, window, time.monotonic() - t0
            if proc.poll() is not None or time.monotonic() - t0 > 20:
                raise RuntimeError(self.name + " showed no window")
            time.sleep(0.002)


def stop(proc):
    proc.terminate()
    try:
        proc.wait(timeout=5)
    except subprocess.TimeoutExpired:
        proc.kill()
        proc.wait()


def move_pointer(env, window, seconds):
    chain = []
    steps = int(seconds * 100)
    for i in range(steps):
        x = 50 + (i * 7) % 800
        y = 50 + (i * 3) % 450
        chain += ["mousemove", "--window", window, str(x), str(y), "sleep", "0.01"]
    subprocess.run(["xdotool", *chain], env=env, check=True)


def start_times(programs, starts):
    """Each program's median time to a mapped window, the programs launched by turns."""
    times = {p.name: [] for p in programs}
    for _ in range(starts):
        for p in programs:
            proc, _, elapsed = p.start()
            times[p.name].append(elapsed)
            stop(proc)
    return {name: statistics.median(t) * 1000 for name, t in times.items()}


def measure(program, seconds):
    proc, window, _ = program.start()
    time.sleep(1.0)
    c0 = cpu_seconds(proc.pid)
    time.sleep(seconds)
    idle = (cpu_seconds(proc.pid) - c0) / seconds * 100
    c0, t0 = cpu_seconds(proc.pid), time.monotonic()
    move_pointer(program.env, window, seconds)
    moving = (cpu_seconds(proc.pid) - c0) / (time.monotonic() - t0) * 100
    memory = peak_memory_mb(proc.pid)
    stop(proc)
    return {"idle_cpu": idle, "moving_cpu": moving, "peak_mb": memory}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("veldor", nargs="?", default=os.path.join(os.path.dirname(__file__), "..", "build",
                                                                  "veldor"))
    parser.add_argument("--seconds", type=float, default=30.0)
    parser.add_argument("--starts", type=int, default=9)
    args = parser.parse_args()
    x = Xserver()
    scratch = tempfile.mkdtemp(prefix="veldor-measure-")
    try:
        env = dict(os.environ, DISPLAY=x.display)
        env.pop("SDL_VIDEODRIVER", None)
        home = os.path.join(scratch, "home")
        os.makedirs(os.path.join(home, ".config"))
        programs = [Program("veldor", [os.path.abspath(args.veldor)], env, scratch)]
        grafx2 = shutil.which("grafx2")
        if grafx2:
            programs.append(Program("grafx2", [grafx2], dict(env, HOME=home), scratch))
        else:
            print("grafx2 not found (Debian package grafx2): measuring veldor alone")
        starts = start_times(programs, args.starts)
        results = {p.name: dict(measure(p, args.seconds), start_ms=starts[p.name]) for p in programs}
    finally:
        x.stop()
        shutil.rmtree(scratch, ignore_errors=True)
    print(f"{'':8} {'start ms':>9} {'idle CPU %':>11} {'moving CPU %':>13} {'peak MB':>8}")
    for name, r in results.items():
        print(f"{name:8} {r['start_ms']:9.1f} {r['idle_cpu']:11.2f} {r['moving_cpu']:13.2f} {r['peak_mb']:8.1f}")
    if "grafx2" in results:
        v, g = results["veldor"], results["grafx2"]
        print(f"veldor / grafx2: start {v['start_ms'] / g['start_ms']:.2f} (target <= 0.25), "
              f"peak memory {v['peak_mb'] / g['peak_mb']:.2f} (target <= 0.35)")
    print("targets: idle CPU <= 0.1 %, moving CPU <= 0.4 %")


if __name__ == "__main__":
    main()
