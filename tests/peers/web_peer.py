#!/usr/bin/python3
"""Loopback web server for the job engine's web imports and online sync.

Listens on 127.0.0.1 only (plain HTTP, as the job socket speaks it) on the
port given by --port (0: any free port). The first line on stdout is
"PORT <n>", printed once the port listens; nothing else goes to stdout.

GET paths:
  /files/<name>          the file <name> of --root, or 404 when it is missing
  /slow/<name>           the same after --delay seconds (past a client's time-out)
  /broken/<name>         announces the whole file but closes after half of it
  /status/<code>         an empty reply with that HTTP status
POST paths (the maker's online-sync scripts, form fields myusername,
mypassword, mydata), each answering one word or the stored file:
  /createacc.php         a new account: "AccountCreated"; a taken user name:
                         "UsernamePasswordExists"
  /verifyacc.php         "UsernamePasswordVerified", "PasswordFailed" or
                         "AccountNotExist"
  /clearfile.php         deletes the user's file: "FileClearSuccessful", or
                         "WrongUsernameOrPassword"
  /getpwfile.php         the stored file of the user, or "PWFileNotExists"
  /putpwfile.php         stores mydata, answers "SyncUploadSuccessful"
  A user name or password outside 6 to 40 characters gets
  "InvalidParameterSize" from the account scripts. The data scripts take a user without an account
  as a new one (their first request sets the password); with another
  password they get "WrongUsernameOrPassword".
  /control.php           the switch of one script (fields "script", e.g.
                         "/getpwfile.php", and "answer"): from then on that
                         script answers the given word instead (an error
                         word, "AccountUpdated"), "=empty" an empty body,
                         "=slow" its usual answer after --delay seconds,
                         "=status:<code>" an empty reply with that status;
                         an empty answer puts the script back. Answers
                         "OK".

Every request is appended to --log as one JSON line: method, path and the
names of the form fields (never their values). The server exits after
--idle-timeout seconds without a request, or on SIGTERM/SIGINT.
"""

import argparse
import http.server
import json
import os
import signal
import socketserver
import sys
import threading
import time
import urllib.parse

LOOPBACK = "127.0.0.1"


class State:
    def __init__(self, root, delay, log_path):
        self.root = root
        self.delay = delay
        self.log_path = log_path
        self.lock = threading.Lock()
        self.passwords = {}
        self.files = {}
        self.switches = {}
        self.last_request = time.monotonic()

    def log(self, entry):
        with self.lock:
            self.last_request = time.monotonic()
            if self.log_path:
                with open(self.log_path, "a", encoding="utf-8") as f:
                    f.write(json.dumps(entry) + "\n")


def file_bytes(state, name):
    """The bytes of a file directly inside the root, or None."""
    if not name or "/" in name or name in (".", ".."):
        return None
    path = os.path.join(state.root, name)
    if not os.path.isfile(path):
        return None
    with open(path, "rb") as f:
        return f.read()


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    server_version = "QuendrelWebPeer/1"

    def log_message(self, fmt, *args):  # quiet: stdout carries only the port
        pass

    def reply(self, status, body=b"", declared_length=None):
        self.send_response(status)
        self.send_header("Content-Type", "text/plain; charset=utf-8")
        self.send_header("Content-Length", str(len(body) if declared_length is None else declared_length))
        self.end_headers()
        self.wfile.write(body)
        self.wfile.flush()

    def do_GET(self):
        state = self.server.state
        path = urllib.parse.urlsplit(self.path).path
        state.log({"method": "GET", "path": path, "fields": []})
        kind, _, rest = path.lstrip("/").partition("/")
        if kind == "status" and rest.isdigit():
            self.reply(int(rest))
            return
        data = file_bytes(state, urllib.parse.unquote(rest)) if kind in ("files", "slow", "broken") else None
        if data is None:
            self.reply(404, b"Not Found")
            return
        if kind == "slow":
            time.sleep(state.delay)
        if kind == "broken":
            self.reply(200, data[: len(data) // 2], declared_length=len(data))
            self.close_connection = True
            return
        self.reply(200, data)

    def do_POST(self):
        state = self.server.state
        path = urllib.parse.urlsplit(self.path).path
        length = int(self.headers.get("Content-Length") or 0)
        form = urllib.parse.parse_qs(self.rfile.read(length).decode("utf-8"), keep_blank_values=True)
        fields = {k: v[0] for k, v in form.items()}
        state.log({"method": "POST", "path": path, "fields": sorted(fields)})
        if path == "/control.php":
            with state.lock:
                if fields.get("answer"):
                    state.switches[fields.get("script", "")] = fields["answer"]
                else:
                    state.switches.pop(fields.get("script", ""), None)
            self.reply(200, b"OK")
            return
        if path not in SCRIPTS:
            self.reply(404, b"Not Found")
            return
        with state.lock:
            switch = state.switches.get(path, "")
        if switch.startswith("=status:"):
            self.reply(int(switch[8:]))
            return
        if switch == "=empty":
            self.reply(200)
            return
        if switch == "=slow":
            time.sleep(state.delay)
        elif switch:
            self.reply(200, switch.encode("utf-8"))
            return
        user, password = fields.get("myusername", ""), fields.get("mypassword", "")
        with state.lock:
            answer = SCRIPTS[path](state, user, password, fields)
        self.reply(200, answer)


def login_size_ok(user, password):
    return 6 <= len(user) <= 40 and 6 <= len(password) <= 40


def create_account(state, user, password, fields):
    if user in state.passwords:
        return b"UsernamePasswordExists"
    state.passwords[user] = password
    return b"AccountCreated"


def verify_account(state, user, password, fields):
    if user not in state.passwords:
        return b"AccountNotExist"
    return b"UsernamePasswordVerified" if state.passwords[user] == password else b"PasswordFailed"


def clear_file(state, user, password, fields):
    if state.passwords.get(user) != password:
        return b"WrongUsernameOrPassword"
    state.files.pop(user, None)
    return b"FileClearSuccessful"


def get_file(state, user, password, fields):
    if state.passwords.setdefault(user, password) != password:
        return b"WrongUsernameOrPassword"
    return state.files.get(user, b"PWFileNotExists")


def put_file(state, user, password, fields):
    if state.passwords.setdefault(user, password) != password:
        return b"WrongUsernameOrPassword"
    state.files[user] = fields.get("mydata", "").encode("utf-8")
    return b"SyncUploadSuccessful"


def sized(script):
    def answer(state, user, password, fields):
        if not login_size_ok(user, password):
            return b"InvalidParameterSize"
        return script(state, user, password, fields)
    return answer


SCRIPTS = {
    "/createacc.php": sized(create_account),
    "/verifyacc.php": sized(verify_account),
    "/clearfile.php": sized(clear_file),
    "/getpwfile.php": get_file,
    "/putpwfile.php": put_file,
}


class Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True
    allow_reuse_address = True


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--port", type=int, default=0)
    parser.add_argument("--root", required=True)
    parser.add_argument("--delay", type=float, default=30.0)
    parser.add_argument("--log", default="")
    parser.add_argument("--idle-timeout", type=float, default=300.0)
    args = parser.parse_args()
    if not os.path.isdir(args.root):
        print("web_peer: --root is not a folder", file=sys.stderr)
        return 2

    server = Server((LOOPBACK, args.port), Handler)
    server.state = State(args.root, args.delay, args.log)

    def stop(*_):
        threading.Thread(target=server.shutdown, daemon=True).start()

    signal.signal(signal.SIGTERM, stop)
    signal.signal(signal.SIGINT, stop)

    def watch_idle():
        while True:
            time.sleep(1)
            if time.monotonic() - server.state.last_request > args.idle_timeout:
                stop()
                return

    threading.Thread(target=watch_idle, daemon=True).start()
    print("PORT %d" % server.server_address[1], flush=True)
    server.serve_forever(poll_interval=0.2)
    server.server_close()
    return 0


if __name__ == "__main__":
    sys.exit(main())
