#!/usr/bin/python3
"""End-to-end test of the imports, exports, news and quick start, driving the
real program from outside.

One private Xvfb, the loopback central server (its validate replies carry
news) and the program binary with
fresh data folders, worked like a person with xdotool and xclip, a
screenshot per step. What the program holds is read back from its data file
by bench/store_process (dump), field by field.

The road: the first start and the quick start; File > Import... of a browser
bookmark file and of another manager's CSV export; Help > Get Latest News...;
a damaged import file; File > Export... as tab-text and as an encrypted file
under its own password, which a second user on a fresh data folder imports;
then that user imports a current browser's bookmark file and a manager's CSV
with notes over several lines and a bad line, which the report's message
and the activity log name.
"""
import json
import os
import re
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import e2e_main_road as mainroad  # noqa: E402
from e2e_main_road import StepFailed, wait_until  # noqa: E402
from x11frames import Display  # noqa: E402

NEWS = "Version 9.9 of Quendrel is out: faster imports."
EXPORT_PASSWORD = "Export-Pass7"

# A bookmark file as current desktop browsers write it: nested folders, a
# title with entities, a link outside any folder.
BOOKMARKS = """<!DOCTYPE NETSCAPE-Bookmark-file-1>
<!-- This is an automatically generated file.
     It will be read and overwritten.
     DO NOT EDIT! -->
<META HTTP-EQUIV="Content-Type" CONTENT="text/html; charset=UTF-8">
<TITLE>Bookmarks</TITLE>
<H1>Bookmarks Menu</H1>
<DL><p>
    <DT><A HREF="https://news.example/" ADD_DATE="1700000000">Daily News</A>
    <DT><H3 ADD_DATE="1700000000" LAST_MODIFIED="1700000001">Work</H3>
    <DL><p>
        <DT><A HREF="https://wiki.example/" ADD_DATE="1700000002">Wiki &amp; Docs</A>
        <DT><H3 ADD_DATE="1700000003">Tools</H3>
        <DL><p>
            <DT><A HREF="https://ci.example/build" ADD_DATE="1700000004">Builds &lt;CI&gt;</A>
        </DL><p>
    </DL><p>
</DL>
"""
# The bookmark services: name, subcategory.
BOOKMARKED = [
    ("Daily News", "https://news.example/"),
    ("Wiki & Docs", "https://wiki.example/"),
    ("Builds (CI)", "https://ci.example/build")  # angle brackets become round ones
]

# Another manager's CSV export: name, user name, password, web address,
# category; quoted fields hold the separator.
CSV = ('"Smith, Jones & Co",s.jones,Sj-88x21qp,https://sj.example/,Legal\r\n'
       'Fileshare,fs.user,"Fs,1209ab",https://files.example/,Work\r\n')
CSV_SERVICES = [
    ("Smith, Jones & Co", "s.jones", "Sj-88x21qp", "https://sj.example/", "Legal"),
    ("Fileshare", "fs.user", "Fs,1209ab", "https://files.example/", "Work"),
]

# A bookmark file as a current browser writes it: "&amp;" in addresses, a
# rule between links, an ftp link (not a web link), and a link the account
# holds already.
BOOKMARKS_CURRENT = """<!DOCTYPE NETSCAPE-Bookmark-file-1>
<META HTTP-EQUIV="Content-Type" CONTENT="text/html; charset=UTF-8">
<TITLE>Bookmarks</TITLE>
<H1>Bookmarks</H1>
<DL><p>
    <DT><H3 ADD_DATE="1700000010" PERSONAL_TOOLBAR_FOLDER="true">Bookmarks bar</H3>
    <DL><p>
        <DT><A HREF="https://search.example/find?q=a&amp;b=c" ADD_DATE="1700000011">Search &amp; find</A>
        <DT><A HREF="https://news.example/" ADD_DATE="1700000012">Daily News again</A>
        <DT><A HREF="ftp://files.example/pub/" ADD_DATE="1700000013">Public FTP</A>
        <HR>
        <DT><A HREF="https://wiki.example/index.php?title=Main&amp;action=edit" ADD_DATE="1700000014">Main page (edit)</A>
    </DL><p>
</DL><p>
"""
# The links taken in, by name and decoded address; the held one is a duplicate.
BOOKMARKED_CURRENT = [
    ("Search & find", "https://search.example/find?q=a&b=c"),
    ("Main page (edit)", "https://wiki.example/index.php?title=Main&action=edit"),
]
# A password manager's CSV export: CR LF line ends, a header line, quoted
# commas and doubled quotes, an empty quoted note, notes over several lines
# (CR LF and LF inside the quotes), a name outside ASCII. The custom import
# takes its header line as a record too.
CSV_NOTES = ('name,username,password,url,note\r\n'
             '"Chen, Li & Partners",l.chen,"Lc""7,x",https://chen.example/,"Line one\r\nline two"\r\n'
             'M\u00fcller B\u00e4ckerei,mb.user,Mb-5521,https://baeckerei.example/,""\r\n'
             'Ledger,ledger1,"Lg,99",https://ledger.example/,"first\nsecond\nthird"\r\n'
             'Broken,only,three\r\n'
             'Zeta,zeta.user,Zt-1,https://zeta.example/,after the bad line\r\n')
# What the report shows under its counts: the reading stopped at the bad
# line (the file's eighth: two notes span lines), and Zeta is not taken in.
CSV_NOTES_STOP = ("Reading stopped at line 8: 5 fields expected, but 3 fields found. "
                  "That line and the rest of the file were not imported.")
# name, user name, password, web address, notes (line breaks held as TAB)
CSV_NOTES_SERVICES = [
    ("name", "username", "password", "url", "note"),
    ("Chen, Li & Partners", "l.chen", 'Lc"7,x', "https://chen.example/", "Line one\tline two"),
    ("M\u00fcller B\u00e4ckerei", "mb.user", "Mb-5521", "https://baeckerei.example/", ""),
    ("Ledger", "ledger1", "Lg,99", "https://ledger.example/", "first\tsecond\tthird"),
]

# The organiser: its size, the left edges of its lists (categories, upper
# subcategories, services), the top of the lists and their row height, the
# top of the + buttons; the categories of the account before it is used.
ORG_SIZE = (997, 507)
ORG_CATEGORIES, ORG_SUBCATEGORIES, ORG_SERVICES = 20, 200, 560
ORG_LIST_TOP, ORG_ROW, ORG_BUTTON_TOP = 32, 19, 406
ORG_CATEGORY_ROWS = ["All", "Bookmark", "Textclip", "Unsorted", "DAVoruziredive", "Legal", "Work"]
SUBCATEGORY = "Clients"
RENAMED_SUBCATEGORY = "Partners"

# This edition's news window carries the central server's news and policy.
NEWS_TITLE = re.escape("Security News / Policy")
IMPORT_SIZE = (470, 363)
REPORT_TITLE = "Import Complete"
REPORT_SIZE = (556, 287)
# Rows of the import dialog's format menu, and of the export dialog's.
IMPORT_ROWS = {"qn-data": 0, "custom": 4, "bookmarks": 5}
EXPORT_ROWS = {"qn-data": 0, "tab-text": 1}
# Rows of the separator menu.
SEPARATOR_COMMA = 1


class SecondRoad(mainroad.Road):
    # The central server's news, sent in its validate replies.
    server_args = ("--news", NEWS)

    def __init__(self, args):
        super().__init__(args)
        build = os.path.dirname(os.path.abspath(args.binary))
        self.store_process = os.path.join(build, "bench", "store_process")
        self.files = os.path.join(self.tmp, "files")
        os.makedirs(self.files)
        self.first = []
        # Set for the program's runs of one step only.
        self.extra_env = {}

    def env(self):
        env = super().env()
        env.update(self.extra_env)
        return env

    def services(self, password):
        """Every service of the data file, as the store reads it."""
        if not os.path.exists(self.store_process):
            raise StepFailed("no %s: the road reads data files with it (bench/, Google Benchmark)"
                             % self.store_process)
        r = subprocess.run([self.store_process, "dump", os.path.join(self.data, "Prefs.txt"), password],
                           capture_output=True, text=True, timeout=60,
                           env=dict(os.environ, QT_QPA_PLATFORM="offscreen"))
        if r.returncode != 0:
            raise StepFailed("the data file does not open: %s" % r.stderr.strip())
        return [json.loads(line) for line in r.stdout.splitlines() if line.strip()]

    def write_file(self, name, content, mode="w", newline=None):
        path = os.path.join(self.files, name)
        if "b" in mode:
            with open(path, mode) as f:
                f.write(content)
        else:
            with open(path, mode, encoding="utf-8", newline=newline) as f:
                f.write(content)
        return path

    # --- windows ---

    def wait_window(self, what, title, size=None, content_h=None, timeout=30):
        try:
            return super().wait_window(what, title, size, content_h, timeout)
        except StepFailed:
            for w in self.windows(".*"):
                print("  window %r: %r" % (w.title, w))
            raise

    def visible_ids(self):
        return set(self.xdo("search", "--onlyvisible", "--name", ".*", check=False).split())

    def new_window(self, what, before, timeout=20):
        """A window of some size that was not there before."""
        def found():
            for w in self.windows(".+"):
                if w.id not in before and w.w > 50 and w.h > 50:
                    return w
            return None
        return wait_until(what, found, timeout)

    def focus(self, win):
        self.xdo("windowfocus", "--sync", win.id, check=False)

    def choose_file(self, before, path, what="the file dialog", press_return=True):
        """Types the whole path into the file dialog's name field and, unless
        the caller presses it, Return."""
        dialog = self.new_window(what, before)
        self.focus(dialog)
        time.sleep(0.3)
        self.key("ctrl+a", "BackSpace")
        self.type(path)
        self.shot("file-dialog")
        if not press_return:
            return dialog
        self.key("Return")
        self.wait_gone(what, re.escape(dialog.title), (dialog.w, dialog.h))
        return dialog

    def pick_row(self, win, x, y, row):
        """Opens a pop-up menu and takes one of its rows by the arrow keys."""
        self.click(win, x, y)
        time.sleep(0.4)
        self.key("Home", *(["Down"] * row), "Return")
        time.sleep(0.3)

    def open_transfer(self, main, export):
        """File > Import... or Export... by its shortcut."""
        self.focus(main)
        self.click(main, 200, 240)
        self.key("ctrl+e" if export else "ctrl+i")
        title = "Export" if export else "Import"
        win = self.wait_window("the %s window" % title, title, IMPORT_SIZE, timeout=10)
        self.focus(win)
        return win

    def transfer(self, export, row, path, setup=None, press_return=True):
        """File > Import... or Export...: the format menu's row, what
        `setup` sets in the window, the button, the file by its path."""
        win = self.open_transfer(self.main_window(), export)
        self.pick_row(win, 147, 46, row)
        if setup:
            setup(win)
        self.shot("%s-%d" % ("export" if export else "import", row))
        before = self.visible_ids()
        self.click(win, 291, 331)  # Import / Export
        self.choose_file(before, path, "the save dialog" if export else "the file dialog", press_return)
        return before

    def change_report(self, with_message=False):
        """The report after an import: its lines, by Copy To Clipboard (and
        the message shown above them, selected and copied as a user would)."""
        report = self.wait_window("the change report", REPORT_TITLE, timeout=30)
        message = None
        if with_message:
            message = self.report_message(report)
            # The user can make the report larger, to read more of it.
            with Display(self.display) as d:
                least, most = d.size_limits(int(report.id))
            if most is not None and least is not None and most[0] <= least[0]:
                raise StepFailed("the report cannot be made wider: %r to %r" % (least, most))
        self.click(report, 143, 261)  # More Details
        wait_until("the details", lambda: (self.find(REPORT_TITLE) or report).h > report.h, 5)
        report = self.find(REPORT_TITLE)
        self.shot("change-report")
        subprocess.run(["xclip", "-selection", "clipboard", "-i", "/dev/null"], env=self.env(), timeout=5)
        self.click(report, 100, 469)  # Copy To Clipboard
        text = wait_until("the report in the clipboard", self.clipboard, 5)
        self.click(report, 498, 256)  # Close
        self.wait_gone("the change report", REPORT_TITLE)
        lines = text.replace("\r", "\n").splitlines()
        return (message, lines) if with_message else lines

    def report_message(self, report):
        """The report's message as it shows, by a click on it, select all and copy."""
        subprocess.run(["xclip", "-selection", "clipboard", "-i", "/dev/null"], env=self.env(), timeout=5)
        self.click(report, 200, 40)  # the message
        self.key("ctrl+a", "ctrl+c")
        text = wait_until("the report's message in the clipboard", self.clipboard, 5)
        return text.replace("\r", "\n").splitlines()

    def message(self, before):
        """A message box of the program: its screenshot, then OK."""
        box = self.new_window("a message", before)
        self.shot("message")
        self.focus(box)
        self.key("Return")
        self.wait_gone("the message", re.escape(box.title), (box.w, box.h))
        return box

    def close_news(self, news):
        """Checks the news window's text (select all, copy), then Close."""
        self.focus(news)

        def shown():
            self.click(news, 300, 200)
            self.key("ctrl+a", "ctrl+c")
            return NEWS in (self.clipboard() or "")
        wait_until("the news text", shown, 20, 1.0)

        # At the first start the quick start comes up beside the main window
        # and in front, whenever its timer fires, and can cover Close: the
        # news window is raised again before each press.
        def closed():
            win = self.find(NEWS_TITLE)
            if win is None:
                return True
            self.xdo("windowraise", win.id, check=False)
            self.click(win, 646, 471)  # Close
            end = time.monotonic() + 2.0
            while time.monotonic() < end:
                if self.find(NEWS_TITLE) is None:
                    return True
                time.sleep(0.1)
            return False
        wait_until("the news window to go", closed, 20, 0.1)

    def quit(self):
        main = self.main_window()
        self.click(main, 200, 240)
        self.key("ctrl+q")
        self.wait_program_exit()

    def backups(self):
        folder = os.path.join(self.data, "Backups")
        return sorted(os.listdir(folder)) if os.path.isdir(folder) else []

    # --- the road ---

    def step1_first_start(self):
        """First start: registration, master password, the quick start."""
        super().step1_first_start()
        self.step2_master_password()
        self.first_windows()

    def first_windows(self):
        """The windows a new account opens with."""
        self.main_window()
        # The central server's news comes up with the first start.
        news = self.wait_window("the news window", NEWS_TITLE, timeout=20)
        self.shot("news-at-first-start")
        self.close_news(news)
        # The quick start after the first unlock of an empty account, with
        # its texts and buttons; Close takes it away.
        quick = self.wait_window("the quick start", "Quick Start", (475, 400), timeout=10)
        self.focus(quick)
        self.shot("quick-start")
        self.click(quick, 415, 369)  # Close
        self.wait_gone("the quick start", "Quick Start")

    def step2_import_bookmarks(self):
        """Import of a browser's bookmark file: the report, the backup."""
        path = self.write_file("bookmarks.html", BOOKMARKS)
        self.transfer(False, IMPORT_ROWS["bookmarks"], path)
        lines = self.change_report()
        print("  report: %r" % lines)
        for name, address in BOOKMARKED:
            if not any(name in line and address in line for line in lines):
                raise StepFailed("the report does not name %s (%s)" % (name, address))
        if "New services added: %d" % len(BOOKMARKED) not in lines:
            raise StepFailed("the report does not count %d new services" % len(BOOKMARKED))
        if not any(n.startswith("Prefs-") and "-Backup " in n for n in self.backups()):
            raise StepFailed("no backup before the import in Backups: %r" % self.backups())

    def step3_import_csv(self):
        """Import of another manager's CSV: a quoted field with the separator."""
        path = self.write_file("other-manager.csv", CSV)

        def columns(win):
            self.pick_row(win, 334, 46, SEPARATOR_COMMA)
            self.click(win, 34, 161)  # the Web Address box
            self.click(win, 34, 181)  # the Category box
        self.transfer(False, IMPORT_ROWS["custom"], path, columns)
        lines = self.change_report()
        print("  report: %r" % lines)
        for name, _, _, _, category in CSV_SERVICES:
            if not any(line.startswith("Service added: %s / %s (" % (category, name)) for line in lines):
                raise StepFailed("the report does not name %s" % name)

    def step4_news(self):
        """Help > Get Latest News... shows the central server's news."""
        main = self.main_window()
        self.focus(main)
        self.open_menu(main, 110)  # the QNServer menu's title
        self.key("Right", "Home", "Return")  # the Help menu's first item
        news = self.wait_window("the news window", NEWS_TITLE, timeout=20)
        self.shot("news")
        self.close_news(news)

    def org_row(self, list_left, row):
        """The middle of a row of one of the organiser's lists."""
        return list_left + 60, ORG_LIST_TOP + row * ORG_ROW + ORG_ROW // 2

    def type_in_cell(self, org, list_left, row, name):
        """Double-click on a row of one of the lists, the new name over the old."""
        x, y = self.org_row(list_left, row)
        self.move_pointer(org.x + x, org.y + y)
        self.xdo("click", "--repeat", "2", "--delay", "80", "1")
        time.sleep(0.4)
        self.key("ctrl+a")
        self.type(name)

    def rename_in_organiser(self, org, row, name):
        """Double-click on a category, the new name, Return."""
        self.type_in_cell(org, ORG_CATEGORIES, row, name)
        self.key("Return")
        time.sleep(0.5)

    def open_organiser(self):
        """File > Organize Services..."""
        main = self.main_window()
        self.focus(main)
        self.open_menu(main, 20)  # the File menu's title
        self.key("Down", "Down", "Down", "Return")  # Organize Services...
        org = self.wait_window("the organiser", "Organize Services", ORG_SIZE, timeout=10)
        self.focus(org)
        return org

    def close_organiser(self, org):
        self.click(org, 937, 484)  # Done
        self.wait_gone("the organiser", "Organize Services")

    def drag(self, win, start, end):
        """Presses, moves in small steps (a drag starts only after some
        distance) and releases over the target."""
        (x0, y0), (x1, y1) = start, end
        self.move_pointer(win.x + x0, win.y + y0)
        self.xdo("mousedown", "1")
        steps = 12
        for i in range(1, steps + 1):
            self.xdo("mousemove", win.x + x0 + (x1 - x0) * i // steps, win.y + y0 + (y1 - y0) * i // steps)
            time.sleep(0.05)
        time.sleep(0.3)
        self.xdo("mouseup", "1")
        time.sleep(0.5)

    def step4_organiser(self):
        """The organiser: rename, merge (Yes), drag two services, Done."""
        org = self.open_organiser()
        rows = ORG_CATEGORY_ROWS
        self.click(org, *self.org_row(ORG_CATEGORIES, rows.index("Legal")))
        self.rename_in_organiser(org, rows.index("Legal"), "Legal Affairs")
        self.shot("organiser-renamed")
        # Into Work, which holds a service already: the merge question.
        before = self.visible_ids()
        self.click(org, *self.org_row(ORG_CATEGORIES, rows.index("Legal")))
        self.rename_in_organiser(org, rows.index("Legal"), "Work")
        ask = self.new_window("the merge question", before)
        if ask.title != "Category Already Exists":
            raise StepFailed("the merge question is titled %r" % ask.title)
        self.shot("organiser-merge-question")
        self.click(ask, 114, 99)  # Yes
        self.wait_gone("the merge question", re.escape(ask.title))
        time.sleep(0.5)
        self.shot("organiser-merged")
        # Work is now the row before the last; a new subcategory in it.
        work = len(rows) - 2
        self.click(org, *self.org_row(ORG_CATEGORIES, work))
        time.sleep(0.5)
        self.click(org, ORG_SUBCATEGORIES + 11, ORG_BUTTON_TOP + 11)  # + of the subcategories
        time.sleep(0.4)
        self.key("ctrl+a")
        self.type(SUBCATEGORY)
        self.key("Return")
        time.sleep(0.5)
        self.click(org, *self.org_row(ORG_CATEGORIES, work))
        time.sleep(0.5)
        # Both services of Work, the first by a click, the second by
        # Ctrl+click, dragged onto the new subcategory (the third row).
        self.click(org, *self.org_row(ORG_SERVICES, 0))
        self.click(org, *self.org_row(ORG_SERVICES, 1), modifier="ctrl")
        self.shot("organiser-two-chosen")
        self.drag(org, self.org_row(ORG_SERVICES, 1), self.org_row(ORG_SUBCATEGORIES, 2))
        self.shot("organiser-dropped")
        self.close_organiser(org)
        # The main window's category pop-up: Work, and in it the service
        # that came from the merged category.
        main = self.main_window()
        self.focus(main)
        self.click(main, 63, 16)
        time.sleep(0.5)
        self.key("W", "Return")
        time.sleep(0.5)
        self.choose_by_search(main, CSV_SERVICES[0][0])
        self.shot("main-after-organiser")
        if self.chosen_user(main) != CSV_SERVICES[0][1]:
            raise StepFailed("Work does not show %s after the merge" % CSV_SERVICES[0][0])
        self.click(main, 63, 16)
        time.sleep(0.5)
        self.key("A", "Return")  # back to All
        self.fill(main, 178, 16, "")

    def step4c_rename_ended_by_a_click(self):
        """The organiser: a subcategory rename ended by a click on another category.

        The edit ends with the click, not with Return; the data file shows
        the rename on the services of the edited category only."""
        org = self.open_organiser()
        work = len(ORG_CATEGORY_ROWS) - 2
        self.click(org, *self.org_row(ORG_CATEGORIES, work))
        time.sleep(0.5)
        # The new subcategory is the third row, after All Subcategories and
        # No Subcategory; Bookmark has a subcategory in that row too.
        self.type_in_cell(org, ORG_SUBCATEGORIES, 2, RENAMED_SUBCATEGORY)
        self.shot("organiser-typing")
        before = self.visible_ids()
        self.click(org, *self.org_row(ORG_CATEGORIES, ORG_CATEGORY_ROWS.index("Bookmark")))
        time.sleep(1.0)
        self.shot("organiser-renamed-by-a-click")
        for w in self.windows(".+"):
            if w.id not in before and w.w > 50 and w.h > 50:
                raise StepFailed("the click that ended the edit brought up %r" % w.title)
        self.close_organiser(org)
        self.quit()
        held = self.services(mainroad.MASTER_PASSWORD)
        by_name = {s["name"]: s for s in held}
        for name, *_ in CSV_SERVICES:
            s = by_name.get(name)
            if not s or (s["category"], s["subcategory"]) != ("Work", RENAMED_SUBCATEGORY):
                raise StepFailed("the rename ended by a click left %s as %r" % (name, s))
        for s in held:
            if s["category"] != "Work" and s["subcategory"].split("/")[0] == RENAMED_SUBCATEGORY:
                raise StepFailed("the rename reached %s in %s" % (s["name"], s["category"]))
        self.start_program()
        self.unlock(mainroad.MASTER_PASSWORD)

    def step5_damaged_import(self):
        """A damaged import file: a message, and the data stays as it was."""
        path = self.write_file("damaged.csv", bytes(range(256)) * 8, "wb")
        self.quit()  # the data file as the program has it
        with open(os.path.join(self.data, "Prefs.txt"), "rb") as f:
            original = f.read()
        held = self.services(mainroad.MASTER_PASSWORD)
        self.start_program()
        self.unlock(mainroad.MASTER_PASSWORD)
        before = self.transfer(False, IMPORT_ROWS["custom"], path)
        self.message(before)
        win = self.find("Import", IMPORT_SIZE)
        if win is None:
            raise StepFailed("the import window went away after the refused file")
        self.click(win, 410, 332)  # Cancel
        self.wait_gone("the import window", "Import", IMPORT_SIZE)
        self.quit()
        if self.services(mainroad.MASTER_PASSWORD) != held:
            raise StepFailed("the refused import changed the services")
        with open(os.path.join(self.data, "Prefs.txt"), "rb") as f:
            if f.read() != original:
                print("  (the data file was written again with the same services)")
        self.first = held

    def step6_export(self):
        """Export as tab-text and as an encrypted file under its own password."""
        by_name = {s["name"]: s for s in self.first}
        for name, address in BOOKMARKED:
            s = by_name.get(name)
            if not s or s["webaddress"] != address:
                raise StepFailed("bookmark %s is not held: %r" % (name, s))
        if by_name["Builds (CI)"]["subcategory"] == by_name["Daily News"]["subcategory"]:
            raise StepFailed("the nested folder did not give its own subcategory")
        # The CSV services as imported, then merged into Work, dragged onto
        # its new subcategory and that subcategory renamed.
        for name, user, password, address, _ in CSV_SERVICES:
            s = by_name.get(name)
            if not s or (s["username"], s["password"], s["webaddress"]) != (user, password, address):
                raise StepFailed("CSV service %s is held as %r" % (name, s))
            if (s["category"], s["subcategory"]) != ("Work", RENAMED_SUBCATEGORY):
                raise StepFailed("the organiser left %s in %s/%s" % (name, s["category"], s["subcategory"]))
        self.start_program()
        self.unlock(mainroad.MASTER_PASSWORD)
        tab = os.path.join(self.files, "export.txt")
        self.transfer(True, EXPORT_ROWS["tab-text"], tab)
        wait_until("the tab-text export", lambda: os.path.exists(tab), 10)
        with open(tab, encoding="utf-8", errors="replace") as f:
            text = f.read()
        for name, user, password, _, _ in CSV_SERVICES:
            if not any(name in line and user in line and password in line for line in text.splitlines()):
                raise StepFailed("the tab-text export lacks %s" % name)
        self.qne = os.path.join(self.files, "export.qne")
        # The file's password, in place of the master password shown there.
        self.transfer(True, EXPORT_ROWS["qn-data"], self.qne, lambda win: self.fill(win, 100, 331, EXPORT_PASSWORD))
        wait_until("the encrypted export", lambda: os.path.exists(self.qne), 10)
        self.quit()

    def step6b_export_to_documents(self):
        """An export's save dialog starts in the documents folder with a name of its format."""
        # A home of its own whose XDG documents folder is not ~/Documents, so
        # that only the user's folders can lead the dialog there.
        home = os.path.join(self.tmp, "home")
        documents = os.path.join(home, "Papers")
        os.makedirs(os.path.join(home, ".config"))
        os.makedirs(documents)
        with open(os.path.join(home, ".config", "user-dirs.dirs"), "w") as f:
            f.write('XDG_DOCUMENTS_DIR="$HOME/Papers"\n')
        self.extra_env = {"HOME": home, "XDG_CONFIG_HOME": os.path.join(home, ".config")}
        try:
            self.start_program()
            self.unlock(mainroad.MASTER_PASSWORD)
            win = self.open_transfer(self.main_window(), True)
            self.pick_row(win, 147, 46, EXPORT_ROWS["tab-text"])
            before = self.visible_ids()
            self.click(win, 291, 331)  # Export
            dialog = self.new_window("the save dialog", before)
            self.focus(dialog)
            time.sleep(0.5)
            self.shot("save-dialog-in-documents")
            self.key("Return")  # the proposed name, in the folder the dialog shows
            self.wait_gone("the save dialog", re.escape(dialog.title), (dialog.w, dialog.h))
            saved = wait_until("the export in the documents folder", lambda: os.listdir(documents), 10)
            if len(saved) != 1 or not re.fullmatch(r"QN data .+\.txt", saved[0]):
                raise StepFailed("the documents folder holds %r, not one \"QN data <date>.txt\"" % saved)
            with open(os.path.join(documents, saved[0]), encoding="utf-8", errors="replace") as f:
                if CSV_SERVICES[0][0] not in f.read():
                    raise StepFailed("the export in the documents folder lacks %s" % CSV_SERVICES[0][0])
            self.quit()
        finally:
            self.extra_env = {}

    def step7_second_user(self):
        """A second user on a fresh data folder imports the encrypted file."""
        self.data = os.path.join(self.tmp, "data-second")
        os.makedirs(self.data)
        # The same login of this computer, so the central server takes it for
        # a known user; nothing of the first account is on the server.
        self.first_start("Sam Second", "QA", "sam@example.com", "UpdatedRego")
        self.step2_master_password()
        self.first_windows()
        self.transfer(False, IMPORT_ROWS["qn-data"], self.qne, lambda win: self.fill(win, 100, 102, EXPORT_PASSWORD))
        lines = self.change_report()
        print("  report: %r" % lines[-3:])
        self.quit()
        second = self.services(mainroad.MASTER_PASSWORD)
        fields = ("name", "category", "subcategory", "username", "password", "type", "webaddress", "notes")

        def key(s):
            return tuple(s[f] for f in fields)
        missing = sorted(set(map(key, self.first)) - set(map(key, second)))
        if missing:
            raise StepFailed("the second user lacks %r" % missing)

    def step8_current_exports(self):
        """Imports of a current browser's bookmark file and of a manager's CSV
        with notes over lines: every record arrives, as the data file holds it,
        up to the CSV's bad line, which the report's message and the log name."""
        self.start_program()
        self.unlock(mainroad.MASTER_PASSWORD)
        self.transfer(False, IMPORT_ROWS["bookmarks"], self.write_file("current-bookmarks.html", BOOKMARKS_CURRENT))
        lines = self.change_report()
        print("  report: %r" % lines)
        for name, address in BOOKMARKED_CURRENT:
            if "Service added: Bookmark / %s (%s)" % (name, address) not in lines:
                raise StepFailed("the report does not add %s (%s)" % (name, address))
        if not any(line.startswith("Warning - Duplicate ink (URL): Bookmark / Daily News again") for line in lines):
            raise StepFailed("the held link is not reported as a duplicate")

        path = self.write_file("manager-notes.csv", CSV_NOTES, "w", newline="")

        def columns(win):
            self.pick_row(win, 334, 46, SEPARATOR_COMMA)
            self.click(win, 34, 161)  # the Web Address box
            self.click(win, 34, 241)  # the first Add To Notes box
        self.transfer(False, IMPORT_ROWS["custom"], path, columns)
        message, lines = self.change_report(with_message=True)
        print("  report: %r %r" % (message, lines))
        for name, *_ in CSV_NOTES_SERVICES:
            if not any(line.startswith("Service added: Unsorted / %s (" % name) for line in lines):
                raise StepFailed("the report does not add %s" % name)
        # The stop shows under the counts, where the report is read first.
        shown = ["Services added: %d" % len(CSV_NOTES_SERVICES), "Services updated: 0", "",
                 "Part of the file was not imported:", CSV_NOTES_STOP]
        if message[2:] != shown:
            raise StepFailed("the report's message is %r, not %r under its head" % (message, shown))
        with open(os.path.join(self.data, "DistributionLog.txt"), encoding="utf-8", errors="replace") as f:
            log = f.read().replace("\r", "\n").splitlines()
        done = max(i for i, line in enumerate(log) if " completed at " in line)
        if log[done + 1:done + 3] != shown[3:]:
            raise StepFailed("the log's result block does not say where the reading stopped: %r" % log[done:])
        self.quit()

        held = self.services(mainroad.MASTER_PASSWORD)
        by_name = {s["name"]: s for s in held}
        for name, address in BOOKMARKED_CURRENT:
            s = by_name.get(name)
            if not s or (s["category"], s["webaddress"]) != ("Bookmark", address):
                raise StepFailed("bookmark %s is held as %r" % (name, s))
        if sum(1 for s in held if s["webaddress"] == "https://news.example/") != 1:
            raise StepFailed("the duplicate link was added again")
        if any(s["webaddress"].startswith("ftp:") for s in held):
            raise StepFailed("the ftp link was taken in")
        for name, user, password, address, notes in CSV_NOTES_SERVICES:
            s = by_name.get(name)
            if not s or (s["username"], s["password"], s["webaddress"], s["notes"]) != (user, password, address, notes):
                raise StepFailed("CSV service %s is held as %r" % (name, s))
        if "Zeta" in by_name or "Broken" in by_name:
            raise StepFailed("a line at or after the stop was taken in")

    STEPS = [
        ("1", step1_first_start), ("2", step2_import_bookmarks), ("3", step3_import_csv),
        ("4", step4_organiser), ("4b", step4_news), ("4c", step4c_rename_ended_by_a_click),
        ("5", step5_damaged_import), ("6", step6_export), ("6b", step6b_export_to_documents),
        ("7", step7_second_user), ("8", step8_current_exports),
    ]


if __name__ == "__main__":
    sys.exit(mainroad.main(SecondRoad, __doc__, "output-second"))
