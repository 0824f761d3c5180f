#!/usr/bin/python3
"""Loopback stand-in for the organisation's central server ("QN Server").

Used by the tests and by the run command on a first start. It listens on
127.0.0.1 only, over TLS with a self-signed certificate it makes at start,
and answers POST /qns.cmd with the command envelope of the protocol. Run it
with /usr/bin/python3 (Debian's python3-cryptography is needed). See
tests/peers/README.md for the options and the run-time switches.

Output: the first line on stdout is "PORT <n>", printed once the certificate
is written and the port listens. Nothing else goes to stdout.
"""

import argparse
import datetime
import hashlib
import ipaddress
import json
import os
import signal
import socket
import socketserver
import ssl
import sys
import tempfile
import threading
import time
import urllib.parse
import http.server

from cryptography import x509
from cryptography.hazmat.primitives import hashes, serialization
from cryptography.hazmat.primitives.asymmetric import ec
from cryptography.x509.oid import ExtendedKeyUsageOID, NameOID

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import qns_envelope as env  # noqa: E402

LOOPBACK = "127.0.0.1"
COMMANDS = ("QNPing", "QNServerValidate", "QNUserLogin", "QNReadData", "QNWriteData")
# Request fields whose values go to the log. QNData is logged only by its
# length and shape; any other field only by its name.
LOGGED_VALUES = ("QNCommand", "QNIPAddress", "QNTime", "QNUserLogin", "QNComputerName",
                 "QNComputerSignature", "QNInstallationID", "QNUserName", "QNDepartment",
                 "QNEmailAddress")
MARKER_MODES = ("normal", "omit", "omit_start", "omit_end", "swap", "empty")
# Switches that make up a fault rule, with their JSON types.
FAULT_KEYS = {
    "delay": (int, float), "status404": bool, "markers": str, "wrong_key": bool,
    "reply_command": str, "status": str, "omit_fields": list, "http_status": int,
    "close_mid_reply": bool, "drop": bool, "surround": bool, "hold": bool,
}
CONFIG_KEYS = ("organization", "server_address", "computer_name", "computer_signature",
               "sync_period", "sync_offset", "news")


# --- certificate ----------------------------------------------------------

def make_certificate():
    """A self-signed certificate for 127.0.0.1 (CN and IP SAN) and its key."""
    key = ec.generate_private_key(ec.SECP256R1())
    name = x509.Name([x509.NameAttribute(NameOID.COMMON_NAME, LOOPBACK),
                      x509.NameAttribute(NameOID.ORGANIZATION_NAME, "Quendrel loopback peer")])
    now = datetime.datetime.now(datetime.timezone.utc)
    cert = (x509.CertificateBuilder()
            .subject_name(name).issuer_name(name)
            .public_key(key.public_key())
            .serial_number(x509.random_serial_number())
            .not_valid_before(now - datetime.timedelta(days=1))
            .not_valid_after(now + datetime.timedelta(days=3650))
            .add_extension(x509.SubjectAlternativeName(
                [x509.IPAddress(ipaddress.ip_address(LOOPBACK))]), critical=False)
            .add_extension(x509.BasicConstraints(ca=True, path_length=0), critical=True)
            .add_extension(x509.KeyUsage(digital_signature=True, content_commitment=False,
                                         key_encipherment=False, data_encipherment=False,
                                         key_agreement=False, key_cert_sign=True,
                                         crl_sign=False, encipher_only=False,
                                         decipher_only=False), critical=True)
            .add_extension(x509.ExtendedKeyUsage([ExtendedKeyUsageOID.SERVER_AUTH]),
                           critical=False)
            .sign(key, hashes.SHA256()))
    cert_pem = cert.public_bytes(serialization.Encoding.PEM)
    key_pem = key.private_bytes(serialization.Encoding.PEM,
                                serialization.PrivateFormat.PKCS8,
                                serialization.NoEncryption())
    return cert_pem, key_pem


def write_atomically(path, data, mode=0o644):
    folder = os.path.dirname(os.path.abspath(path))
    fd, tmp = tempfile.mkstemp(dir=folder, prefix=".tmp-")
    try:
        os.fchmod(fd, mode)
        with os.fdopen(fd, "wb") as f:
            f.write(data)
        os.replace(tmp, path)
    except BaseException:
        if os.path.exists(tmp):
            os.unlink(tmp)
        raise


def load_or_make_certificate(state_dir):
    """Reuse the certificate kept in the state folder, so a client that trusts
    it keeps working across restarts; otherwise make a new one."""
    if state_dir:
        cert_path = os.path.join(state_dir, "server_cert.pem")
        key_path = os.path.join(state_dir, "server_key.pem")
        if os.path.exists(cert_path) and os.path.exists(key_path):
            with open(cert_path, "rb") as c, open(key_path, "rb") as k:
                return c.read(), k.read()
    cert_pem, key_pem = make_certificate()
    if state_dir:
        write_atomically(key_path, key_pem, 0o600)
        write_atomically(cert_path, cert_pem)
    return cert_pem, key_pem


def tls_context(cert_pem, key_pem):
    ctx = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    ctx.minimum_version = ssl.TLSVersion.TLSv1_2
    ctx.set_alpn_protocols(["http/1.1"])
    # load_cert_chain wants files: hand it a private temporary folder.
    with tempfile.TemporaryDirectory(prefix="qns-key-") as tmp:
        cert_file = os.path.join(tmp, "cert.pem")
        key_file = os.path.join(tmp, "key.pem")
        with open(cert_file, "wb") as f:
            f.write(cert_pem)
        fd = os.open(key_file, os.O_WRONLY | os.O_CREAT, 0o600)
        with os.fdopen(fd, "wb") as f:
            f.write(key_pem)
        ctx.load_cert_chain(cert_file, key_file)
    return ctx


# --- peer state -----------------------------------------------------------

class PeerState:
    """Everything the handlers share, under one lock."""

    def __init__(self, args):
        self.lock = threading.Lock()
        self.config = {k: getattr(args, k) for k in CONFIG_KEYS}
        self.rules = []
        self.users = {}
        self.requests = 0
        self.by_command = {}
        self.connections = 0
        self.held = 0
        self.active = 0
        self.last_activity = time.monotonic()
        self.state_dir = args.state
        self.users_file = os.path.join(args.state, "users.json") if args.state else None
        if self.users_file and os.path.exists(self.users_file):
            with open(self.users_file, encoding="utf-8") as f:
                self.users = json.load(f)
        self.log_file = open(args.log, "a", encoding="utf-8") if args.log else None

    def log(self, record):
        if not self.log_file:
            return
        with self.lock:
            self.log_file.write(json.dumps(record, ensure_ascii=False) + "\n")
            self.log_file.flush()

    def touch(self, delta=0):
        with self.lock:
            self.active += delta
            self.last_activity = time.monotonic()

    def idle_for(self):
        with self.lock:
            return 0.0 if self.active else time.monotonic() - self.last_activity

    def save_users(self):
        # Called with the lock held.
        if self.users_file:
            write_atomically(self.users_file,
                             json.dumps(self.users, ensure_ascii=False, indent=1).encode("utf-8"),
                             0o600)

    def add_rule(self, faults, command=None, count=None):
        with self.lock:
            self.rules.append({"faults": faults, "command": command, "count": count})

    def take_faults(self, command):
        """The faults of every rule that matches the command, later rules
        winning; each matching rule with a count uses up one."""
        merged = {}
        with self.lock:
            kept = []
            for rule in self.rules:
                if rule["command"] is None or rule["command"] == command:
                    merged.update(rule["faults"])
                    if rule["count"] is not None:
                        rule["count"] -= 1
                if rule["count"] is None or rule["count"] > 0:
                    kept.append(rule)
            self.rules = kept
        return merged

    def snapshot(self, listening, port):
        with self.lock:
            return {"ok": True, "port": port, "listening": listening,
                    "requests": self.requests, "by_command": dict(self.by_command),
                    "held": self.held,
                    "connections": self.connections, "rules": json.loads(json.dumps(self.rules)),
                    "config": dict(self.config), "users": sorted(self.users),
                    "copies": {login: u.get("data", "") for login, u in self.users.items()}}


def validate_control(doc):
    """Raises ValueError for a control document with unknown keys or wrong types."""
    if not isinstance(doc, dict):
        raise ValueError("control body must be a JSON object")
    allowed = set(FAULT_KEYS) | set(CONFIG_KEYS) | {
        "reset", "command", "count", "refuse", "refuse_seconds", "users", "forget_users", "release"}
    for k, v in doc.items():
        if k not in allowed:
            raise ValueError("unknown key: %s" % k)
        if k in FAULT_KEYS and (isinstance(v, bool) and FAULT_KEYS[k] is not bool
                                or not isinstance(v, FAULT_KEYS[k])):
            raise ValueError("wrong type for %s" % k)
        if k in CONFIG_KEYS and not isinstance(v, str):
            raise ValueError("%s must be a string" % k)
    if doc.get("markers", "normal") not in MARKER_MODES:
        raise ValueError("markers must be one of %s" % ", ".join(MARKER_MODES))
    if "count" in doc and (not isinstance(doc["count"], int) or doc["count"] < 1):
        raise ValueError("count must be a positive integer")
    if "users" in doc and not (isinstance(doc["users"], dict) and all(
            isinstance(u, dict) for u in doc["users"].values())):
        raise ValueError("users must be an object of objects")
    if not all(isinstance(f, str) for f in doc.get("omit_fields", [])):
        raise ValueError("omit_fields must be a list of tag names")
    if not isinstance(doc.get("command", ""), str):
        raise ValueError("command must be a string")
    if "release" in doc and not isinstance(doc["release"], bool):
        raise ValueError("release must be true or false")
    seconds = doc.get("refuse_seconds", 0)
    if isinstance(seconds, bool) or not isinstance(seconds, (int, float)):
        raise ValueError("refuse_seconds must be a number")


# --- commands -------------------------------------------------------------

def process_command(state, command, fields):
    """The status word and the reply fields after QNSCmdReply, QNSTime and
    QNSStatus; updates the per-user storage."""
    cfg = state.config
    login = fields.get("QNUserLogin") or ""
    if command == "QNPing":
        return "OK", []
    if command == "QNServerValidate":
        reply = [("QNSOrganization", cfg["organization"]),
                 ("QNSIPAddress", cfg["server_address"]),
                 ("QNSComputerName", cfg["computer_name"]),
                 ("QNSComputerSignature", cfg["computer_signature"]),
                 ("QNSNextSyncPeriod", cfg["sync_period"])]
        if cfg["news"]:
            reply.append(("QNSNews", cfg["news"]))
        return "ValidateSuccess", reply
    if command not in ("QNUserLogin", "QNReadData", "QNWriteData"):
        return "UnknownCommand", []
    if not login:
        return "MissingUserLogin", []
    with state.lock:
        user = state.users.get(login)
        if command == "QNUserLogin":
            known = bool(user and user.get("registered"))
            user = user or {"data": "", "write_date": ""}
            user["registered"] = True
            user["details"] = {k: fields.get(k, "") for k in (
                "QNComputerName", "QNComputerSignature", "QNInstallationID",
                "QNUserName", "QNDepartment", "QNEmailAddress")}
            state.users[login] = user
            state.save_users()
            return ("UpdatedRego" if known else "NewRego"), [
                ("QNSNextSyncOffset", cfg["sync_offset"])]
        if command == "QNReadData":
            user = user or {}
            return "ReadSuccess", [("QNSData", user.get("data", "")),
                                   ("QNSNextSyncPeriod", cfg["sync_period"]),
                                   ("QNSWriteDate", user.get("write_date", ""))]
        user = user or {"registered": False}
        user["data"] = fields.get("QNData", "")
        user["write_date"] = str(env.seconds_since_1904())
        state.users[login] = user
        state.save_users()
        return "WriteSuccess", [("QNSNextSyncPeriod", cfg["sync_period"])]


def qndata_shape(data):
    lines = data.split("\r", 2)
    ok = (len(lines) == 3 and lines[0] == "qndd" and len(lines[1]) == 12
          and lines[1].isdigit() and len(lines[2]) > 0)
    return {"length": len(data), "shape_ok": ok}


def reply_body(envelope, markers, surround):
    body = {"normal": "<Data>%s</Data>", "omit": "%s", "omit_start": "%s</Data>",
            "omit_end": "<Data>%s", "swap": "</Data>%s<Data>", "empty": "<Data></Data>%.0s"}
    text = body[markers] % envelope
    if surround:
        text = ("<html><head><title>QN Server</title></head><body>\r\n%s\r\n</body></html>\r\n"
                % text)
    return text


# --- HTTP -----------------------------------------------------------------

class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    server_version = "QNServer/1.0"
    sys_version = ""

    def setup(self):
        raw = self.request
        raw.settimeout(30)
        self.request = self.server.tls.wrap_socket(raw, server_side=True)
        # Keep-alive connections left idle close with the server's idle time-out.
        self.timeout = self.server.peer.idle_timeout or None
        super().setup()
        self.server.track(self.request, True)
        with self.server.state.lock:
            self.server.state.connections += 1

    def finish(self):
        try:
            super().finish()
        except OSError:
            pass
        self.server.track(self.request, False)
        try:
            self.request.close()
        except OSError:
            pass

    def log_message(self, fmt, *args):
        pass

    # -- plumbing

    def read_body(self):
        if self.headers.get("Transfer-Encoding", "").lower() == "chunked":
            chunks = []
            while True:
                size = int(self.rfile.readline().split(b";")[0].strip() or b"0", 16)
                if size == 0:
                    while self.rfile.readline() not in (b"\r\n", b"\n", b""):
                        pass
                    return b"".join(chunks)
                chunks.append(self.rfile.read(size))
                self.rfile.readline()
        return self.rfile.read(int(self.headers.get("Content-Length") or 0))

    def send_text(self, code, text, content_type="text/html; charset=utf-8"):
        payload = text.encode("utf-8")
        self.send_response(code)
        self.send_header("Content-Type", content_type)
        self.send_header("Content-Length", str(len(payload)))
        self.end_headers()
        self.wfile.write(payload)
        self.wfile.flush()

    def cut_connection(self):
        self.close_connection = True
        try:
            self.wfile.flush()
        except OSError:
            pass
        try:
            self.request.shutdown(socket.SHUT_RDWR)
        except OSError:
            pass

    def handle_one_request(self):
        try:
            super().handle_one_request()
        except (ConnectionError, ssl.SSLError, socket.timeout):
            self.close_connection = True

    # -- methods

    def do_POST(self):
        # A request counts as activity from its start to its end, so a long
        # delayed reply never meets the idle time-out.
        self.server.state.touch(+1)
        try:
            self.dispatch_post()
        finally:
            self.server.state.touch(-1)

    def dispatch_post(self):
        path = urllib.parse.urlsplit(self.path).path
        if path == "/qns.cmd":
            self.handle_command()
        elif path == "/control":
            self.handle_control()
        else:
            self.read_body()
            self.send_text(404, "Not found\r\n", "text/plain")

    def do_GET(self):
        self.server.state.touch()
        path = urllib.parse.urlsplit(self.path).path
        if path == "/control":
            self.send_text(200, json.dumps(self.server.peer.snapshot()), "application/json")
        elif path == "/qns.cmd":
            self.send_response(405)
            self.send_header("Allow", "POST")
            self.send_header("Content-Length", "0")
            self.end_headers()
        else:
            self.send_text(404, "Not found\r\n", "text/plain")

    def handle_control(self):
        peer = self.server.peer
        try:
            doc = json.loads(self.read_body().decode("utf-8") or "{}")
            validate_control(doc)
        except ValueError as e:
            self.send_text(400, json.dumps({"ok": False, "error": str(e)}), "application/json")
            return
        peer.state.log({"kind": "control", "keys": sorted(doc)})
        after = peer.apply_control(doc)
        self.send_text(200, json.dumps(peer.snapshot()), "application/json")
        if after:
            threading.Thread(target=after, daemon=True).start()

    def handle_command(self):
        state = self.server.state
        peer = self.server.peer
        body = self.read_body()
        record = {"kind": "request", "method": self.command, "path": self.path,
                  "version": self.request_version, "tls": self.request.version(),
                  "headers": [[k, v] for k, v in self.headers.items()],
                  "content_type": self.headers.get("Content-Type", ""),
                  "body_length": len(body)}
        command, fields, error = None, {}, None
        try:
            form = urllib.parse.parse_qsl(body.decode("ascii"), keep_blank_values=True,
                                          strict_parsing=True)
            record["form_fields"] = [k for k, _ in form]
            data = dict(form).get("Data")
            if data is None:
                raise env.EnvelopeError("no form field Data")
            text = env.open_envelope(data, peer.key, peer.iv)
            pairs, well_formed = env.parse_tagged(text)
            record["fields"] = [k for k, _ in pairs]
            record["well_formed"] = well_formed
            fields = {}
            for k, v in pairs:
                fields.setdefault(k, v)
            command = fields.get("QNCommand")
            record["command"] = command
            record["values"] = {k: fields[k] for k in LOGGED_VALUES if k in fields}
            if "QNData" in fields:
                record["qndata"] = qndata_shape(fields["QNData"])
        except (UnicodeDecodeError, ValueError) as e:
            error = str(e)
            record.setdefault("form_fields", [])
            record["error"] = error
        with state.lock:
            state.requests += 1
            record["n"] = state.requests
            name = command or "?"
            state.by_command[name] = state.by_command.get(name, 0) + 1

        faults = state.take_faults(command)
        record["faults"] = sorted(faults)
        if error is not None and not faults.get("drop"):
            state.log(record)
            self.send_text(400, "Bad request: %s\r\n" % error, "text/plain")
            return
        if faults.get("drop"):
            state.log(record)
            self.cut_connection()
            return

        if faults.get("status404"):
            http_status, status, extra = 404, "Error 4", []
        else:
            http_status = 200
            status, extra = process_command(state, command, fields)
        http_status = faults.get("http_status", http_status)
        status = faults.get("status", status)
        omit = set(faults.get("omit_fields", []))
        reply = [("QNSCmdReply", faults.get("reply_command", command or "")),
                 ("QNSTime", str(env.seconds_since_1904())),
                 ("QNSStatus", status)] + extra
        reply = [(k, v) for k, v in reply if k not in omit]
        key = peer.wrong_key if faults.get("wrong_key") else peer.key
        envelope = env.seal(env.tagged_text(reply), key, peer.iv)
        text = reply_body(envelope, faults.get("markers", "normal"), faults.get("surround"))
        record["reply"] = {"http_status": http_status, "command": dict(reply).get("QNSCmdReply"),
                           "status": dict(reply).get("QNSStatus"), "fields": [k for k, _ in reply]}
        state.log(record)

        if faults.get("delay"):
            if peer.stopping.wait(float(faults["delay"])):
                self.cut_connection()
                return
        if faults.get("hold") and not peer.wait_for_release():
            self.cut_connection()
            return
        try:
            payload = text.encode("utf-8")
            self.send_response(http_status)
            self.send_header("Content-Type", "text/html; charset=utf-8")
            self.send_header("Content-Length", str(len(payload)))
            self.end_headers()
            if faults.get("close_mid_reply"):
                self.wfile.write(payload[:len(payload) // 2])
                self.cut_connection()
                return
            self.wfile.write(payload)
            self.wfile.flush()
        except OSError:
            # The client gave up (closed after its own time-out).
            self.close_connection = True


class TLSServer(socketserver.ThreadingTCPServer):
    daemon_threads = True
    allow_reuse_address = True
    block_on_close = False

    def __init__(self, peer, port):
        self.peer = peer
        self.state = peer.state
        self.tls = peer.tls
        self.conns = set()
        self.conns_lock = threading.Lock()
        super().__init__((LOOPBACK, port), Handler)

    def track(self, conn, add):
        with self.conns_lock:
            (self.conns.add if add else self.conns.discard)(conn)

    def cut_all(self):
        with self.conns_lock:
            conns = list(self.conns)
        for c in conns:
            try:
                c.shutdown(socket.SHUT_RDWR)
            except OSError:
                pass

    def handle_error(self, request, client_address):
        # Handshake failures and clients that vanish are normal here.
        exc = sys.exc_info()[1]
        if not isinstance(exc, (OSError, ssl.SSLError)):
            super().handle_error(request, client_address)


# --- the peer -------------------------------------------------------------

class Peer:
    def __init__(self, args):
        self.args = args
        self.idle_timeout = args.idle_timeout
        self.key, self.iv = env.command_key_iv(env.read_settings(args.settings))
        self.wrong_key = hashlib.sha256(b"not the command key" + self.key).digest()
        self.state = PeerState(args)
        cert_pem, key_pem = load_or_make_certificate(args.state)
        write_atomically(args.cert, cert_pem)
        self.tls = tls_context(cert_pem, key_pem)
        self.port = args.port
        self.server = None
        self.server_lock = threading.Lock()
        self.stopping = threading.Event()
        # Replies held until a control document releases them, one each.
        self.releases = threading.Semaphore(0)
        self.resume_timer = None
        self.control_file_stamp = None

    # -- listening

    def listen(self, first=False):
        with self.server_lock:
            if self.server or self.stopping.is_set():
                return
            try:
                self.server = TLSServer(self, self.port)
            except OSError as e:
                self.state.log({"kind": "event", "event": "listen failed", "error": str(e)})
                if first:
                    raise
                return
            self.port = self.server.server_address[1]
            threading.Thread(target=self.server.serve_forever, kwargs={"poll_interval": 0.1},
                             daemon=True).start()
        self.state.log({"kind": "event", "event": "listening", "port": self.port})

    def stop_listening(self):
        with self.server_lock:
            server, self.server = self.server, None
        if server:
            server.shutdown()
            server.server_close()
            server.cut_all()

    def refuse(self, seconds=None):
        self.stop_listening()
        self.state.log({"kind": "event", "event": "refusing", "seconds": seconds})
        if self.resume_timer:
            self.resume_timer.cancel()
            self.resume_timer = None
        if seconds:
            self.resume_timer = threading.Timer(seconds, self.listen)
            self.resume_timer.daemon = True
            self.resume_timer.start()

    def snapshot(self):
        return self.state.snapshot(self.server is not None, self.port)

    def wait_for_release(self):
        """Holds a reply until "release" lets it go; False when the peer
        stops first."""
        with self.state.lock:
            self.state.held += 1
        try:
            while not self.stopping.is_set():
                if self.releases.acquire(timeout=0.1):
                    return True
            return False
        finally:
            with self.state.lock:
                self.state.held -= 1

    # -- control

    def apply_control(self, doc):
        """Applies a control document; returns what to run after answering."""
        state = self.state
        with state.lock:
            if doc.get("reset"):
                state.rules = []
            for k in CONFIG_KEYS:
                if k in doc:
                    state.config[k] = doc[k]
            if doc.get("forget_users"):
                state.users = {}
            for login, user in doc.get("users", {}).items():
                state.users[login] = {"registered": bool(user.get("registered", True)),
                                      "data": str(user.get("data", "")),
                                      "write_date": str(user.get("write_date", ""))}
            if doc.get("forget_users") or doc.get("users"):
                state.save_users()
        faults = {k: doc[k] for k in FAULT_KEYS if k in doc}
        if faults:
            state.add_rule(faults, doc.get("command"), doc.get("count"))
        if doc.get("release"):
            self.releases.release()
        if "refuse" in doc:
            if doc["refuse"]:
                seconds = doc.get("refuse_seconds")
                return lambda: self.refuse(seconds)
            return self.listen
        return None

    def poll_control_file(self):
        path = self.args.control_file
        if not path:
            return
        try:
            st = os.stat(path)
        except FileNotFoundError:
            return
        stamp = (st.st_mtime_ns, st.st_size, st.st_ino)
        if stamp == self.control_file_stamp:
            return
        self.control_file_stamp = stamp
        try:
            with open(path, encoding="utf-8") as f:
                doc = json.loads(f.read() or "{}")
            validate_control(doc)
        except ValueError as e:
            print("qns_server: control file: %s" % e, file=sys.stderr)
            return
        self.state.log({"kind": "control", "keys": sorted(doc), "from": "file"})
        self.state.touch()
        after = self.apply_control(doc)
        if after:
            after()

    # -- main loop

    def run(self):
        self.listen(first=True)
        print("PORT %d" % self.port, flush=True)
        reason = "stopped"
        while not self.stopping.wait(0.1):
            self.poll_control_file()
            if self.idle_timeout > 0 and self.state.idle_for() > self.idle_timeout:
                reason = "idle time-out"
                break
        self.stopping.set()
        self.stop_listening()
        self.state.log({"kind": "event", "event": "stop", "reason": reason})


def parse_args(argv):
    p = argparse.ArgumentParser(
        description="Loopback stand-in for the central server (127.0.0.1, TLS).")
    p.add_argument("--port", type=int, default=0, help="port to listen on; 0 picks a free one")
    p.add_argument("--cert", required=True, help="where to write the certificate (PEM)")
    p.add_argument("--settings", default=env.DEFAULT_SETTINGS,
                   help="build settings file with the command key and IV")
    p.add_argument("--log", help="JSON-lines log of every request received")
    p.add_argument("--state", help="folder that keeps the per-user storage and the "
                   "certificate across starts")
    p.add_argument("--control-file", help="JSON file read again whenever it changes, "
                   "with the same switches as POST /control")
    p.add_argument("--idle-timeout", type=float, default=120.0,
                   help="stop after this many seconds without a request (default 120; "
                   "0 never)")
    g = p.add_argument_group("server details")
    g.add_argument("--organization", default="Quendrel Test Organisation")
    g.add_argument("--server-address", default=LOOPBACK,
                   help="the address the server reports as its own (QNSIPAddress)")
    g.add_argument("--computer-name", default="qns-loopback")
    g.add_argument("--computer-signature", default="5d41402abc4b2a76b9719d911017c592")
    g.add_argument("--sync-period", default="2", help="QNSNextSyncPeriod, hours")
    g.add_argument("--sync-offset", default="0", help="QNSNextSyncOffset, minutes")
    g.add_argument("--news", default="", help="QNSNews text of validate replies")
    f = p.add_argument_group("faults from the start (one rule, see README)")
    f.add_argument("--delay", type=float, help="delay every reply by this many seconds")
    f.add_argument("--status-404", action="store_true", help='reply 404 "Error 4"')
    f.add_argument("--markers", choices=MARKER_MODES)
    f.add_argument("--wrong-key", action="store_true")
    f.add_argument("--reply-command", help="QNSCmdReply to send instead of the command's name")
    f.add_argument("--status", help="QNSStatus to send instead of the normal one")
    f.add_argument("--omit-field", action="append", default=[], help="reply field to leave out")
    f.add_argument("--http-status", type=int)
    f.add_argument("--close-mid-reply", action="store_true")
    f.add_argument("--drop", action="store_true", help="close without answering")
    f.add_argument("--surround", action="store_true", help="wrap the markers in an HTML page")
    f.add_argument("--fault-command", help="apply these faults only to this command")
    f.add_argument("--fault-count", type=int, help="apply these faults to this many requests")
    args = p.parse_args(argv)
    faults = {}
    for name in ("delay", "markers", "reply_command", "status", "http_status"):
        if getattr(args, name) is not None:
            faults[name] = getattr(args, name)
    for name in ("status_404", "wrong_key", "close_mid_reply", "drop", "surround"):
        if getattr(args, name):
            faults[name.replace("status_404", "status404")] = True
    if args.omit_field:
        faults["omit_fields"] = args.omit_field
    args.faults = faults
    return args


def main(argv=None):
    args = parse_args(argv)
    if args.state:
        os.makedirs(args.state, exist_ok=True)
    try:
        peer = Peer(args)
    except (OSError, ValueError, KeyError) as e:
        print("qns_server: %s" % e, file=sys.stderr)
        return 2
    if args.faults:
        peer.state.add_rule(args.faults, args.fault_command, args.fault_count)

    def on_signal(signum, frame):
        if signum in (signal.SIGTERM, signal.SIGINT):
            peer.stopping.set()
        elif signum == signal.SIGUSR1:
            threading.Thread(target=peer.refuse, daemon=True).start()
        elif signum == signal.SIGUSR2:
            threading.Thread(target=peer.listen, daemon=True).start()

    for s in (signal.SIGTERM, signal.SIGINT, signal.SIGUSR1, signal.SIGUSR2):
        signal.signal(s, on_signal)
    try:
        peer.run()
    except OSError as e:
        print("qns_server: %s" % e, file=sys.stderr)
        return 2
    return 0


if __name__ == "__main__":
    sys.exit(main())
