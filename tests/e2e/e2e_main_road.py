#!/usr/bin/python3
"""End-to-end test of the main road, driving the real program from outside.

Starts a private Xvfb, the loopback central server (tests/peers/qns_server.py)
and the program binary with a fresh data folder, then works it like a person:
key strokes and clicks by xdotool at the controls' places relative to the
window found by its title, the clipboard read by xclip, and the separate key
target program (tests/peers/keytarget) receiving the timed paste. Every step
leaves a screenshot in the output folder.

Steps whose program part is not finished yet are listed in PENDING_STEPS with
the reason; they are skipped with that reason printed instead of failing.
"""
import argparse
import json
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import x11shot  # noqa: E402
from x11frames import Display  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
TOP = os.path.dirname(os.path.dirname(HERE))

# Step number -> why it cannot pass yet. Kept explicit so that a skipped
# step is always visible in the output.
PENDING_STEPS = {
}

MASTER_PASSWORD = "Secret-Pass1"
CASE_VARIANT = "secret-pass1"
WRONG_PASSWORD = "Wrong-Pass9"
CLUE_QUESTION = "First pet"
CLUE_ANSWER = "Rex"
SERVICES = [
    # name, category, subcategory, user name, password
    ("Bankline", "Finance", "", "jane.b", "Bk-7731xq"),
    ("Mailhost", "Work", "Email", "jane.m", "Ml-4402zr"),
]

# Designed content sizes (without the menu bar) of the windows driven here.
SETTINGS_CONTENT_H = 627
MAIN_CONTENT = (395, 275)
UNLOCK_SIZE = (262, 114)
PREFS_CONTENT = (541, 407)


class StepFailed(Exception):
    pass


class Win:
    def __init__(self, wid, x, y, w, h, content_h=None):
        self.id, self.x, self.y, self.w, self.h = wid, x, y, w, h
        # Controls are placed in the content area, below the menu bar.
        self.dy = h - content_h if content_h else 0

    def __repr__(self):
        return "Win(%s %d,%d %dx%d)" % (self.id, self.x, self.y, self.w, self.h)


def wait_until(what, fn, timeout=20.0, interval=0.1):
    end = time.monotonic() + timeout
    while True:
        value = fn()
        if value:
            return value
        if time.monotonic() > end:
            raise StepFailed("timed out waiting for " + what)
        time.sleep(interval)


class Road:
    # Further options of the loopback server, for a road's own subclass.
    server_args = ()
    # Each step after the first starts the program afresh, so a failed one
    # leaves the later ones to run (and to fail or pass on their own).
    independent_steps = False
    # Run in the program's process before it starts (subprocess's preexec_fn).
    program_preexec = None

    def __init__(self, args):
        self.args = args
        self.out = args.output
        os.makedirs(self.out, exist_ok=True)
        for name in os.listdir(self.out):
            if name.endswith(".png") or name.endswith(".txt"):
                os.remove(os.path.join(self.out, name))
        self.tmp = tempfile.mkdtemp(prefix="quendrel-e2e-")
        self.data = os.path.join(self.tmp, "data")
        self.runtime = os.path.join(self.tmp, "runtime")
        os.makedirs(self.data)
        os.makedirs(self.runtime, mode=0o700)
        self.server_dir = os.path.join(self.tmp, "server")
        os.makedirs(self.server_dir)
        self.cert = os.path.join(self.server_dir, "cert.pem")
        self.log = os.path.join(self.server_dir, "requests.jsonl")
        # The desktop's launcher, first on the program's PATH: it notes each
        # address it is handed, where a desktop would open a browser.
        self.opened = os.path.join(self.tmp, "opened.txt")
        launcher_dir = os.path.join(self.tmp, "bin")
        os.makedirs(launcher_dir)
        launcher = os.path.join(launcher_dir, "xdg-open")
        with open(launcher, "w") as f:
            f.write("#!/bin/sh\nprintf '%%s\\n' \"$1\" >> '%s'\n" % self.opened)
        os.chmod(launcher, 0o755)
        self.path = launcher_dir + os.pathsep + os.environ.get("PATH", "")
        self.xvfb = self.server = self.program = None
        self.program_out = None
        self.display = None
        self.port = None
        self.shots = 0

    # --- processes ---

    def start_xvfb(self):
        # Xvfb picks a free display itself (-displayfd), so roads that run at
        # the same time never share or steal one another's display.
        read_end, write_end = os.pipe()
        self.xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1280x1024x24",
                                      "-nolisten", "tcp", "-noreset"],
                                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, pass_fds=(write_end,))
        os.close(write_end)
        number = b""
        with os.fdopen(read_end, "rb") as pipe:
            while not number.endswith(b"\n"):
                chunk = pipe.read(1)
                if not chunk:
                    break
                number += chunk
        if not number.strip().isdigit():
            raise StepFailed("Xvfb did not start")
        self.display = ":%d" % int(number)

    def start_server(self):
        self.server = subprocess.Popen(
            ["/usr/bin/python3", os.path.join(TOP, "tests/peers/qns_server.py"), "--cert", self.cert,
             "--state", os.path.join(self.server_dir, "state"), "--log", self.log, "--idle-timeout", "0",
             *self.server_args],
            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        line = self.server.stdout.readline()
        m = re.match(r"PORT (\d+)", line)
        if not m:
            raise StepFailed("the loopback server did not start: %r" % line)
        self.port = int(m.group(1))

    def env(self):
        env = dict(os.environ)
        env.update(DISPLAY=self.display, QT_QPA_PLATFORM="xcb", QUENDREL_DATA_DIR=self.data,
                   QUENDREL_CA_FILE=self.cert, XDG_RUNTIME_DIR=self.runtime, PATH=self.path)
        return env

    def start_program(self, *argv):
        if self.program_out:
            self.program_out.close()
        self.program_out = open(os.path.join(self.out, "program-output.txt"), "a")
        self.program_out.write("--- start %s\n" % " ".join(argv))
        self.program_out.flush()
        self.program_out_start = self.program_out.tell()
        self.program = subprocess.Popen([self.args.binary, *argv], env=self.env(),
                                        stdout=self.program_out, stderr=subprocess.STDOUT,
                                        preexec_fn=self.program_preexec)

    def wait_program_exit(self, timeout=30):
        try:
            wait_until("the program to end", lambda: self.program.poll() is not None, timeout)
        except StepFailed:
            self.dump_stacks()
            raise
        self.program = None
        # What the program printed on its way out: no TLS state may outlive
        # the network plug-in.
        with open(self.program_out.name, encoding="utf-8", errors="replace") as f:
            f.seek(self.program_out_start)
            if "No TLS backend is available" in f.read():
                raise StepFailed("the program made TLS objects after its network plug-in was gone")

    def dump_stacks(self):
        """Where a program that does not end is waiting (when gdb is there)."""
        if not shutil.which("gdb") or not self.program:
            return
        path = os.path.join(self.out, "program-stacks.txt")
        with open(path, "w") as f:
            subprocess.run(["gdb", "-p", str(self.program.pid), "-batch", "-ex", "thread apply all bt"],
                           stdout=f, stderr=subprocess.STDOUT, timeout=60)
        print("  the program's stacks are in " + path)

    @staticmethod
    def stop(proc):
        if proc and proc.poll() is None:
            proc.send_signal(signal.SIGTERM)
            try:
                proc.wait(5)
            except subprocess.TimeoutExpired:
                proc.kill()
                proc.wait()

    def close(self):
        for proc in (self.program, self.server, self.xvfb):
            self.stop(proc)
        if self.program_out:
            self.program_out.close()
        shutil.rmtree(self.tmp, ignore_errors=True)

    # --- X11 ---

    def xdo(self, *args, check=True):
        r = subprocess.run(["xdotool", *[str(a) for a in args]], env=self.env(), capture_output=True,
                           text=True, timeout=20)
        if check and r.returncode != 0:
            raise StepFailed("xdotool %s: %s" % (" ".join(map(str, args)), r.stderr.strip()))
        return r.stdout

    def windows(self, title):
        """Visible windows whose whole title matches the pattern (Python's re)."""
        out = self.xdo("search", "--onlyvisible", "--name", ".*", check=False)
        found = []
        for wid in out.split():
            name = self.xdo("getwindowname", wid, check=False).rstrip("\n")
            if not re.fullmatch(title, name):
                continue
            geo = self.xdo("getwindowgeometry", "--shell", wid, check=False)
            vals = dict(line.split("=", 1) for line in geo.split() if "=" in line)
            if "WIDTH" in vals:
                w = Win(wid, int(vals["X"]), int(vals["Y"]), int(vals["WIDTH"]), int(vals["HEIGHT"]))
                w.title = name
                found.append(w)
        return found

    def find(self, title, size=None, content_h=None):
        for w in self.windows(title):
            if size is None or (w.w, w.h) == tuple(size):
                if content_h:
                    w.dy = w.h - content_h
                return w
        return None

    def wait_window(self, what, title, size=None, content_h=None, timeout=30):
        return wait_until(what, lambda: self.find(title, size, content_h), timeout)

    def wait_gone(self, what, title, size=None, timeout=20):
        wait_until(what + " to go", lambda: self.find(title, size) is None, timeout)

    def click(self, win, x, y, modifier=None):
        """Clicks at a place in the window's content area."""
        sx, sy = win.x + x, win.y + win.dy + y
        self.move_pointer(sx, sy)
        if modifier:
            self.xdo("keydown", modifier)
        self.xdo("click", "1")
        if modifier:
            self.xdo("keyup", modifier)
        time.sleep(0.25)

    def open_menu(self, main, x):
        """Clicks a menu's title in the main window's menu bar and waits until
        its menu is on the screen: keys sent before it opens go to the window
        under it, and on a loaded machine that can take more than a moment."""
        with Display(self.display) as dpy:
            before = set(dpy.popups())
            self.click(main, x, -main.dy // 2)
            wait_until("the menu at %d to open" % x, lambda: set(dpy.popups()) - before, timeout=10)

    def pointer(self):
        m = re.match(r"x:(-?\d+) y:(-?\d+)", self.xdo("getmouselocation"))
        return (int(m.group(1)), int(m.group(2))) if m else None

    def move_pointer(self, sx, sy):
        """Moves the pointer to a place on the screen and waits until it is
        there. (xdotool's own --sync waits for the pointer to move, and so for
        its whole time-out when it is there already.)"""
        self.xdo("mousemove", sx, sy)
        wait_until("the pointer at %d,%d" % (sx, sy), lambda: self.pointer() == (sx, sy), 5, 0.02)

    def type(self, text):
        self.xdo("type", "--delay", "40", "--", text)
        time.sleep(0.2)

    def key(self, *keys):
        self.xdo("key", "--delay", "60", *keys)
        time.sleep(0.2)

    def fill(self, win, x, y, text):
        """Clicks into a field, empties it and types the text."""
        self.click(win, x, y)
        self.key("ctrl+a", "BackSpace")
        self.type(text)

    def clipboard(self):
        try:
            r = subprocess.run(["xclip", "-selection", "clipboard", "-o"], env=self.env(),
                               capture_output=True, text=True, timeout=5)
        except subprocess.TimeoutExpired:
            return None
        return r.stdout if r.returncode == 0 else None

    def shot(self, name):
        self.shots += 1
        path = os.path.join(self.out, "%02d-%s.png" % (self.shots, name))
        try:
            x11shot.screenshot(self.display, path)
        except Exception as e:  # a missing picture must not hide the real outcome
            print("  (no screenshot: %s)" % e)
        return path

    # --- the server's log ---

    def requests(self):
        found = []
        if os.path.exists(self.log):
            with open(self.log) as f:
                for line in f:
                    try:
                        d = json.loads(line)
                    except ValueError:
                        continue
                    if d.get("kind") == "request":
                        found.append(d)
        return found

    def wait_request(self, command, status, after=0, timeout=30):
        def seen():
            for d in self.requests()[after:]:
                reply = d.get("reply") or {}
                if d.get("command") == command and reply.get("status") == status:
                    return d
            return None
        return wait_until("%s answered %s" % (command, status), seen, timeout)

    # --- the program's windows ---

    def main_window(self, timeout=30):
        return wait_until("the main window", self._main, timeout)

    def _main(self):
        for w in self.windows("Quendrel ?"):
            if w.w == MAIN_CONTENT[0] and w.h > MAIN_CONTENT[1]:
                w.dy = w.h - MAIN_CONTENT[1]
                return w
        return None

    def unlock_window(self, timeout=30):
        return self.wait_window("the unlock window", "Quendrel ?", UNLOCK_SIZE, timeout=timeout)

    def move_aside(self, title, wait=0.0):
        """Moves an extra window (e.g. Quick Start) away from the ones driven,
        waiting up to `wait` seconds for it to come up."""
        end = time.monotonic() + wait
        while True:
            found = self.windows(title)
            if found or time.monotonic() >= end:
                break
            time.sleep(0.2)
        for w in found:
            self.xdo("windowmove", w.id, 760, 600)
        time.sleep(0.3 if found else 0)

    def came_up(self, what, win):
        """Called with each window the road waits for before it uses it."""

    # --- the main road ---

    def step1_first_start(self):
        """Central-server settings: address, Connect, Register, Done."""
        self.first_start("Jane Tester", "QA", "jane@example.com")

    def first_start(self, user, organisation, email, status="NewRego"):
        """The first start on the central-server settings; the server answers
        the registration with `status` (it knows its users by the computer's
        login)."""
        before = len(self.requests())
        self.start_program()
        win = self.wait_window("the central-server settings window", "QN Server Connection",
                               content_h=SETTINGS_CONTENT_H)
        self.came_up("the central-server settings window", win)
        self.fill(win, 185, 60, "127.0.0.1:%d" % self.port)
        self.click(win, 314, 59)  # Connect
        self.wait_request("QNServerValidate", "ValidateSuccess", after=before)
        self.fill(win, 270, 374, user)
        self.fill(win, 270, 404, organisation)
        self.fill(win, 270, 433, email)
        self.shot("settings-filled")
        self.click(win, 314, 489)  # Register
        login = self.wait_request("QNUserLogin", status, after=before)
        if login["values"].get("QNUserName") != user:
            raise StepFailed("the registration sent %r" % login["values"])
        time.sleep(1.0)
        self.shot("settings-registered")
        self.click(win, 314, 594)  # Done
        self.wait_gone("the settings window", "QN Server Connection")

    def step2_master_password(self):
        """Master-password editor: the password and one recovery clue, Save."""
        win = self.wait_window("the master-password editor", "Master Password Preferences")
        self.came_up("the master-password editor", win)
        self.fill(win, 112, 46, MASTER_PASSWORD)
        self.fill(win, 199, 200, CLUE_QUESTION)
        self.fill(win, 439, 200, CLUE_ANSWER)
        self.click(win, 94, 311)  # Add Clue
        self.shot("master-password-filled")
        self.click(win, 480, 373)  # Save
        self.wait_gone("the master-password editor", "Master Password Preferences")
        wait_until("the data file", lambda: os.path.exists(os.path.join(self.data, "Prefs.txt")), 10)

    def add_service(self, main, name, category, subcategory, user, password):
        self.click(main, 24, 192)  # Add
        ed = self.wait_window("the service editor", "Add Service", timeout=10)
        self.fill(ed, 241, 25, name)
        self.fill(ed, 232, 59, category)
        if subcategory:
            self.fill(ed, 241, 89, subcategory)
        self.fill(ed, 241, 153, user)
        self.fill(ed, 211, 187, password)
        self.shot("editor-" + name)
        self.click(ed, 392, 309)  # Save
        self.wait_gone("the service editor", "Add Service", timeout=10)

    def choose_by_search(self, main, name):
        """Types the first letters into the search field."""
        self.fill(main, 178, 16, name[:4])
        time.sleep(0.5)

    def copied(self, main, button_x):
        """Shift+click on a transfer button copies to the clipboard."""
        self.click(main, button_x, 42, modifier="shift")
        return wait_until("the clipboard", self.clipboard, 5)

    def chosen_user(self, main):
        return self.copied(main, 251)

    def step3_services(self):
        """Two services in the editor; choose one by category and by search."""
        main = self.main_window()
        self.move_aside("Quick Start", wait=5)
        self.shot("main-window-empty")
        for name, category, sub, user, password in SERVICES:
            self.add_service(main, name, category, sub, user, password)
        self.shot("main-window-two-services")
        # By category: the category pop-up, the first letter of the category,
        # Return; the service then shown is the only one in it.
        self.click(main, 63, 16)
        time.sleep(0.5)
        self.key("W", "Return")
        time.sleep(0.5)
        self.shot("category-work")
        user = self.chosen_user(main)
        if user != SERVICES[1][3]:
            raise StepFailed("category Work shows user %r" % user)
        self.click(main, 63, 16)
        time.sleep(0.5)
        self.key("A", "Return")  # back to All
        time.sleep(0.5)
        self.choose_by_search(main, SERVICES[0][0])
        self.shot("search-bank")
        user = self.chosen_user(main)
        if user != SERVICES[0][3]:
            raise StepFailed("the search shows user %r" % user)

    def step4_copy_and_paste(self):
        """Password to the clipboard; timed paste into the key target."""
        main = self.main_window()
        password = self.copied(main, 280)
        if password != SERVICES[0][4]:
            raise StepFailed("the clipboard holds %r" % password)
        received = os.path.join(self.tmp, "received.txt")
        self.click(main, 251, 42)  # user name button: timed paste
        target = subprocess.Popen([self.args.keytarget, received, "--keep-second-field"], env=self.env(),
                                  stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            def lines():
                try:
                    with open(received) as f:
                        return f.read().splitlines()
                except OSError:
                    return []
            want = ["1:" + SERVICES[0][3], "2:" + SERVICES[0][4], "RETURN 2"]
            try:
                wait_until("the pasted text", lambda: all(w in lines() for w in want), 20)
            finally:
                self.shot("keytarget")
                print("  key target received: %r" % lines())
        finally:
            self.stop(target)

    def unlock(self, password):
        win = self.unlock_window()
        self.fill(win, 197, 37, password)
        self.key("Return")
        time.sleep(1.0)

    def refused(self, password):
        self.unlock(password)
        time.sleep(1.0)
        if self._main() is not None or self.find("Quendrel ?", UNLOCK_SIZE) is None:
            raise StepFailed("the password %r unlocked" % password)

    def step5_lock(self):
        """Lock by the button; wrong and case-variant passwords refused."""
        main = self.main_window()
        self.click(main, 333, 42)  # Lock
        self.unlock_window(10)
        wait_until("the main window to hide", lambda: self._main() is None, 10)
        self.shot("locked")
        self.refused(WRONG_PASSWORD)
        self.shot("wrong-password")
        self.refused(CASE_VARIANT)
        self.unlock(MASTER_PASSWORD)
        self.main_window(10)
        self.shot("unlocked")

    def open_preferences(self, main):
        """Edit > Preferences... from the main window's menu bar."""
        self.open_menu(main, 57)  # the Edit menu's title
        self.key("Up", "Return")  # its last item
        return self.wait_window("the preferences window", "Preferences", timeout=10)

    def set_auto_lock(self, main, seconds):
        prefs = self.open_preferences(main)
        prefs.dy = prefs.h - PREFS_CONTENT[1]
        self.fill(prefs, 325, 57, str(seconds))  # the auto-lock seconds
        self.shot("preferences-auto-lock-%d" % seconds)
        self.click(prefs, 467, 374)  # Close
        self.wait_gone("the preferences window", "Preferences")

    def step5b_idle_lock(self):
        """Lock by idle time with a short auto-lock time."""
        main = self.main_window()
        self.set_auto_lock(main, 20)
        # Back in the main window, its activation starts the countdown.
        self.click(main, 200, 240)
        t0 = time.monotonic()
        self.unlock_window(45)
        wait_until("the main window to hide", lambda: self._main() is None, 10)
        idle = time.monotonic() - t0
        print("  locked after %.1f s idle" % idle)
        if idle < 15:
            raise StepFailed("locked after %.1f s, before the auto-lock time" % idle)
        self.shot("idle-locked")
        self.unlock(MASTER_PASSWORD)
        main = self.main_window(10)
        # No idle lock for the rest of the road.
        self.set_auto_lock(main, 0)

    def step6_floater(self):
        """To the floater and back."""
        main = self.main_window()
        self.click(main, 362, 42)  # Expand: to the floater
        floater = wait_until("the floater", lambda: next(
            (w for w in self.windows("Quendrel ?") if w.w == MAIN_CONTENT[0] and w.h < 120), None), 10)
        floater.dy = max(0, floater.h - 60)
        print("  floater: %r" % floater)
        self.shot("floater")
        self.click(floater, 362, 42)  # Expand: back
        self.main_window(10)
        self.shot("back-from-floater")

    def step6b_quit(self):
        """Quit; the clipboard no longer holds the password."""
        main = self.main_window()
        password = self.copied(main, 280)
        if password != SERVICES[0][4]:
            raise StepFailed("the clipboard holds %r before quitting" % password)
        self.click(main, 200, 240)
        self.key("ctrl+q")
        self.wait_program_exit()
        left = self.clipboard()
        if left and SERVICES[0][4] in left:
            raise StepFailed("the clipboard still holds the password after quitting")

    def step7_restart(self):
        """Second start: revalidation with the server, unlock, both services."""
        before = len(self.requests())
        self.start_program()
        self.unlock_window(30)
        self.shot("second-start")
        self.wait_request("QNServerValidate", "ValidateSuccess", after=before)
        self.unlock(MASTER_PASSWORD)
        main = self.main_window(10)
        self.move_aside("Quick Start", wait=2)
        for name, _, _, user, password in SERVICES:
            self.choose_by_search(main, name)
            if self.chosen_user(main) != user:
                raise StepFailed("service %s lost its user name" % name)
            if self.copied(main, 280) != password:
                raise StepFailed("service %s lost its password" % name)
        self.shot("services-after-restart")
        self.click(main, 200, 240)
        self.key("ctrl+q")
        self.wait_program_exit()

    def step8_damaged_file(self):
        """A damaged copy of the data file: the program says so and keeps it."""
        with open(os.path.join(self.data, "Prefs.txt"), "rb") as f:
            good = bytearray(f.read())
        middle = len(good) // 2
        for i in range(middle, min(middle + 16, len(good))):
            good[i] = ord("#") if good[i] != ord("#") else ord("*")
        damaged = os.path.join(self.tmp, "Damaged Prefs.txt")
        with open(damaged, "wb") as f:
            f.write(good)
        with open(os.path.join(self.data, "Prefs.txt"), "rb") as f:
            original = f.read()
        self.start_program(damaged)

        def message():
            # A message box of the program: titled by it, not one of its
            # main, floater or unlock windows, nor the splash.
            for w in self.windows("Quendrel ?"):
                if (w.w, w.h) != UNLOCK_SIZE and w.w != MAIN_CONTENT[0]:
                    return w, w.title
            return None
        try:
            msg, name = wait_until("a message about the damaged file", message, 30)
        except StepFailed:
            for w in self.windows(".*"):
                print("  window %r: %r" % (w.title, w))
            raise
        self.shot("damaged-file-message")
        print("  message window %r: %r" % (name, msg))
        self.key("Return")  # OK
        self.wait_program_exit()
        with open(damaged, "rb") as f:
            if f.read() != bytes(good):
                raise StepFailed("the damaged file was changed")
        with open(os.path.join(self.data, "Prefs.txt"), "rb") as f:
            if f.read() != original:
                raise StepFailed("the data file was changed")

    STEPS = [
        ("1", step1_first_start), ("2", step2_master_password), ("3", step3_services),
        ("4", step4_copy_and_paste), ("5", step5_lock), ("5b", step5b_idle_lock),
        ("6", step6_floater),
        ("6b", step6b_quit), ("7", step7_restart), ("8", step8_damaged_file),
    ]

    def run(self):
        self.start_xvfb()
        self.start_server()
        failed = []
        for number, step in self.STEPS:
            title = step.__doc__.strip().splitlines()[0]
            if number in PENDING_STEPS:
                print("SKIP step %s (%s): %s" % (number, title, PENDING_STEPS[number]))
                continue
            print("step %s: %s" % (number, title))
            t0 = time.monotonic()
            try:
                step(self)
            except (StepFailed, subprocess.TimeoutExpired) as e:
                self.shot("step%s-failed" % number)
                print("FAIL step %s: %s" % (number, e))
                failed.append(number)
                if not self.independent_steps or number == self.STEPS[0][0]:
                    break
                self.stop(self.program)
                self.program = None
                continue
            self.shot("step%s-done" % number)
            print("  passed in %.1f s" % (time.monotonic() - t0))
        if failed:
            print("FAILED steps: %s" % " ".join(map(str, failed)))
            print("Screenshots and the program's output are in " + self.out)
            return 1
        print("main road passed (%d steps pending)" % len(PENDING_STEPS))
        return 0


def main(road_class=None, description=__doc__, output="output"):
    """Runs a road (this one, or another test's subclass) with the options
    every end-to-end test takes."""
    p = argparse.ArgumentParser(description=description.splitlines()[0])
    p.add_argument("--binary", required=True, help="the quendrel program")
    p.add_argument("--keytarget", required=True, help="the key target program")
    p.add_argument("--output", default=os.path.join(HERE, output), help="screenshots and logs")
    args = p.parse_args()
    road = (road_class or Road)(args)
    try:
        return road.run()
    finally:
        road.close()


if __name__ == "__main__":
    sys.exit(main())
