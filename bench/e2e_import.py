#!/usr/bin/python3
"""Whole-program import of a 10,000-line file, measured from outside.

For each run: a fresh data folder set up the way a user does (the first start
of the end-to-end roads: central-server settings, master password), then
File > Import... as "Custom (tab, csv-text)" of a generated CSV file of that
many services (name, user name, password; every tenth name quoted around the
separator). The time runs from the Return that takes the file in the file
dialog (the Import button's import starts there) to the change report on
the screen, polled as the test roads see windows (each poll starts xdotool
a few times, so the figure carries some tens of milliseconds of its own).
Not run by CI. Run by hand, e.g.

    /usr/bin/python3 bench/e2e_import.py --build build [--lines 10000] [--runs 3]
"""
import argparse
import os
import statistics
import sys
import time

TOP = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(TOP, "tests", "e2e"))
import e2e_main_road as road  # noqa: E402
import e2e_second_road as second  # noqa: E402


class ImportBench(second.SecondRoad):
    # No news window in the way of the measurement.
    server_args = ()


def csv_lines(count):
    lines = []
    for i in range(1, count + 1):
        name = '"Import %d, Ltd"' % i if i % 10 == 0 else "Import service %d" % i
        lines.append("%s,user%d,Pw-%07d\r\n" % (name, i, i * 7919))
    return "".join(lines)


def main():
    p = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    p.add_argument("--build", default=os.path.join(TOP, "build"), help="the build folder")
    p.add_argument("--lines", type=int, default=10000)
    p.add_argument("--runs", type=int, default=3)
    p.add_argument("--output", default=os.path.join(TOP, "tests", "e2e", "output", "bench-import"))
    args = p.parse_args()
    opts = argparse.Namespace(binary=os.path.join(args.build, "quendrel"),
                              keytarget=os.path.join(args.build, "tests", "quendrel_keytarget"),
                              output=args.output)
    r = ImportBench(opts)
    try:
        r.start_xvfb()
        r.start_server()
        path = r.write_file("import.csv", csv_lines(args.lines))
        times = []
        for run in range(args.runs):
            r.data = os.path.join(r.tmp, "data-run%d" % (run + 1))
            os.makedirs(r.data)
            r.first_start("Jane Tester", "QA", "jane@example.com", "NewRego" if run == 0 else "UpdatedRego")
            r.step2_master_password()
            r.main_window()
            r.move_aside("Quick Start", wait=5)
            r.transfer(False, second.IMPORT_ROWS["custom"], path,
                       lambda win: r.pick_row(win, 334, 46, second.SEPARATOR_COMMA), press_return=False)
            t0 = time.monotonic()
            r.key("Return")
            road.wait_until("the change report", lambda: r.find(second.REPORT_TITLE), 600, 0.02)
            times.append(time.monotonic() - t0)
            lines = r.change_report()
            added = sum(1 for line in lines if line.startswith("Service added: "))
            print("run %d: Return in the file dialog -> change report %.2f s (%d services added)"
                  % (run + 1, times[-1], added))
            if added != args.lines:
                raise road.StepFailed("the import added %d services of %d" % (added, args.lines))
            r.quit()
        print("%d lines, median of %d: Return in the file dialog -> change report %.2f s"
              % (args.lines, args.runs, statistics.median(times)))
        return 0
    finally:
        r.close()


if __name__ == "__main__":
    sys.exit(main())
