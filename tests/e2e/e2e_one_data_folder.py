#!/usr/bin/python3
"""End-to-end test: one program per data folder, whatever its session.

The real program is set up as on the main road (program A). A second
program started on the same data folder from another session (its own
runtime folder, as an ssh or su session has) says so in a message box and
on its output, ends when the box is answered, and has written nothing; a
third started from A's own session ends at once without a word. A goes on
working: it saves a new service and quits. Then the second program starts
again from the other session: the lock file A left behind blocks nothing,
and it shows A's new service. Every step leaves a screenshot in the output
folder.
"""
import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import e2e_main_road as mainroad  # noqa: E402
from e2e_main_road import StepFailed, wait_until  # noqa: E402

NEW_SERVICE = ("Postbox", "Home", "", "jane.p", "Pb-2208tk")
REFUSED = "Quendrel is already running on its data folder"


class OneDataFolderRoad(mainroad.Road):
    def __init__(self, args):
        super().__init__(args)
        # The other session's runtime folder.
        self.other_runtime = os.path.join(self.tmp, "runtime-other")
        os.makedirs(self.other_runtime, mode=0o700)
        self.first = None

    def start_other(self, runtime, name):
        """Starts a program on the same data folder with another runtime
        folder; its output goes to a file of its own."""
        env = self.env()
        env["XDG_RUNTIME_DIR"] = runtime
        path = os.path.join(self.out, "program-output-%s.txt" % name)
        out = open(path, "w")
        proc = subprocess.Popen([self.args.binary], env=env, stdout=out, stderr=subprocess.STDOUT)
        proc.output_path = path
        out.close()
        return proc

    @staticmethod
    def output_of(proc):
        with open(proc.output_path, encoding="utf-8", errors="replace") as f:
            return f.read()

    def windows_of(self, proc):
        out = self.xdo("search", "--onlyvisible", "--pid", proc.pid, check=False)
        return out.split()

    def data_state(self):
        """What a program that only looked would leave as it was: the entries
        of the data folder, the data and settings files, and how many starts
        the activity log records."""
        names = sorted(os.listdir(self.data))
        files = {}
        for name in ("Prefs.txt", "QNServer.txt"):
            with open(os.path.join(self.data, name), "rb") as f:
                files[name] = f.read()
        log = os.path.join(self.data, "DistributionLog.txt")
        starts = 0
        if os.path.exists(log):
            with open(log, "rb") as f:
                starts = f.read().count(b"Quendrel launch date")
        return names, files, starts

    # --- the road ---

    def step1_first_program(self):
        """A: first start, registration, master password, main window."""
        self.step1_first_start()
        self.step2_master_password()
        self.main_window()
        self.move_aside("Quick Start", wait=5)
        self.first = self.program

    def step2_other_session_refused(self):
        """B, from another session: a message, nothing written, A runs on."""
        time.sleep(2.0)  # A settles after its start
        before = self.data_state()
        other = self.start_other(self.other_runtime, "other-session")
        try:
            box = wait_until("the second program's message", lambda: self.windows_of(other), 30)
            self.shot("second-program-message")
            if other.poll() is not None:
                raise StepFailed("the second program ended before its message was answered")
            self.xdo("windowfocus", "--sync", box[0])
            self.key("Return")
            wait_until("the second program to end", lambda: other.poll() is not None, 15)
        finally:
            self.stop(other)
        output = self.output_of(other)
        if other.returncode != 0:
            raise StepFailed("the second program ended with %r: %s" % (other.returncode, output))
        if REFUSED not in output:
            raise StepFailed("the second program did not say why it ended: %r" % output)
        if self.data_state() != before:
            raise StepFailed("the second program changed the data folder")
        if self.first.poll() is not None:
            raise StepFailed("the first program ended")

        # A third, from A's own session, ends at once without a word.
        third = self.start_other(self.runtime, "same-session")
        try:
            wait_until("the same session's second program to end", lambda: third.poll() is not None, 20)
        finally:
            self.stop(third)
        if third.returncode != 0 or REFUSED in self.output_of(third):
            raise StepFailed("the same session's second program: %r %r" % (third.returncode,
                                                                             self.output_of(third)))
        if self.data_state() != before:
            raise StepFailed("the same session's second program changed the data folder")

    def step3_first_goes_on(self):
        """A saves a new service and quits."""
        main = self.main_window()
        with open(os.path.join(self.data, "Prefs.txt"), "rb") as f:
            saved = f.read()
        self.add_service(main, *NEW_SERVICE)
        self.click(main, 200, 240)
        self.key("ctrl+q")
        self.wait_program_exit()
        with open(os.path.join(self.data, "Prefs.txt"), "rb") as f:
            if f.read() == saved:
                raise StepFailed("the first program's save did not reach the data file")

    def step4_other_session_after(self):
        """B again: A's lock file blocks nothing, and A's service is there."""
        if not os.path.exists(os.path.join(self.data, ".quendrel.lock")):
            raise StepFailed("no lock file in the data folder")
        self.program = self.start_other(self.other_runtime, "other-session-later")
        self.unlock(mainroad.MASTER_PASSWORD)
        main = self.main_window(15)
        self.move_aside("Quick Start", wait=2)
        name, _, _, user, password = NEW_SERVICE
        self.choose_by_search(main, name)
        if self.chosen_user(main) != user or self.copied(main, 280) != password:
            raise StepFailed("the first program's new service is not in the data file")
        self.shot("other-session-shows-the-service")
        self.click(main, 200, 240)
        self.key("ctrl+q")
        wait_until("the program to end", lambda: self.program.poll() is not None, 30)
        self.program = None

    STEPS = [
        (1, step1_first_program),
        (2, step2_other_session_refused),
        (3, step3_first_goes_on),
        (4, step4_other_session_after),
    ]


if __name__ == "__main__":
    sys.exit(mainroad.main(OneDataFolderRoad, __doc__, "output-one"))
