#!/usr/bin/python3
"""End-to-end test of the second road: two installations of one user.

Two real program processes, each with its own data folder and runtime folder,
share one private Xvfb and the loopback central server. The first is set up
as on the main road and the second registers the same user; a service added
in the first reaches the second after "QNServer > Sync To Server Now" in
each, and both programs show it again after a restart; an edit and a deletion
in the second reach the first the same way. A download of the second whose
answer comes while the change report of a bookmark import is left open past
the request's time-out merges once and uploads once. A download that falls
due while the validate of the first installation's unlock is out waits in
the queue; "Get Latest News..." meanwhile is refused with a message and
sends nothing, and once the validate is answered the download runs and
brings the second's edit. Every step leaves a screenshot in the output
folder.

Later steps of the second road (imports, the organiser, exports, news) add
their methods and their rows to STEPS; each step works on the installation
it names with self.use(...).
"""
import http.client
import json
import os
import re
import shutil
import ssl
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import e2e_main_road as mainroad  # noqa: E402
import e2e_second_road as secondroad  # noqa: E402
from e2e_main_road import StepFailed, wait_until  # noqa: E402

# The service the first installation adds, which the second must receive.
TRAVELLER = ("Travelhub", "Travel", "", "jane.t", "Tr-5519kw")
# The traveller as the second installation edits it.
EDITED = TRAVELLER[:4] + ("Tr-8830ed",)
# ... and edits again before the first installation locks.
EDITED_AGAIN = TRAVELLER[:4] + ("Tr-3141lk",)
# The QNServer menu's title in the main window's menu bar, and the place of
# "Sync To Server Now" among its three items (counted from the last).
QNSERVER_MENU_X = 110
SYNC_NOW_FROM_LAST = 2
# A synchronisation waits for the scheduler's minute step (up to a minute,
# after a revalidation that can take another) and the queue step after it.
SYNC_TIMEOUT = 200
# The title of the news window Help > Get Latest News... opens.
NEWS_TITLE = re.escape("Security News / Policy")
# The second installation's time-out of a request that gets no answer, set
# through the program's setting for it (the program's own is two minutes).
B_REQUEST_TIMEOUT_S = 20
# A bookmark file the second installation imports while its download waits.
BOOKMARKS = """<!DOCTYPE NETSCAPE-Bookmark-file-1>
<TITLE>Bookmarks</TITLE>
<DL><p>
    <DT><A HREF="https://forum.example/" ADD_DATE="1700000000">Forum</A>
</DL>
"""


class Installation:
    def __init__(self, name, tmp):
        self.name = name
        self.data = os.path.join(tmp, "data-" + name)
        self.runtime = os.path.join(tmp, "runtime-" + name)
        os.makedirs(self.data)
        os.makedirs(self.runtime, mode=0o700)
        self.program = None
        self.output = None
        self.output_start = 0


class TwoInstallationsRoad(mainroad.Road):
    def __init__(self, args):
        super().__init__(args)
        self.installs = {n: Installation(n, self.tmp) for n in ("A", "B")}
        self.current = None
        # The main window of each installation goes to its own half of the
        # screen, so clicks never land on the other program.
        self.main_x = {"A": 20, "B": 660}

    # --- which installation the helpers drive ---

    def use(self, name):
        """Points the main road's helpers (env, program, windows) at one
        installation; the other keeps running untouched."""
        if self.current:
            inst = self.installs[self.current]
            inst.program, inst.output, inst.output_start = (self.program, self.program_out,
                                                            getattr(self, "program_out_start", 0))
        inst = self.installs[name]
        self.current = name
        self.data, self.runtime = inst.data, inst.runtime
        self.program, self.program_out, self.program_out_start = inst.program, inst.output, inst.output_start

    def env(self):
        env = super().env()
        if self.current == "B":
            env["QUENDREL_SETTING_REQUEST_TIMEOUT_MS"] = str(B_REQUEST_TIMEOUT_S * 1000)
        return env

    def start_program(self, *argv):
        # Each installation keeps its own output file.
        path = os.path.join(self.out, "program-output-%s.txt" % self.current)
        if self.program_out:
            self.program_out.close()
        self.program_out = open(path, "a")
        self.program_out.write("--- start %s\n" % " ".join(argv))
        self.program_out.flush()
        self.program_out_start = self.program_out.tell()
        self.program = subprocess.Popen([self.args.binary, *argv], env=self.env(),
                                        stdout=self.program_out, stderr=subprocess.STDOUT)

    def windows(self, title):
        """Only the windows of the installation in use."""
        found = super().windows(title)
        if not self.program:
            return []
        pid = str(self.program.pid)
        return [w for w in found if self.xdo("getwindowpid", w.id, check=False).strip() == pid]

    def close(self):
        # The server's log stays beside the screenshots.
        if os.path.exists(self.log):
            shutil.copyfile(self.log, os.path.join(self.out, "server-requests.jsonl"))
        self.use("A" if self.current == "B" else "B")
        self.stop(self.program)
        self.use("A" if self.current == "B" else "B")
        super().close()

    # --- helpers ---

    # File > Import... as the imports' road drives it.
    visible_ids = secondroad.SecondRoad.visible_ids
    new_window = secondroad.SecondRoad.new_window
    focus = secondroad.SecondRoad.focus
    choose_file = secondroad.SecondRoad.choose_file
    pick_row = secondroad.SecondRoad.pick_row
    open_transfer = secondroad.SecondRoad.open_transfer
    transfer = secondroad.SecondRoad.transfer

    def main_window(self, timeout=30):
        main = super().main_window(timeout)
        want = self.main_x[self.current]
        if main.x != want:
            self.xdo("windowmove", main.id, want, main.y)
            wait_until("the main window moved", lambda: self._main() and self._main().x == want, 5)
            main = self._main()
        # Two programs share the display and no window manager hands the
        # keyboard over: the one driven now takes the input focus, so key
        # strokes (a menu's arrow keys, the search field) reach it.
        self.xdo("windowfocus", "--sync", main.id)
        return main

    def shot(self, name):
        return super().shot("%s-%s" % (self.current, name))

    def sync_now(self, main):
        """QNServer > Sync To Server Now, by a click on the menu's title and
        the arrow keys."""
        self.open_menu(main, QNSERVER_MENU_X)
        self.key(*(["Up"] * SYNC_NOW_FROM_LAST), "Return")

    def wait_sync(self, after, what):
        """The download of this synchronisation and the upload it queues."""
        read = self.wait_request("QNReadData", "ReadSuccess", after=after, timeout=SYNC_TIMEOUT)
        write = self.wait_request("QNWriteData", "WriteSuccess", after=after, timeout=60)
        print("  %s: download request %d, upload request %d" % (what, read["n"], write["n"]))
        return write

    def shows(self, main, service):
        """The service, chosen by search among all categories, shows its
        user name and password."""
        name, _, _, user, password = service
        self.click(main, 63, 16)  # the category pop-up: All
        time.sleep(0.5)
        self.key("A", "Return")
        time.sleep(0.5)
        self.choose_by_search(main, name)
        return self.chosen_user(main) == user and self.copied(main, 280) == password

    def quit(self):
        main = self.main_window()
        self.click(main, 200, 240)
        self.key("ctrl+q")
        self.wait_program_exit()

    # --- the road ---

    def step1_first_installation(self):
        """A: first start, registration, master password, one service."""
        self.use("A")
        self.step1_first_start()
        self.step2_master_password()
        main = self.main_window()
        self.move_aside("Quick Start", wait=5)
        self.add_service(main, *mainroad.SERVICES[0])
        self.shot("one-service")

    def step2_second_installation(self):
        """B: first start of the same user with its own empty data folder."""
        self.use("B")
        self.step1_first_start_known_user()
        self.step2_master_password()
        self.main_window()
        self.move_aside("Quick Start", wait=5)
        self.shot("empty")

    def step1_first_start_known_user(self):
        before = len(self.requests())
        self.start_program()
        win = self.wait_window("the central-server settings window", "QN Server Connection",
                               content_h=mainroad.SETTINGS_CONTENT_H)
        self.fill(win, 185, 60, "127.0.0.1:%d" % self.port)
        self.click(win, 314, 59)  # Connect
        self.wait_request("QNServerValidate", "ValidateSuccess", after=before)
        self.fill(win, 270, 374, "Jane Tester")
        self.click(win, 314, 489)  # Register
        self.wait_request("QNUserLogin", "UpdatedRego", after=before)
        # No data file here: the server's copy is asked for; it has none yet.
        self.wait_request("QNReadData", "ReadSuccess", after=before)
        time.sleep(1.0)
        self.shot("settings-registered")
        self.click(win, 314, 594)  # Done
        self.wait_gone("the settings window", "QN Server Connection")

    def step3_add_and_sync(self):
        """A: a new service, then Sync To Server Now uploads it."""
        self.use("A")
        main = self.main_window()
        self.add_service(main, *TRAVELLER)
        before = len(self.requests())
        self.sync_now(main)
        self.shot("sync-now")
        self.wait_sync(before, "A")

    def step4_sync_receives(self):
        """B: Sync To Server Now brings the service in."""
        self.use("B")
        main = self.main_window()
        before = len(self.requests())
        self.sync_now(main)
        self.wait_sync(before, "B")
        self.shot("synchronised")
        for service in (mainroad.SERVICES[0], TRAVELLER):
            if not self.shows(main, service):
                raise StepFailed("B does not show %s after its sync" % service[0])
        self.shot("shows-both")

    def step4b_edit_and_delete(self):
        """B: an edit and a deletion, synchronised; A receives both."""
        self.use("B")
        main = self.main_window()
        self.edit_password(main, TRAVELLER, EDITED[4])
        gone = mainroad.SERVICES[0]
        if not self.shows(main, gone):
            raise StepFailed("B does not show %s before its deletion" % gone[0])
        self.click(main, 121, 192)  # Remove
        ask = self.wait_window("the removal question", "Remove Service Confirmation", timeout=10)
        self.click(ask, 81, 82)  # Yes
        self.wait_gone("the removal question", "Remove Service Confirmation")
        before = len(self.requests())
        self.sync_now(main)
        self.wait_sync(before, "B")
        self.use("A")
        main = self.main_window()
        before = len(self.requests())
        self.sync_now(main)
        self.wait_sync(before, "A")
        self.shot("edit-and-deletion-received")
        if not self.shows(main, EDITED):
            raise StepFailed("A does not show the edit of %s" % TRAVELLER[0])
        if self.shows(main, gone):
            raise StepFailed("A still shows %s after B deleted it" % gone[0])

    def edit_password(self, main, service, password):
        """Edits the chosen service's password in the service editor."""
        if not self.shows(main, service):
            raise StepFailed("%s does not show %s before its edit" % (self.current, service[0]))
        self.click(main, 65, 192)  # Edit
        ed = self.wait_window("the service editor", "Edit Service", timeout=10)
        self.fill(ed, 211, 187, password)
        self.shot("edit-" + service[0])
        self.click(ed, 392, 309)  # Update
        self.wait_gone("the service editor", "Edit Service", timeout=10)

    def control(self, doc=None):
        """The loopback server's run-time switches (POST /control), or its
        state without a document."""
        ctx = ssl.create_default_context(cafile=self.cert)
        conn = http.client.HTTPSConnection("127.0.0.1", self.port, timeout=10, context=ctx)
        try:
            if doc is None:
                conn.request("GET", "/control")
            else:
                conn.request("POST", "/control", json.dumps(doc), {"Content-Type": "application/json"})
            resp = conn.getresponse()
            state = json.loads(resp.read())
        finally:
            conn.close()
        if resp.status != 200:
            raise StepFailed("the loopback server refused %r: %r" % (doc, state))
        return state

    def step4b2_download_answered_behind_a_report(self):
        """B: a download answered behind an open change report counts once.

        A locks first, so only B talks to the server. B edits the service
        and synchronises; the loopback server holds back the download's
        answer until a bookmark import's change report is open, and the
        report stays open past the request's time-out. The answer is taken
        in once, and the one upload follows."""
        self.use("A")
        main = self.main_window()
        self.click(main, 333, 42)  # Lock
        win = self.unlock_window(10)
        wait_until("A's main window to hide", lambda: self._main() is None, 10)
        # A's unlock window goes to the lower left, away from B's windows.
        self.xdo("windowmove", win.id, 20, 700)
        self.shot("locked")

        self.use("B")
        main = self.main_window()
        self.edit_password(main, EDITED, EDITED_AGAIN[4])
        self.control({"command": "QNReadData", "hold": True, "count": 1})
        before = len(self.requests())
        self.sync_now(main)
        wait_until("B's download to reach the server", lambda: self.control()["held"] == 1, SYNC_TIMEOUT)
        sent = time.monotonic()
        self.b_sync_from = before
        path = os.path.join(self.tmp, "bookmarks.html")
        with open(path, "w", encoding="utf-8") as f:
            f.write(BOOKMARKS)
        self.transfer(False, secondroad.IMPORT_ROWS["bookmarks"], path)
        report = self.wait_window("the change report", secondroad.REPORT_TITLE, timeout=30)
        opened = time.monotonic() - sent
        print("  the report opened %.1f s after the download went out" % opened)
        if opened > B_REQUEST_TIMEOUT_S - 3:
            raise StepFailed("the report opened %.1f s after the download, too near its time-out" % opened)
        self.control({"release": True})
        self.shot("report-open-while-answered")
        time.sleep(max(0.0, sent + B_REQUEST_TIMEOUT_S + 3 - time.monotonic()))
        self.click(report, 498, 256)  # Close
        self.wait_gone("the change report", secondroad.REPORT_TITLE)
        self.wait_request("QNWriteData", "WriteSuccess", after=before, timeout=60)
        sent_by_b = [r.get("command") for r in self.requests()[before:]]
        if sent_by_b != ["QNReadData", "QNWriteData"]:
            raise StepFailed("B's sync sent %r, not one download and one upload" % sent_by_b)
        if not self.shows(main, EDITED_AGAIN):
            raise StepFailed("B lost its edit of %s in its sync" % TRAVELLER[0])

    def step4c_download_behind_the_unlock(self):
        """A: a download due while the unlock's validate is out waits for it.

        The loopback server holds back the validate A's unlock sends (A
        locked in the step before), and A's Sync To Server Now makes its
        download fall due at the next minute step, where it waits in the
        queue behind that request. Help > Get Latest News... meanwhile sends
        nothing and says the server is busy: once the held validate is
        answered, the download that waited runs and brings B's edit, with
        the upload behind it. B sent nothing more after its one download and
        upload."""
        self.use("A")
        win = self.unlock_window(10)
        # A's unlock window takes the keyboard.
        self.xdo("windowfocus", "--sync", win.id)
        self.control({"command": "QNServerValidate", "hold": True, "count": 1})
        before = len(self.requests())
        self.unlock(mainroad.MASTER_PASSWORD)
        main = self.main_window(10)
        wait_until("A's validate to reach the server", lambda: self.control()["held"] == 1, 20)
        # The server logs a request as it reads it, before holding its reply.
        self.wait_request("QNServerValidate", "ValidateSuccess", after=before)
        held = len(self.requests())
        self.sync_now(main)
        # The minute step after Sync To Server Now queues the download while
        # the validate is still out (it times out after two minutes).
        time.sleep(70)
        if self.requests()[held:]:
            raise StepFailed("%s went out while A's validate was held"
                             % [r.get("command") for r in self.requests()[held:]])
        sent = [r.get("command") for r in self.requests()[self.b_sync_from:]]
        if sent != ["QNReadData", "QNWriteData", "QNServerValidate"]:
            raise StepFailed("since B's sync the server had %r, not B's download and upload and A's validate"
                             % sent)

        main = self.main_window()
        shown = self.visible_ids()
        self.open_menu(main, QNSERVER_MENU_X)
        self.key("Right", "Home", "Return")  # Help > Get Latest News...
        news = self.wait_window("the news window", NEWS_TITLE, timeout=20)
        # The validate is still out: the program says the server is busy.
        box = self.new_window("the busy message", shown | {news.id})
        self.shot("news-while-the-download-waits")
        self.focus(box)
        self.key("Return")
        self.wait_gone("the busy message", re.escape(box.title), (box.w, box.h))
        self.click(news, 646, 471)  # Close
        self.wait_gone("the news window", NEWS_TITLE)
        if self.requests()[held:]:
            raise StepFailed("A sent %s for the news while its validate was out"
                             % [r.get("command") for r in self.requests()[held:]])
        # The held validate is answered: the download runs next.
        self.control({"release": True})
        # The next queue steps run the download that waited, then the upload.
        read = self.wait_request("QNReadData", "ReadSuccess", after=held, timeout=60)
        write = self.wait_request("QNWriteData", "WriteSuccess", after=held, timeout=60)
        if write["n"] < read["n"]:
            raise StepFailed("A's upload went before its download")
        self.shot("synchronised-after-the-news")
        if not self.shows(main, EDITED_AGAIN):
            raise StepFailed("A does not show B's edit of %s after its sync" % TRAVELLER[0])

    def step5_restart_both(self):
        """Both quit and start again: each holds the edited service only."""
        for name in ("A", "B"):
            self.use(name)
            self.quit()
        for name in ("A", "B"):
            self.use(name)
            self.start_program()
            self.unlock_window(30)
            self.unlock(mainroad.MASTER_PASSWORD)
            main = self.main_window(10)
            self.move_aside("Quick Start", wait=2)
            if not self.shows(main, EDITED_AGAIN):
                raise StepFailed("%s lost %s at its restart" % (name, EDITED_AGAIN[0]))
            if self.shows(main, mainroad.SERVICES[0]):
                raise StepFailed("%s holds %s again after its restart" % (name, mainroad.SERVICES[0][0]))
            self.shot("after-restart")
        for name in ("A", "B"):
            self.use(name)
            self.quit()

    STEPS = [
        ("1", step1_first_installation), ("2", step2_second_installation),
        ("3", step3_add_and_sync), ("4", step4_sync_receives),
        ("4b", step4b_edit_and_delete), ("4b2", step4b2_download_answered_behind_a_report),
        ("4c", step4c_download_behind_the_unlock),
        ("5", step5_restart_both),
    ]


if __name__ == "__main__":
    sys.exit(mainroad.main(TwoInstallationsRoad, __doc__, "output-two"))
