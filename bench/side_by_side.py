#!/usr/bin/python3
"""The store's whole-process costs beside KeePassXC's, measured from outside.

For 1 and 10,000 entries (the same entries in both: the program's data file
is written by bench/store_process and exported to a KeePass 2 XML file that
keepassxc-cli imports), each measure is taken as the median of several whole
processes, and the cost of the entries is the 10,000-entry figure less the
1-entry one, so that start-up and key derivation cancel out:
  - open + unlock: `store_process open` / `keepassxc-cli db-info` (less the
    same with a wrong password, which costs its key derivation alone)
  - save: `store_process save` less its open / `keepassxc-cli edit` less `db-info`
  - peak memory (maximum resident set) of the open.
Not run by CI. Run by hand, e.g.

    /usr/bin/python3 bench/side_by_side.py --build build [--entries 10000] [--runs 5]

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


def run(argv, stdin=None, fails=False):
    """Wall time (s) and peak resident set (KiB) of one whole process."""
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
    return elapsed, usage.ru_maxrss


def median_of(runs, argv, stdin=None, fails=False):
    results = [run(argv, stdin, fails) for _ in range(runs)]
    return statistics.median(r[0] for r in results), statistics.median(r[1] for r in results)


def keepassxc_cli():
    cli = shutil.which("keepassxc-cli")
    if cli is None and os.geteuid() == 0:
        subprocess.run(["apt-get", "install", "-y", "--no-install-recommends", "keepassxc"],
                       env=dict(os.environ, DEBIAN_FRONTEND="noninteractive"), check=False,
                       stdout=subprocess.DEVNULL)
        cli = shutil.which("keepassxc-cli")
    return cli


def main():
    p = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    p.add_argument("--build", default=os.path.join(TOP, "build"), help="the build folder")
    p.add_argument("--entries", type=int, default=10000)
    p.add_argument("--runs", type=int, default=5)
    args = p.parse_args()
    tool = os.path.join(args.build, "bench", "store_process")
    cli = keepassxc_cli()
    work = tempfile.mkdtemp(prefix="quendrel-side-")
    try:
        sizes = (1, args.entries)
        q = {}
        k = {}
        for n in sizes:
            prefs = os.path.join(work, "Prefs-%d.txt" % n)
            run([tool, "make", prefs, PASSWORD, str(n)])
            open_t, open_m = median_of(args.runs, [tool, "open", prefs, PASSWORD])
            save_t, _ = median_of(args.runs, [tool, "save", prefs, PASSWORD])
            q[n] = (open_t, save_t - open_t, open_m, os.path.getsize(prefs))
            if cli:
                xml = os.path.join(work, "entries-%d.xml" % n)
                db = os.path.join(work, "entries-%d.kdbx" % n)
                run([tool, "xml", prefs, PASSWORD, xml])
                run([cli, "import", "-q", "-p", "-t", "100", xml, db], stdin=PASSWORD + "\n" + PASSWORD + "\n")
                ls_t, ls_m = median_of(args.runs, [cli, "db-info", "-q", db], stdin=PASSWORD + "\n")
                edit_t, _ = median_of(args.runs, [cli, "edit", "-q", "-u", "changed", db, "Bench service 1"],
                                      stdin=PASSWORD + "\n")
                # The key derivation is tuned to a time when the database is
                # made, so it differs from file to file: a wrong password
                # costs the start-up and the derivation alone, which the
                # open's figure loses.
                kdf_t, _ = median_of(args.runs, [cli, "db-info", "-q", db], stdin="wrong\n", fails=True)
                k[n] = (ls_t - kdf_t, edit_t - ls_t, ls_m, os.path.getsize(db))

        def cost(d, i):
            return d[args.entries][i] - d[1][i]

        print("%d entries, medians of %d whole processes, cost of the entries (10,000 less 1):" % (args.entries, args.runs))
        print("%-24s %12s %12s %8s" % ("work", "Quendrel", "KeePassXC", "ratio"))
        rows = (("open + unlock", 0, 1000.0, "ms"), ("save", 1, 1000.0, "ms"), ("peak memory", 2, 1 / 1024.0, "MB"))
        for name, i, scale, unit in rows:
            qv = cost(q, i) * scale
            if k:
                kv = cost(k, i) * scale
                print("%-24s %9.0f %s %9.0f %s %7.2fx" % (name, qv, unit, kv, unit, qv / kv if kv else float("nan")))
            else:
                print("%-24s %9.0f %s %12s" % (name, qv, unit, "(no keepassxc-cli)"))
        print("Quendrel with 1 entry: open %.0f ms, peak %.0f MB; data file of %d entries: %d bytes"
              % (q[1][0] * 1000, q[1][2] / 1024.0, args.entries, q[args.entries][3]))
        if k:
            print("KeePassXC with 1 entry: open %.0f ms, peak %.0f MB; database of %d entries: %d bytes"
                  % (k[1][0] * 1000, k[1][2] / 1024.0, args.entries, k[args.entries][3]))
        return 0
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
