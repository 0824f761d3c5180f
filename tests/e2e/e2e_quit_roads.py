#!/usr/bin/python3
"""End-to-end test: the roads out of the program that are not File > Quit.

The real program is set up once as on the main road, with one service; each
row then starts it on a fresh copy of that data folder, with no signal
ignored or blocked for it, and unlocks it.
  - SIGTERM, SIGHUP and SIGINT (a logout without a session manager, a closed
    terminal, Ctrl+C) after a recorded use: the program saves and ends, and
    the data file holds the use.
  - A file-size limit (RLIMIT_FSIZE, set on the running program) below the
    data file's size: a new service's save fails and says why, and the
    program runs on; a SIGTERM while that is told asks over it whether to go
    back, and Go Back leaves the message; SIGTERM then asks whether to go back or quit without
    saving, a second SIGTERM while the question is open neither ends the
    program nor asks again, Go Back keeps it running, and once the limit is
    lifted SIGINT saves the service and ends it.
  - Ctrl+Q while the service editor shows a changed user name asks about the
    change; Return (Save) stores it, and the program ends with it saved.
  - SIGTERM at the first start's settings window ends the program having
    written nothing, SIGTERM in the unlock window ends it, and SIGHUP in a
    changed service editor asks about the change (once, whatever comes
    next) and saves it on Return.
  - SIGTERM while the unlock window loads a large table, the signal sent at
    a few moments after Return: the program ends by its own quit, once the
    load is over, and the data file still opens with the master password and
    holds every service.
Every step leaves a screenshot in the output folder.
"""
import json
import os
import resource
import shutil
import signal
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import e2e_main_road as mainroad  # noqa: E402
from e2e_main_road import StepFailed, wait_until  # noqa: E402

SERVICE = ("Bankline", "Finance", "", "jane.b", "Bk-7731xq")
ADDED = ("Postbox", "Home", "", "jane.p", "Pb-2208tk")
EDITED_USER = "jane.edited"
# Where the main window's Edit button and the editor's fields are.
EDIT_BUTTON = (65, 192)
EDITOR_USER_FIELD = (241, 153)
# A table whose unlock takes long enough for a signal to come in the middle
# of its load (its deciphering alone takes some 25 ms before the load first
# lets the loop run), and the moments after Return the signal is sent at.
LARGE_TABLE = 30000
UNLOCK_SIGNAL_DELAYS = (0.0, 0.005, 0.01, 0.02, 0.04)


def default_signals():
    """In the child before it runs the program: every signal as the system
    gives it to a new program, none ignored and none blocked."""
    for number in (signal.SIGTERM, signal.SIGHUP, signal.SIGINT, signal.SIGXFSZ, signal.SIGPIPE):
        signal.signal(number, signal.SIG_DFL)
    signal.pthread_sigmask(signal.SIG_SETMASK, [])


class QuitRoadsRoad(mainroad.Road):
    independent_steps = True
    program_preexec = staticmethod(default_signals)

    def __init__(self, args):
        super().__init__(args)
        tests = os.path.dirname(os.path.abspath(args.keytarget))
        self.store_process = os.path.join(os.path.dirname(tests), "bench", "store_process")
        self.template = os.path.join(self.tmp, "template")
        self.rows = 0

    # --- helpers ---

    def services(self):
        r = subprocess.run([self.store_process, "dump", os.path.join(self.data, "Prefs.txt"),
                            mainroad.MASTER_PASSWORD], capture_output=True, text=True, timeout=60,
                           env=dict(os.environ, QT_QPA_PLATFORM="offscreen"))
        if r.returncode != 0:
            raise StepFailed("the data file does not open: %s" % r.stderr.strip())
        return {d["name"]: d for line in r.stdout.splitlines() if line.strip()
                for d in [json.loads(line)]}

    def uses(self, name):
        return int(self.services()[name]["usecount"])

    def fresh_start(self):
        """The program on a fresh copy of the set-up data folder, unlocked."""
        self.rows += 1
        self.data = os.path.join(self.tmp, "data-%d" % self.rows)
        shutil.copytree(self.template, self.data)
        self.start_program()
        self.unlock(mainroad.MASTER_PASSWORD)
        main = self.main_window(20)
        self.move_aside("Quick Start", wait=2)
        return main

    def boxes(self):
        """The program's message boxes on the screen."""
        return [w for w in self.windows("Quendrel ?")
                if (w.w, w.h) != mainroad.UNLOCK_SIZE and w.w != mainroad.MAIN_CONTENT[0]]

    def wait_box(self, what, timeout=20):
        def shown():
            found = self.boxes()
            if not found:
                self.ended(what)
            return found
        # The newest box is the one in front.
        box = max(wait_until(what, shown, timeout), key=lambda w: int(w.id))
        self.xdo("windowfocus", "--sync", box.id, check=False)
        time.sleep(0.3)
        return box

    def ended(self, what):
        if self.program.poll() is not None:
            raise StepFailed("the program ended (%r) where %s should show" % (self.program.returncode, what))
        return False

    def alive(self, why):
        if self.program.poll() is not None:
            raise StepFailed("the program ended (%r) %s" % (self.program.returncode, why))

    def signal(self, number):
        print("  %s to the program" % signal.Signals(number).name)
        self.program.send_signal(number)

    def wait_end(self, what):
        wait_until(what, lambda: self.program.poll() is not None, 30)
        code = self.program.returncode
        self.program = None
        if code != 0:
            raise StepFailed("%s: the program ended with %r, not by its own quit" % (what, code))

    def no_temporaries(self):
        left = [n for n in os.listdir(self.data) if n.startswith(".quendrel-save.")]
        if left:
            raise StepFailed("a save left its temporary: %r" % left)

    # --- the road ---

    def step1_set_up(self):
        """First start, master password, one service, Ctrl+Q."""
        self.step1_first_start()
        self.step2_master_password()
        main = self.main_window()
        self.move_aside("Quick Start", wait=5)
        self.add_service(main, *SERVICE)
        self.click(main, 200, 240)
        self.key("ctrl+q")
        self.wait_program_exit()
        shutil.copytree(self.data, self.template)

    def run_rows(self, rows):
        """Runs each (name, row) of a step, the later ones also after one
        failed; the step fails naming every row that did."""
        failures = []
        for name, row in rows:
            try:
                row()
            except StepFailed as e:
                print("  %s: %s" % (name, e))
                failures.append(name)
                self.stop(self.program)
                self.program = None
        if failures:
            raise StepFailed("the rows of %s failed" % ", ".join(failures))

    def step2_signals_save(self):
        """SIGTERM, SIGHUP, SIGINT after a recorded use: saved, then ended."""
        def row(number):
            name = signal.Signals(number).name
            main = self.fresh_start()
            before = self.uses(SERVICE[0])
            self.choose_by_search(main, SERVICE[0])
            if self.copied(main, 280) != SERVICE[4]:
                raise StepFailed("the service's password was not copied")
            time.sleep(0.3)
            self.signal(number)
            self.wait_end("the end after " + name)
            after = self.uses(SERVICE[0])
            print("  uses before %d, after %d" % (before, after))
            if after != before + 1:
                raise StepFailed("%s: the recorded use was not saved" % name)
            self.no_temporaries()
        self.run_rows([(signal.Signals(n).name, lambda n=n: row(n))
                       for n in (signal.SIGTERM, signal.SIGHUP, signal.SIGINT)])

    def step3_file_size_limit(self):
        """A file-size limit: the save fails and says so; signals ask once."""
        main = self.fresh_start()
        limit = os.path.getsize(os.path.join(self.data, "Prefs.txt"))
        _, hard = resource.prlimit(self.program.pid, resource.RLIMIT_FSIZE)
        resource.prlimit(self.program.pid, resource.RLIMIT_FSIZE, (limit, hard))
        print("  file-size limit %d bytes" % limit)

        name, category, _, user, password = ADDED
        self.click(main, 24, 192)  # Add
        ed = self.wait_window("the service editor", "Add Service", timeout=10)
        self.fill(ed, 241, 25, name)
        self.fill(ed, 232, 59, category)
        self.fill(ed, 241, 153, user)
        self.fill(ed, 211, 187, password)
        self.click(ed, 392, 309)  # Save
        self.wait_box("the save's failure")
        self.shot("save-past-the-file-size-limit")
        self.alive("at a save past the file-size limit")
        # A signal while the failure is told: the question comes over it,
        # about the stored service alone (the editor holds no change now).
        self.signal(signal.SIGTERM)
        wait_until("the question over the failure", lambda: len(self.boxes()) == 2 or self.ended("the question"), 20)
        self.shot("question-over-the-failure")
        self.wait_box("the question", timeout=5)
        self.key("Return")  # Go Back
        wait_until("the question to go", lambda: len(self.boxes()) == 1, 10)
        self.alive("after Go Back over the failure")
        self.wait_box("the save's failure", timeout=5)
        self.key("Return")  # OK
        self.wait_gone("the service editor", "Add Service", timeout=10)
        wait_until("the message to go", lambda: not self.boxes(), 10)
        self.alive("after the save's failure was told")
        self.no_temporaries()

        self.signal(signal.SIGTERM)
        self.wait_box("the question about the unsaved changes")
        self.shot("question-after-sigterm")
        self.signal(signal.SIGTERM)
        time.sleep(2.0)
        self.alive("at a second SIGTERM while the question was open")
        if len(self.boxes()) != 1:
            raise StepFailed("a second SIGTERM while the question was open showed %d boxes" % len(self.boxes()))
        self.wait_box("the question")
        self.key("Return")  # Go Back
        wait_until("the question to go", lambda: not self.boxes(), 10)
        time.sleep(1.0)
        self.alive("after Go Back")
        if self.boxes():
            raise StepFailed("the program asked a second time after Go Back")
        self.main_window(10)
        self.shot("went-back")

        resource.prlimit(self.program.pid, resource.RLIMIT_FSIZE, (hard, hard))
        self.signal(signal.SIGINT)
        self.wait_end("the end after SIGINT with the limit lifted")
        if name not in self.services():
            raise StepFailed("the new service is not in the data file")
        self.no_temporaries()

    def step4_ctrl_q_in_the_editor(self):
        """Ctrl+Q in the service editor with a change: asked, then saved."""
        main = self.fresh_start()
        self.choose_by_search(main, SERVICE[0])
        self.click(main, *EDIT_BUTTON)
        ed = self.wait_window("the service editor", "Edit Service", timeout=10)
        self.fill(ed, *EDITOR_USER_FIELD, EDITED_USER)
        self.shot("editor-changed")
        self.key("ctrl+q")
        time.sleep(1.0)
        self.wait_box("the question about the editor's change")
        self.shot("question-about-the-editor")
        self.key("Return")  # Save
        self.wait_end("the end after Save")
        saved = self.services()[SERVICE[0]]["username"]
        if saved != EDITED_USER:
            raise StepFailed("the data file holds the user name %r" % saved)

    def step5_signals_elsewhere(self):
        """Signals at the first start, while locked, in a changed editor."""

        def first_start():
            self.rows += 1
            self.data = os.path.join(self.tmp, "data-%d" % self.rows)
            os.makedirs(self.data)
            self.start_program()
            self.wait_window("the central-server settings window", "QN Server Connection",
                             content_h=mainroad.SETTINGS_CONTENT_H)
            self.signal(signal.SIGTERM)
            self.wait_end("the end after SIGTERM at the first start")
            written = [n for n in os.listdir(self.data) if n != ".quendrel.lock"]
            if written:
                raise StepFailed("the first start wrote %r" % written)

        def locked():
            self.rows += 1
            self.data = os.path.join(self.tmp, "data-%d" % self.rows)
            shutil.copytree(self.template, self.data)
            self.start_program()
            self.unlock_window(30)
            time.sleep(1.0)
            self.signal(signal.SIGTERM)
            self.wait_end("the end after SIGTERM in the unlock window")

        def editor():
            main = self.fresh_start()
            self.choose_by_search(main, SERVICE[0])
            self.click(main, *EDIT_BUTTON)
            ed = self.wait_window("the service editor", "Edit Service", timeout=10)
            self.fill(ed, *EDITOR_USER_FIELD, EDITED_USER)
            self.signal(signal.SIGHUP)
            self.wait_box("the question about the editor's change")
            self.signal(signal.SIGHUP)
            time.sleep(1.0)
            if len(self.boxes()) != 1:
                raise StepFailed("a second SIGHUP with the question open showed %d boxes" % len(self.boxes()))
            self.wait_box("the question")
            self.key("Return")  # Save
            self.wait_end("the end after Save")
            if self.services()[SERVICE[0]]["username"] != EDITED_USER:
                raise StepFailed("the editor's change is not in the data file")

        self.run_rows([("first start", first_start), ("locked", locked), ("editor", editor)])

    def step6_signal_during_the_unlock(self):
        """SIGTERM while the unlock loads a large table: the file is kept."""
        big = os.path.join(self.tmp, "template-large")
        shutil.copytree(self.template, big)
        r = subprocess.run([self.store_process, "add", os.path.join(big, "Prefs.txt"), mainroad.MASTER_PASSWORD,
                            str(LARGE_TABLE)], capture_output=True, text=True, timeout=120,
                           env=dict(os.environ, QT_QPA_PLATFORM="offscreen"))
        if r.returncode != 0:
            raise StepFailed("the large table was not made: %s" % r.stderr.strip())
        expected = LARGE_TABLE + 1

        def row(delay):
            self.rows += 1
            self.data = os.path.join(self.tmp, "data-%d" % self.rows)
            shutil.copytree(big, self.data)
            self.start_program()
            win = self.unlock_window(30)
            self.fill(win, 197, 37, mainroad.MASTER_PASSWORD)
            # Return alone, with none of key()'s pause after it: the load
            # begins as soon as the program reads it.
            self.xdo("key", "Return")
            time.sleep(delay)
            self.signal(signal.SIGTERM)
            self.wait_end("the end after SIGTERM %d ms into the unlock" % int(delay * 1000))
            held = len(self.services())
            print("  %d ms after Return: %d services in the data file" % (int(delay * 1000), held))
            if held != expected:
                raise StepFailed("the data file holds %d services, not %d" % (held, expected))
            self.no_temporaries()

        self.run_rows([("%d ms" % int(d * 1000), lambda d=d: row(d)) for d in UNLOCK_SIGNAL_DELAYS])

    STEPS = [
        (1, step1_set_up),
        (2, step2_signals_save),
        (3, step3_file_size_limit),
        (4, step4_ctrl_q_in_the_editor),
        (5, step5_signals_elsewhere),
        (6, step6_signal_during_the_unlock),
    ]


if __name__ == "__main__":
    sys.exit(mainroad.main(QuitRoadsRoad, __doc__, "output-quit"))
