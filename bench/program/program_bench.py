#!/usr/bin/env python3
"""Start, idle and quit of the real game in a window under Xvfb, for a new and a returning
player: medians of five runs of each.

  start  seconds from starting the program to the first interactive screen: the moment its
         start-up work ends, taken as the start of the first 0.3 s in which the whole process
         uses under 5 % of a core (threads' run times from /proc/<pid>/task/*/schedstat)
  cpu0   CPU seconds (utime+stime, /proc/<pid>/stat) used by then
  idle   CPU seconds over the next 10 s, left alone on that screen (utime+stime; in brackets
         the threads' run times, which are finer)
  pss    MiB of proportional set size after the idle time (/proc/<pid>/smaps_rollup)
  anon   MiB of anonymous memory (heap, stacks, pixel buffers; smaps_rollup's Anonymous): unlike
         pss it does not move with the other processes that map the same libraries
  libs   shared libraries mapped
  quit   seconds from SIGTERM (the window's quit) to the end of the process

A returning player's data folder is made first with the headless driver (an anonymous
sign-in). Run it from the build folder or pass --program; --renderer sets TIVREL_RENDERER.
Given --program more than once (a build before and after a change), the programs take turns
run by run, so they meet the same machine, and each gets its own rows.

  bench/program/program_bench.py --program build/app/tivrel --resources resources
"""
import argparse
import glob
import os
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

TICK = os.sysconf("SC_CLK_TCK")
QUIET_SPAN = 0.3
QUIET_SHARE = 0.05
IDLE_SECONDS = 10.0


def cpu_seconds(pid):
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / TICK


def run_time(pid):
    total = 0
    for path in glob.glob(f"/proc/{pid}/task/*/schedstat"):
        try:
            with open(path) as f:
                total += int(f.read().split()[0])
        except (OSError, ValueError, IndexError):
            pass  # a thread that just ended
    return total / 1e9


def memory_mib(pid):
    """(pss, anonymous) in MiB."""
    fields = {}
    with open(f"/proc/{pid}/smaps_rollup") as f:
        for line in f:
            parts = line.split()
            if len(parts) >= 2 and parts[1].isdigit():
                fields[parts[0].rstrip(":")] = int(parts[1]) / 1024
    return fields.get("Pss", float("nan")), fields.get("Anonymous", float("nan"))


def libraries(pid):
    names = set()
    with open(f"/proc/{pid}/maps") as f:
        for line in f:
            path = line.split()[-1]
            if ".so" in os.path.basename(path):
                names.add(path)
    return len(names)


def wait_until_quiet(pid, start, limit=20.0):
    """The start of the first quiet span: (seconds since start, cpu seconds then)."""
    samples = []
    while time.monotonic() - start < limit:
        samples.append((time.monotonic(), run_time(pid), cpu_seconds(pid)))
        t_now, rt_now = samples[-1][0], samples[-1][1]
        for t, rt, cpu in samples:
            if t_now - t < QUIET_SPAN:
                break
            if t_now - t <= QUIET_SPAN + 0.05 and rt_now - rt < QUIET_SHARE * (t_now - t):
                return t - start, cpu
        time.sleep(0.002)
    return None, None


def make_returning(program, resources, env, folder):
    commands = ("until AnonymousSignInButton 30\nwait 3\nclick AnonymousSignInButton\nframes 2\n"
                "type דניאל1\nclick SaveUsernameButton\nuntil NewGameButton 30\nquit\n")
    out = subprocess.run([program, "--headless", "--drive", "-", "--data-dir", folder,
                          "--resources", resources], input=commands, capture_output=True,
                         text=True, env=env, timeout=120)
    if out.stdout.split() != ["ok"] * 8:
        sys.exit(f"the returning player could not be prepared: {out.stdout!r} {out.stderr!r}")


def one_run(program, resources, env, folder):
    start = time.monotonic()
    game = subprocess.Popen([program, "--data-dir", folder, "--resources", resources], env=env,
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        ready, cpu0 = wait_until_quiet(game.pid, start)
        cpu_before, rt_before = cpu_seconds(game.pid), run_time(game.pid)
        time.sleep(IDLE_SECONDS)
        idle = cpu_seconds(game.pid) - cpu_before
        idle_fine = run_time(game.pid) - rt_before
        pss, anon = memory_mib(game.pid)
        libs = libraries(game.pid)
        asked = time.monotonic()
        game.send_signal(signal.SIGTERM)
        game.wait(timeout=30)
        quit_seconds = time.monotonic() - asked
    finally:
        if game.poll() is None:
            game.kill()
            game.wait()
    return {"start": ready, "cpu0": cpu0, "idle": idle, "idle_fine": idle_fine, "pss": pss,
            "anon": anon, "libs": libs, "quit": quit_seconds}


def median(runs, key):
    values = [r[key] for r in runs if r[key] is not None]
    return statistics.median(values) if values else None


def show(value, digits=3):
    return "n/a" if value is None else f"{value:.{digits}f}"


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--program", action="append",
                        help="the game to run (default app/tivrel); again to compare builds")
    parser.add_argument("--resources", default=os.path.join(here, "..", "..", "resources"))
    parser.add_argument("--renderer", help="TIVREL_RENDERER for the runs")
    parser.add_argument("--runs", type=int, default=5)
    args = parser.parse_args()
    programs = [os.path.abspath(p) for p in (args.program or ["app/tivrel"])]
    resources = os.path.abspath(args.resources)

    work = tempfile.mkdtemp(prefix="program_bench_")
    display = ":%d" % (200 + os.getpid() % 500)
    xvfb = subprocess.Popen(["Xvfb", display, "-screen", "0", "1280x1024x24", "-nolisten", "tcp"],
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        time.sleep(0.5)
        env = {k: v for k, v in os.environ.items() if k not in ("WAYLAND_DISPLAY", "SDL_VIDEODRIVER")}
        env["DISPLAY"] = display
        if args.renderer:
            env["TIVREL_RENDERER"] = args.renderer
        headless = dict(env, SDL_VIDEODRIVER="offscreen", SDL_AUDIODRIVER="dummy")
        returning = os.path.join(work, "returning")
        make_returning(programs[0], resources, headless, returning)
        label = len(programs) > 1
        print(f"{'player':10} {'start s':>8} {'cpu0 s':>7} {'idle s':>14} {'pss MiB':>8} "
              f"{'anon MiB':>8} {'libs':>5} {'quit s':>7}" + ("  program" if label else ""))
        for player in ("new", "returning"):
            runs = {p: [] for p in programs}
            for i in range(args.runs):
                for n, program in enumerate(programs):
                    folder = os.path.join(work, f"{player}{i}-{n}")
                    if player == "returning":
                        shutil.copytree(returning, folder)
                    runs[program].append(one_run(program, resources, env, folder))
            for program, done in runs.items():
                print(f"{player:10} {show(median(done, 'start')):>8} "
                      f"{show(median(done, 'cpu0'), 2):>7} {show(median(done, 'idle'), 2):>5} "
                      f"({show(median(done, 'idle_fine'), 4)}) {show(median(done, 'pss'), 1):>8} "
                      f"{show(median(done, 'anon'), 1):>8} {median(done, 'libs'):>5} "
                      f"{show(median(done, 'quit')):>7}" + (f"  {program}" if label else ""))
    finally:
        xvfb.terminate()
        xvfb.wait()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
