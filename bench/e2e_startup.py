#!/usr/bin/python3
"""Whole-program start-up times with 10,000 services, measured from outside.

Makes a registered data folder the way a user does (the first start of the
end-to-end test: central-server settings, master password), fills its data
file with services through the program's own writer and cipher
(store_process add), then starts the program again several times and measures
  - launch -> the unlock window is visible,
  - the password's Return -> the main window is visible with the services,
    timed inside the X server's order of events by bench/x_return_timer (the
    key goes in through XTEST, the window's map comes back as an event), and
    also as the polling test road sees it (each poll starts xdotool a few
    times, so that figure carries some tens of milliseconds of its own).
Not run by CI. Run by hand, e.g.

    /usr/bin/python3 bench/e2e_startup.py --build build [--services 10000] [--runs 3]
"""
import argparse
import os
import statistics
import subprocess
import sys
import time

TOP = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(TOP, "tests", "e2e"))
import e2e_main_road as road  # noqa: E402


def poll(fn, timeout):
    return road.wait_until("the window", fn, timeout, interval=0.02)


def peak_memory(pid):
    """The process's peak resident set so far, in MB."""
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            if line.startswith("VmHWM:"):
                return int(line.split()[1]) / 1024.0
    return float("nan")


def main():
    p = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    p.add_argument("--build", default=os.path.join(TOP, "build"), help="the build folder")
    p.add_argument("--services", type=int, default=10000)
    p.add_argument("--runs", type=int, default=3)
    p.add_argument("--output", default=os.path.join(TOP, "tests", "e2e", "output", "bench"))
    args = p.parse_args()
    opts = argparse.Namespace(binary=os.path.join(args.build, "quendrel"),
                              keytarget=os.path.join(args.build, "tests", "quendrel_keytarget"),
                              output=args.output)
    filler = os.path.join(args.build, "bench", "store_process")
    timer = os.path.join(args.build, "bench", "x_return_timer")
    r = road.Road(opts)
    try:
        r.start_xvfb()
        r.start_server()
        r.step1_first_start()
        r.step2_master_password()
        main_win = r.main_window()
        r.click(main_win, 200, 240)
        r.key("ctrl+q")
        r.wait_program_exit()
        prefs = os.path.join(r.data, "Prefs.txt")
        subprocess.run([filler, "add", prefs, road.MASTER_PASSWORD, str(args.services)], check=True,
                       env=dict(os.environ, QT_QPA_PLATFORM="offscreen"))
        print("data file: %d bytes" % os.path.getsize(prefs))

        to_unlock, to_main, to_map, peak = [], [], [], []
        for run in range(args.runs):
            t0 = time.monotonic()
            r.start_program()
            win = poll(lambda: r.find("Quendrel ?", road.UNLOCK_SIZE), 120)
            t1 = time.monotonic()
            r.fill(win, 197, 37, road.MASTER_PASSWORD)
            t2 = time.monotonic()
            timed = subprocess.run([timer, str(road.MAIN_CONTENT[0]), str(road.MAIN_CONTENT[1]), "120"],
                                   env=r.env(), capture_output=True, text=True, timeout=130)
            main_win = poll(r._main, 120)
            t3 = time.monotonic()
            if timed.returncode != 0:
                raise road.StepFailed("no main window after Return")
            to_map.append(float(timed.stdout) / 1000.0)
            r.shot("bench-run%d" % (run + 1))
            to_unlock.append(t1 - t0)
            to_main.append(t3 - t2)
            peak.append(peak_memory(r.program.pid))
            print("run %d: launch -> unlock window %.2f s; Return -> main window %.3f s (polled: %.2f s);"
                  " peak memory %.0f MB" % (run + 1, t1 - t0, to_map[-1], t3 - t2, peak[-1]))
            r.move_aside("Quick Start")
            r.click(main_win, 200, 240)
            r.key("ctrl+q")
            r.wait_program_exit(120)
        print("%d services, median of %d: launch -> unlock window %.2f s; Return -> main window %.3f s"
              " (polled: %.2f s); peak memory %.0f MB"
              % (args.services, args.runs, statistics.median(to_unlock), statistics.median(to_map),
                 statistics.median(to_main), statistics.median(peak)))
        return 0
    finally:
        r.close()


if __name__ == "__main__":
    sys.exit(main())
