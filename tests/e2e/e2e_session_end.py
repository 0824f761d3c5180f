#!/usr/bin/python3
"""End-to-end test: the session's end, told by a real X session manager.

tests/peers/session_manager (XSMP over ICE, with libSM) is the session the
real program joins (SESSION_MANAGER). The program is set up once as on the
main road, with one service; each row starts it on a fresh copy of that data
folder, unlocks it, records a use of the service, and sets a file-size limit
(RLIMIT_FSIZE) on it below the data file's size, so that every save fails.
  - The session ends: the program asks for leave to interact, asks its user
    whether to go back or quit without saving; "Quit Without Saving" lets the
    session go on, and the manager's Die then ends the program at once,
    asking nothing a second time; the data file is as it was.
  - "Go Back" at the session's end cancels it; the program runs on and,
    with the limit lifted, Ctrl+Q saves the use.
  - "Quit Without Saving", then another client cancels the session's end:
    the user comes back, and Ctrl+Q asks again rather than leaving unasked.
Every step leaves a screenshot in the output folder.
"""
import os
import queue
import resource
import subprocess
import sys
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import e2e_main_road as mainroad  # noqa: E402
import e2e_quit_roads as quitroads  # noqa: E402
from e2e_main_road import StepFailed, wait_until  # noqa: E402

SERVICE = quitroads.SERVICE


class SessionManager:
    """The manager process, its address, and what it says, line by line."""

    def __init__(self, program):
        self.proc = subprocess.Popen([program], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                     stderr=subprocess.STDOUT, text=True, bufsize=1)
        first = self.proc.stdout.readline().split()
        if len(first) != 2 or first[0] != "SESSION_MANAGER":
            raise StepFailed("the session manager did not start: %r" % first)
        self.address = first[1]
        self.lines = queue.Queue()
        threading.Thread(target=self._read, daemon=True).start()

    def _read(self):
        for line in self.proc.stdout:
            self.lines.put(line.strip())

    def send(self, command):
        print("  session manager: %s" % command)
        self.proc.stdin.write(command + "\n")
        self.proc.stdin.flush()

    def expect(self, wanted, timeout=20):
        end = time.monotonic() + timeout
        while True:
            left = end - time.monotonic()
            if left <= 0:
                raise StepFailed("the session manager did not see %r" % wanted)
            try:
                line = self.lines.get(timeout=left)
            except queue.Empty:
                continue
            print("  session manager saw: %s" % line)
            if line == wanted:
                return

    def close(self):
        if self.proc.poll() is None:
            self.proc.kill()
            self.proc.wait()


class SessionEndRoad(quitroads.QuitRoadsRoad):
    def __init__(self, args):
        super().__init__(args)
        tests = os.path.dirname(os.path.abspath(args.keytarget))
        self.manager_program = os.path.join(tests, "quendrel_session_manager")
        self.manager = None

    def env(self):
        env = super().env()
        if self.manager:
            env["SESSION_MANAGER"] = self.manager.address
        else:
            env.pop("SESSION_MANAGER", None)
        return env

    def close(self):
        if self.manager:
            self.manager.close()
        super().close()

    def joined(self):
        """The program on a fresh data folder in a new session, unlocked,
        with a recorded use that no save can write."""
        if self.manager:
            self.manager.close()
        self.manager = SessionManager(self.manager_program)
        main = self.fresh_start()
        self.manager.expect("REGISTERED")
        self.choose_by_search(main, SERVICE[0])
        if self.copied(main, 280) != SERVICE[4]:
            raise StepFailed("the service's password was not copied")
        self.file = os.path.join(self.data, "Prefs.txt")
        with open(self.file, "rb") as f:
            self.saved = f.read()
        _, self.hard = resource.prlimit(self.program.pid, resource.RLIMIT_FSIZE)
        resource.prlimit(self.program.pid, resource.RLIMIT_FSIZE, (len(self.saved) // 2, self.hard))
        return main

    def session_question(self):
        """The session ends; the program asks its user."""
        self.manager.send("shutdown")
        self.manager.expect("INTERACT_REQUEST")
        box = self.wait_box("the question at the session's end")
        self.shot("question-at-the-session-end")
        return box

    def quit_without_saving(self):
        self.key("Tab")
        self.key("space")  # the second choice
        wait_until("the question to go", lambda: not self.boxes(), 10)

    def step2_die_asks_nothing_again(self):
        """Quit Without Saving, then Die: the program ends, asked once."""
        self.joined()
        self.session_question()
        self.quit_without_saving()
        self.manager.expect("INTERACT_DONE cancel=0")
        self.manager.expect("SAVE_DONE success=1")
        self.alive("before the session manager's Die")
        self.manager.send("die")
        end = time.monotonic() + 20
        while self.program.poll() is None:
            if self.boxes():
                self.shot("asked-again-at-die")
                raise StepFailed("the program asked a second time at the session manager's Die")
            if time.monotonic() > end:
                raise StepFailed("the program did not end at the session manager's Die")
            time.sleep(0.1)
        self.wait_end("the end at Die")
        with open(self.file, "rb") as f:
            if f.read() != self.saved:
                raise StepFailed("the data file changed")
        self.no_temporaries()

    def step3_go_back_cancels(self):
        """Go Back cancels the session's end; a later quit saves."""
        main = self.joined()
        self.session_question()
        self.key("Return")  # Go Back
        self.manager.expect("INTERACT_DONE cancel=1")
        time.sleep(1.0)
        self.alive("after Go Back at the session's end")
        resource.prlimit(self.program.pid, resource.RLIMIT_FSIZE, (self.hard, self.hard))
        main = self.main_window(10)
        self.click(main, 200, 240)
        self.key("ctrl+q")
        self.wait_end("the end after Ctrl+Q")
        if self.uses(SERVICE[0]) != 1:
            raise StepFailed("the recorded use was not saved")

    def step4_cancelled_by_another(self):
        """Quit Without Saving, then cancelled: Ctrl+Q asks again."""
        main = self.joined()
        self.session_question()
        self.quit_without_saving()
        self.manager.expect("SAVE_DONE success=1")
        self.manager.send("cancel")
        time.sleep(1.0)
        self.alive("after the session's end was cancelled")
        main = self.main_window(10)
        self.click(main, 200, 240)
        self.key("ctrl+q")
        self.wait_box("the question after the cancelled session's end")
        self.shot("asked-again-after-the-cancel")
        self.key("Return")  # Go Back
        wait_until("the question to go", lambda: not self.boxes(), 10)
        resource.prlimit(self.program.pid, resource.RLIMIT_FSIZE, (self.hard, self.hard))
        self.click(main, 200, 240)
        self.key("ctrl+q")
        self.wait_end("the end after Ctrl+Q")
        if self.uses(SERVICE[0]) != 1:
            raise StepFailed("the recorded use was not saved")

    STEPS = [
        (1, quitroads.QuitRoadsRoad.step1_set_up),
        (2, step2_die_asks_nothing_again),
        (3, step3_go_back_cancels),
        (4, step4_cancelled_by_another),
    ]


if __name__ == "__main__":
    sys.exit(mainroad.main(SessionEndRoad, __doc__, "output-session"))
