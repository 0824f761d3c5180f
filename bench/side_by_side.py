#!/usr/bin/python3
"""The store's whole-process costs beside its raw floor and KeePassXC's, measured from outside.

For 1 and 10,000 entries (the same entries for all: the program's data file
is written by bench/store_process and exported to a KeePass 2 XML file that
keepassxc-cli imports), each measure is taken as the median of several whole
processes, run in turn so that a drift of the machine's speed falls on all
alike, and the cost of the entries is the 10,000-entry figure less the
1-entry one, so that start-up and key derivation cancel out:
  - open + unlock: `store_process open`; the floor's `store_floor` (the same
    file through raw OpenSSL and zlib calls into views of its pairs, no Qt);
    `keepassxc-cli db-info` (less the same with a wrong password, which
    costs its key derivation alone)
  - save: `store_process save` less its open / `keepassxc-cli edit` less `db-info`
  - peak memory (maximum resident set) of the open.
With --old, a second build's store_process (an earlier version of the
program) is measured in the same turns on the same files. --rounds repeats
the whole measurement. Not run by CI. Run by hand, e.g.

    /usr/bin/python3 bench/side_by_side.py --build build [--old ../old/build] [--entries 10000] [--runs 5] [--rounds 3]

KeePassXC comes from the Debian package "keepassxc"; run as root, the script
installs it when it is missing.
"""
import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

TOP = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
PASSWORD = "correct horse battery"


# A child's peak resident set counts what it held before its exec, which
# for a child of this script is the script's own (some 13 MB, more than a
# small process holds): GNU time, itself small, starts the command and
# reports the command's own peak. Without it the peaks of small processes
# read high.
GNU_TIME = "/usr/bin/time" if os.access("/usr/bin/time", os.X_OK) else None


def run(argv, stdin=None, fails=False):
    """Wall time (s) and peak resident set (KiB) of one whole process."""
    peak_file = None
    if GNU_TIME:
        fd, peak_file = tempfile.mkstemp(prefix="quendrel-peak-")
        os.close(fd)
        argv = [GNU_TIME, "-f", "%M", "-o", peak_file, "--"] + argv
    try:
        t0 = time.monotonic()
        p = subprocess.Popen(argv, stdin=subprocess.PIPE if stdin is not None else subprocess.DEVNULL,
                             stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                             env=dict(os.environ, QT_QPA_PLATFORM="offscreen"))
        if stdin is not None:
            p.stdin.write(stdin.encode())
            p.stdin.close()
        _, status, usage = os.wait4(p.pid, 0)
        elapsed = time.monotonic() - t0
        if (os.waitstatus_to_exitcode(status) != 0) != fails:
            raise SystemExit("failed: %s\n%s" % (" ".join(argv), p.stderr.read().decode(errors="replace")))
        peak = usage.ru_maxrss
        if peak_file:
            with open(peak_file) as f:
                peak = int(f.read().split()[-1])
        return elapsed, peak
    finally:
        if peak_file:
            os.unlink(peak_file)


def medians_in_turn(runs, jobs):
    """Each job (name, argv, stdin, fails) run `runs` times, the jobs in turn;
    the median wall time and peak of each by name."""
    results = {name: [] for name, _, _, _ in jobs}
    for _ in range(runs):
        for name, argv, stdin, fails in jobs:
            results[name].append(run(argv, stdin, fails))
    return {name: (statistics.median(r[0] for r in rs), statistics.median(r[1] for r in rs))
            for name, rs in results.items()}


def keepassxc_cli():
    cli = shutil.which("keepassxc-cli")
    if cli is None and os.geteuid() == 0:
        subprocess.run(["apt-get", "install", "-y", "--no-install-recommends", "keepassxc"],
                       env=dict(os.environ, DEBIAN_FRONTEND="noninteractive"), check=False,
                       stdout=subprocess.DEVNULL)
        cli = shutil.which("keepassxc-cli")
    return cli


def measure(args, work, cli, sizes):
    """One round: for each size, {who: (open s, save s, peak KiB)}."""
    tool = os.path.join(args.build, "bench", "store_process")
    floor = os.path.join(args.build, "bench", "store_floor")
    programs = {"Quendrel": tool}
    if args.old:
        programs["old"] = os.path.join(args.old, "bench", "store_process")
    out = {}
    for n in sizes:
        prefs = os.path.join(work, "Prefs-%d.txt" % n)
        jobs = [("floor", [floor, prefs, PASSWORD], None, False)]
        for who, exe in programs.items():
            jobs.append((who + " open", [exe, "open", prefs, PASSWORD], None, False))
            jobs.append((who + " save", [exe, "save", prefs, PASSWORD], None, False))
        if cli:
            db = os.path.join(work, "entries-%d.kdbx" % n)
            jobs += [("KeePassXC open", [cli, "db-info", "-q", db], PASSWORD + "\n", False),
                     ("KeePassXC edit", [cli, "edit", "-q", "-u", "changed", db, "Bench service 1"], PASSWORD + "\n",
                      False),
                     # The key derivation is tuned to a time when the
                     # database is made, so it differs from file to file: a
                     # wrong password costs the start-up and the derivation
                     # alone, which the open's figure loses.
                     ("KeePassXC kdf", [cli, "db-info", "-q", db], "wrong\n", True)]
        m = medians_in_turn(args.runs, jobs)
        row = {"floor": (m["floor"][0], None, m["floor"][1])}
        for who in programs:
            row[who] = (m[who + " open"][0], m[who + " save"][0] - m[who + " open"][0], m[who + " open"][1])
        if cli:
            row["KeePassXC"] = (m["KeePassXC open"][0] - m["KeePassXC kdf"][0],
                                m["KeePassXC edit"][0] - m["KeePassXC open"][0], m["KeePassXC open"][1])
        out[n] = row
    return out


def report(args, rounds, sizes, work):
    n = args.entries
    whos = [w for w in ("Quendrel", "old", "floor", "KeePassXC") if w in rounds[0][n]]
    for r, res in enumerate(rounds, 1):
        def cost(who, i):
            a, b = res[n][who][i], res[1][who][i]
            return None if a is None or b is None else a - b
        print("round %d of %d: %d entries, medians of %d whole processes, cost of the entries (%d less 1):"
              % (r, len(rounds), n, args.runs, n))
        print("%-10s %10s %10s %9s %10s %11s %9s" % ("", "open ms", "per entry", "/ floor", "save ms", "peak MB",
                                                      "/ KPXC"))
        for who in whos:
            o = cost(who, 0)
            s = cost(who, 1)
            p = cost(who, 2) / 1024.0
            ratio = o / cost("floor", 0) if cost("floor", 0) else float("nan")
            kp = (p / (cost("KeePassXC", 2) / 1024.0)) if "KeePassXC" in whos and cost("KeePassXC", 2) else None
            print("%-10s %10.1f %7.2f us %8.2fx %10s %11.1f %9s" % (
                who, o * 1000, o * 1e6 / (n - 1), ratio, "-" if s is None else "%.1f" % (s * 1000), p,
                "-" if kp is None else "%.2fx" % kp))
    first = rounds[0]
    print("with 1 entry: " + ", ".join("%s open %.0f ms peak %.0f MB" % (w, first[1][w][0] * 1000, first[1][w][2] / 1024.0)
                                       for w in whos))
    print("data file of %d entries: %d bytes" % (n, os.path.getsize(os.path.join(work, "Prefs-%d.txt" % n))))


def main():
    p = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    p.add_argument("--build", default=os.path.join(TOP, "build"), help="the build folder")
    p.add_argument("--old", help="another build folder whose store_process is measured beside")
    p.add_argument("--entries", type=int, default=10000)
    p.add_argument("--runs", type=int, default=5)
    p.add_argument("--rounds", type=int, default=1)
    args = p.parse_args()
    tool = os.path.join(args.build, "bench", "store_process")
    cli = keepassxc_cli()
    work = tempfile.mkdtemp(prefix="quendrel-side-")
    try:
        sizes = (1, args.entries)
        for n in sizes:
            prefs = os.path.join(work, "Prefs-%d.txt" % n)
            run([tool, "make", prefs, PASSWORD, str(n)])
            if cli:
                xml = os.path.join(work, "entries-%d.xml" % n)
                db = os.path.join(work, "entries-%d.kdbx" % n)
                run([tool, "xml", prefs, PASSWORD, xml])
                run([cli, "import", "-q", "-p", "-t", "100", xml, db], stdin=PASSWORD + "\n" + PASSWORD + "\n")
        rounds = [measure(args, work, cli, sizes) for _ in range(args.rounds)]
        report(args, rounds, sizes, work)
        return 0
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
