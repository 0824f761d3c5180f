#!/usr/bin/python3
"""Window frames under a real window manager (Openbox on a private Xvfb).

Starts the program for the first time as the main road does and reads, for
each window a new user meets (the central-server settings window, the
master-password editor, the main window, the About box, then at a second
start the activity monitor and the unlock window), the frame the window manager drew: the frame, title bar included, lies
on the screen's work area; only the main window shows the menu bar; the
settings window has no minimise or maximise button; the About box has a
border and no title bar.
"""
import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import e2e_main_road as mainroad  # noqa: E402
from e2e_main_road import StepFailed, wait_until  # noqa: E402
from x11frames import Display  # noqa: E402

# Content sizes: a window whose client is larger shows a menu bar.
SETTINGS_CONTENT = (411, mainroad.SETTINGS_CONTENT_H)
EDITOR_CONTENT = (550, 439)
ABOUT_CONTENT = (497, 358)
MONITOR_CONTENT = (774, 335)
MAXIMISE = {"_NET_WM_ACTION_MAXIMIZE_HORZ", "_NET_WM_ACTION_MAXIMIZE_VERT"}
# The Motif hints' flag for functions, and the minimise and maximise ones.
MOTIF_FUNCTIONS = 1
MOTIF_MINIMISE_MAXIMISE = (1 << 3) | (1 << 4)


class FramesRoad(mainroad.Road):
    def __init__(self, args):
        super().__init__(args)
        self.wm = None
        self.checked = []

    def start_wm(self):
        self.wm = subprocess.Popen(["openbox", "--sm-disable"], env=self.env(), stdout=subprocess.DEVNULL,
                                   stderr=subprocess.DEVNULL)
        with Display(self.display) as d:
            wait_until("Openbox", lambda: d.wm_running() and d.work_area(), 15)

    def close(self):
        self.stop(self.wm)
        super().close()

    def windows(self, title):
        # The client's true place: xdotool adds the frame's offset once more.
        found = super().windows(title)
        with Display(self.display) as d:
            for w in found:
                w.x, w.y, w.w, w.h = d.client(int(w.id))
        return found

    def check(self, what, win, content=None, title_bar=True, no_resize_buttons=False):
        """The window's frame lies on the work area, as the kind asks."""
        time.sleep(0.5)  # placement and the frame settle after mapping
        with Display(self.display) as d:
            wid = int(win.id)
            extents = wait_until("the frame of " + what, lambda: d.frame_extents(wid), 10)
            x, y, w, h = d.frame(wid)
            client = d.client(wid)
            ax, ay, aw, ah = d.work_area()
            actions = d.allowed_actions(wid)
            motif = d.motif_hints(wid)
        left, right, top, bottom = extents
        print("  %s: frame %d,%d %dx%d, borders l%d r%d t%d b%d, client %dx%d" %
              (what, x, y, w, h, left, right, top, bottom, client[2], client[3]))
        if x < ax or y < ay or x + w > ax + aw or y + h > ay + ah:
            raise StepFailed("%s's frame %d,%d %dx%d is not on the work area %d,%d %dx%d" %
                             (what, x, y, w, h, ax, ay, aw, ah))
        if title_bar and top <= bottom:
            raise StepFailed("%s has no title bar (frame top %d)" % (what, top))
        if not title_bar:
            if top > bottom + 2:
                raise StepFailed("%s has a title bar (frame top %d)" % (what, top))
            if min(left, right, top, bottom) <= 0:
                raise StepFailed("%s has no border" % what)
        if content and tuple(client[2:]) != tuple(content):
            raise StepFailed("%s's client is %dx%d, its content %dx%d: a menu bar?" %
                             (what, client[2], client[3], content[0], content[1]))
        if no_resize_buttons:
            # Openbox keeps a minimise button whatever a window asks; what
            # the window asks for is checked, and that it cannot be maximised.
            if MAXIMISE & actions:
                raise StepFailed("%s can be maximised: %s" % (what, sorted(actions)))
            if not motif or not motif[0] & MOTIF_FUNCTIONS or motif[1] & MOTIF_MINIMISE_MAXIMISE:
                raise StepFailed("%s asks for minimise or maximise: Motif hints %r" % (what, motif))
        self.checked.append(what)

    def came_up(self, what, win):
        if what == "the central-server settings window":
            self.check(what, win, SETTINGS_CONTENT, no_resize_buttons=True)
        elif what == "the master-password editor":
            self.check(what, win, EDITOR_CONTENT)

    def open_last_item(self, main, *menu_keys):
        """Opens the Edit menu, moves to another menu by keys and picks its
        last item."""
        self.open_menu(main, 57)
        self.key(*menu_keys, "Up", "Return")

    def run_frames(self):
        self.step1_first_start()
        self.step2_master_password()
        main = self.main_window()
        self.move_aside("Quick Start", wait=5)
        main = self.main_window()
        if main.dy <= 0:
            raise StepFailed("the main window shows no menu bar")
        self.check("the main window", main)
        self.shot("frames-main")

        # Left twice from Edit: the last menu, Help, whose last item is About.
        self.open_last_item(main, "Left", "Left")
        about = self.wait_window("the About box", "About Quendrel", timeout=10)
        self.check("the About box", about, ABOUT_CONTENT, title_bar=False)
        self.shot("frames-about")
        self.click(about, 441, 334)  # Close
        self.wait_gone("the About box", "About Quendrel")

        main = self.main_window()
        self.click(main, 200, 240)
        self.key("ctrl+q")
        self.wait_program_exit()

        # Started with Ctrl and Shift held, the program shows its activity
        # monitor, then the unlock window.
        self.xdo("keydown", "ctrl+shift")
        try:
            self.start_program()
            monitor = self.wait_window("the activity monitor", "Activity Monitor", timeout=30)
        finally:
            self.xdo("keyup", "ctrl+shift")
        self.check("the activity monitor", monitor, MONITOR_CONTENT)
        self.shot("frames-monitor")
        unlock = self.unlock_window()
        self.check("the unlock window", unlock, mainroad.UNLOCK_SIZE)
        self.key("ctrl+q")
        self.wait_program_exit()

    def run(self):
        self.start_xvfb()
        self.start_wm()
        self.start_server()
        try:
            self.run_frames()
        except (StepFailed, subprocess.TimeoutExpired) as e:
            self.shot("frames-failed")
            print("FAIL: %s" % e)
            print("Screenshots and the program's output are in " + self.out)
            return 1
        print("window frames passed: %s" % ", ".join(self.checked))
        return 0


if __name__ == "__main__":
    sys.exit(mainroad.main(FramesRoad, __doc__, "output-frames"))
