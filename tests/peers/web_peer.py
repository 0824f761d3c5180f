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
mypassword, mydata):
  /getpwfile.php         the stored file of the user, or "PWFileNotExists"
  /putpwfile.php         stores mydata, answers "SyncUploadSuccessful"
  A user's first request sets their password; a later one with another
  password gets "WrongUsernameOrPassword".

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
        if path not in ("/getpwfile.php", "/putpwfile.php"):
            self.reply(404, b"Not Found")
            return
        user, password = fields.get("myusername", ""), fields.get("mypassword", "")
        with state.lock:
            known = state.passwords.setdefault(user, password)
            if known != password:
                answer = b"WrongUsernameOrPassword"
            elif path == "/putpwfile.php":
                state.files[user] = fields.get("mydata", "").encode("utf-8")
                answer = b"SyncUploadSuccessful"
            else:
                answer = state.files.get(user, b"PWFileNotExists")
        self.reply(200, answer)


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
