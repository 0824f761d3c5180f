#!/usr/bin/python3
"""Self-test of the loopback central server (qns_server.py) and of the
envelope fixture: starts the server, talks to it with a client of its own
over TLS trusting the certificate the server made, and flips each switch.

    /usr/bin/python3 tests/peers/test_qns_server.py
"""

import http.client
import json
import os
import select
import signal
import socket
import ssl
import subprocess
import sys
import tempfile
import threading
import time
import unittest
import urllib.parse

from cryptography import x509

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import qns_envelope as env  # noqa: E402
import make_vectors  # noqa: E402

SERVER = os.path.join(HERE, "qns_server.py")
KEY, IV = env.command_key_iv(env.read_settings())
CLIENT_HEADERS = [
    ("Accept-Encoding", "gzip, deflate"),
    ("Connection", "keep-alive"),
    ("Accept", "text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8"),
    ("User-Agent", "Quendrel client 8.2.5"),
    ("Accept-Language", "en-us"),
]


def wait_until(predicate, seconds=10.0, step=0.05):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        result = predicate()
        if result:
            return result
        time.sleep(step)
    return predicate()


def connect_outcome(port):
    """"accepted", "refused", or "reset" (a connection caught in the backlog
    while the listening socket closed)."""
    try:
        socket.create_connection(("127.0.0.1", port), timeout=1).close()
        return "accepted"
    except ConnectionRefusedError:
        return "refused"
    except ConnectionResetError:
        return "reset"


class PeerProcess:
    """One qns_server.py process in a folder of its own."""

    def __init__(self, folder, *extra, state=None):
        self.folder = folder
        self.cert = os.path.join(folder, "cert.pem")
        self.log = os.path.join(folder, "requests.jsonl")
        args = [sys.executable, SERVER, "--port", "0", "--cert", self.cert,
                "--log", self.log, "--idle-timeout", "60"]
        if state:
            args += ["--state", state]
        args += list(extra)
        self.stderr_path = os.path.join(folder, "stderr-%d.txt" % len(os.listdir(folder)))
        with open(self.stderr_path, "wb") as err:
            self.proc = subprocess.Popen(args, stdout=subprocess.PIPE, stderr=err)
        ready, _, _ = select.select([self.proc.stdout], [], [], 20)
        line = self.proc.stdout.readline().decode() if ready else ""
        if not line.startswith("PORT "):
            self.proc.kill()
            raise RuntimeError("server did not start: %r %r" % (line, self.stderr()))
        self.port = int(line.split()[1])

    def stop(self):
        if self.proc.poll() is None:
            self.proc.send_signal(signal.SIGTERM)
        code = self.proc.wait(20)
        self.proc.stdout.close()
        return code

    def stderr(self):
        with open(self.stderr_path, encoding="utf-8", errors="replace") as f:
            return f.read()

    def records(self, kind="request"):
        with open(self.log, encoding="utf-8") as f:
            return [r for r in map(json.loads, f) if r["kind"] == kind]

    def client(self, timeout=10):
        return Client(self.port, self.cert, timeout)


class Client:
    """A small client of the protocol, trusting the server's certificate."""

    def __init__(self, port, cafile, timeout=10):
        self.ctx = ssl.create_default_context(cafile=cafile)
        self.ctx.minimum_version = ssl.TLSVersion.TLSv1_2
        self.conn = http.client.HTTPSConnection("127.0.0.1", port, timeout=timeout,
                                                context=self.ctx)

    def close(self):
        self.conn.close()

    def post_raw(self, path, body, content_type="application/x-www-form-urlencoded"):
        body = body.encode("utf-8") if isinstance(body, str) else body
        self.conn.putrequest("POST", path, skip_host=True, skip_accept_encoding=True)
        for name, value in CLIENT_HEADERS:
            self.conn.putheader(name, value)
        self.conn.putheader("Host", "127.0.0.1:%d" % self.conn.port)
        self.conn.putheader("Content-Type", content_type)
        self.conn.putheader("Content-Length", str(len(body)))
        self.conn.endheaders(body)
        resp = self.conn.getresponse()
        return resp.status, resp.read().decode("utf-8")

    def command(self, fields, key=KEY):
        envelope = env.seal(env.tagged_text(fields), key, IV)
        return self.post_raw("/qns.cmd", urllib.parse.urlencode({"Data": envelope}))

    def reply(self, fields):
        """HTTP status and the reply's fields as a list of (tag, value)."""
        status, body = self.command(fields)
        start, end = body.find("<Data>"), body.find("</Data>")
        assert 0 <= start < end, body
        pairs, well_formed = env.parse_tagged(env.open_envelope(body[start + 6:end], KEY, IV))
        assert well_formed
        return status, pairs

    def control(self, doc=None):
        if doc is None:
            self.conn.request("GET", "/control")
            resp = self.conn.getresponse()
            return resp.status, json.loads(resp.read())
        status, body = self.post_raw("/control", json.dumps(doc), "application/json")
        return status, json.loads(body)


def base_fields(command, **more):
    fields = [("QNCommand", command), ("QNIPAddress", "127.0.0.1"),
              ("QNTime", str(env.seconds_since_1904()))]
    return fields + list(more.items())


def login_fields(login):
    return base_fields("QNUserLogin", QNUserLogin=login, QNComputerName="desk",
                       QNComputerSignature="0" * 32, QNInstallationID="123-456",
                       QNUserName="Alice Doe", QNDepartment="", QNEmailAddress="a@b.c")


def write_fields(login, data):
    return base_fields("QNWriteData", QNUserLogin=login, QNData=data)


def read_fields(login):
    return base_fields("QNReadData", QNUserLogin=login)


DATA = "qndd\r390000000001\rU2FsdGVkX1-secret.payload=="


class EnvelopeTest(unittest.TestCase):

    def test_round_trip_uses_the_form_alphabet(self):
        for text in ("<A>x</A>\r", "<QNSNews>Zürich\rÆrø ☃</QNSNews>\r" * 40, "x" * 70000):
            sealed = env.seal(text, KEY, IV)
            self.assertNotIn("+", sealed)
            self.assertNotIn("/", sealed)
            self.assertEqual(env.open_envelope(sealed, KEY, IV), text)

    def test_damaged_envelopes_do_not_open(self):
        good = env.seal("<A>x</A>\r", KEY, IV)
        other_key = bytes(range(32))
        for bad in ("", "not base64!", good[:-4], env.seal("<A>x</A>\r", other_key, IV),
                    env.to_form_alphabet(env.seal_bytes(b"short", KEY, IV)),
                    env.to_form_alphabet(env.seal_bytes(
                        env.compress_string(b"<A>x</A>\r") + b"\n" * 31, KEY, IV)),
                    env.to_form_alphabet(env.seal_bytes(b"\x05\x00\x00garbage" + env.TRAILER,
                                                        KEY, IV))):
            with self.subTest(bad=bad[:20]):
                with self.assertRaises(env.EnvelopeError):
                    env.open_envelope(bad, KEY, IV)

    def test_committed_vector_matches_this_implementation(self):
        with open(make_vectors.DEFAULT_OUTPUT, encoding="ascii") as f:
            committed = f.read().splitlines()
        self.assertEqual(committed, make_vectors.vector_lines())
        values = dict(line.split(" = ", 1) for line in committed if not line.startswith("#"))
        for name, text in make_vectors.vector_texts():
            self.assertEqual(env.open_envelope(values[name + ".sealed"], KEY, IV), text)
        self.assertTrue("-" in values["validate.sealed"] and "." in values["validate.sealed"])

    def test_tagged_text_reading(self):
        text = "<A>1</A>\r<B>two\rlines</B>\r<C></C>\r"
        self.assertEqual(env.parse_tagged(text),
                         ([("A", "1"), ("B", "two\rlines"), ("C", "")], True))
        self.assertFalse(env.parse_tagged("<A>1</A>")[1])
        self.assertFalse(env.parse_tagged("<A>1\r")[1])
        cases = [("<A>1</A>", "A", "1"), ("<A>1", "A", None), ("</A>1<A>", "A", ""),
                 ("x<B><A>v</A></B>", "B", "<A>v</A>"), ("<A>1</A><A>2</A>", "A", "1")]
        for text, tag, want in cases:
            self.assertEqual(env.field_value(text, tag), want, text)


class ServerTest(unittest.TestCase):
    """One server for the protocol and switch cases; each case uses its own
    user names, and every case starts with no fault rules."""

    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.TemporaryDirectory(prefix="qns-test-")
        cls.peer = PeerProcess(cls.tmp.name, "--news", "Hello\rworld",
                               state=os.path.join(cls.tmp.name, "state"))

    @classmethod
    def tearDownClass(cls):
        code, errors = cls.peer.stop(), cls.peer.stderr()
        cls.tmp.cleanup()
        # No traceback from any handler, whatever the switches did.
        if code != 0 or errors:
            raise AssertionError("server ended with %s: %s" % (code, errors))

    def setUp(self):
        self.client = self.peer.client()
        status, _ = self.client.control({"reset": True})
        self.assertEqual(status, 200)

    def tearDown(self):
        self.client.close()

    def test_certificate_names_loopback_and_verifies(self):
        with open(self.peer.cert, "rb") as f:
            cert = x509.load_pem_x509_certificate(f.read())
        cn = cert.subject.get_attributes_for_oid(x509.oid.NameOID.COMMON_NAME)[0].value
        san = cert.extensions.get_extension_for_class(x509.SubjectAlternativeName).value
        self.assertEqual(cn, "127.0.0.1")
        self.assertEqual([str(ip) for ip in san.get_values_for_type(x509.IPAddress)],
                         ["127.0.0.1"])
        ctx = ssl.create_default_context(cafile=self.peer.cert)
        with socket.create_connection(("127.0.0.1", self.peer.port)) as raw:
            with ctx.wrap_socket(raw, server_hostname="127.0.0.1") as tls:
                self.assertIn(tls.version(), ("TLSv1.2", "TLSv1.3"))
        untrusting = ssl.create_default_context()
        with socket.create_connection(("127.0.0.1", self.peer.port)) as raw:
            with self.assertRaises(ssl.SSLCertVerificationError):
                untrusting.wrap_socket(raw, server_hostname="127.0.0.1")

    def test_validate_reply_and_what_the_log_records(self):
        status, body = self.client.command(base_fields("QNServerValidate"))
        self.assertEqual(status, 200)
        self.assertTrue(body.startswith("<Data>") and body.endswith("</Data>"), body)
        pairs, _ = env.parse_tagged(env.open_envelope(body[6:-7], KEY, IV))
        reply = dict(pairs)
        self.assertEqual([k for k, _ in pairs][:3], ["QNSCmdReply", "QNSTime", "QNSStatus"])
        self.assertEqual(reply["QNSCmdReply"], "QNServerValidate")
        self.assertEqual(reply["QNSStatus"], "ValidateSuccess")
        self.assertTrue(reply["QNSTime"].isdigit())
        self.assertEqual(reply["QNSOrganization"], "Quendrel Test Organisation")
        self.assertEqual(reply["QNSIPAddress"], "127.0.0.1")
        self.assertEqual(reply["QNSNextSyncPeriod"], "2")
        self.assertEqual(reply["QNSNews"], "Hello\rworld")
        self.assertEqual(len(reply["QNSComputerSignature"]), 32)
        # A second validate answers with the same details.
        self.assertEqual(
            {k: v for k, v in self.client.reply(base_fields("QNServerValidate"))[1]
             if k != "QNSTime"},
            {k: v for k, v in pairs if k != "QNSTime"})

        record = [r for r in self.peer.records() if r.get("command") == "QNServerValidate"][-1]
        self.assertEqual(record["path"], "/qns.cmd")
        self.assertEqual(record["version"], "HTTP/1.1")
        self.assertEqual([h[0] for h in record["headers"]],
                         [h for h, _ in CLIENT_HEADERS] + ["Host", "Content-Type",
                                                           "Content-Length"])
        self.assertEqual(record["headers"][:5], [list(h) for h in CLIENT_HEADERS])
        self.assertEqual(record["form_fields"], ["Data"])
        self.assertEqual(record["fields"], ["QNCommand", "QNIPAddress", "QNTime"])
        self.assertEqual(record["values"]["QNIPAddress"], "127.0.0.1")
        self.assertEqual(record["reply"]["status"], "ValidateSuccess")

    def test_login_registers_once_then_updates(self):
        status, first = self.client.reply(login_fields("carol"))
        self.assertEqual((status, dict(first)["QNSStatus"]), (200, "NewRego"))
        self.assertEqual(dict(first)["QNSNextSyncOffset"], "0")
        self.assertEqual(dict(self.client.reply(login_fields("carol"))[1])["QNSStatus"],
                         "UpdatedRego")
        self.assertEqual(dict(self.client.reply(login_fields("dave"))[1])["QNSStatus"],
                         "NewRego")
        record = [r for r in self.peer.records() if r.get("command") == "QNUserLogin"][-1]
        self.assertEqual(len(record["fields"]), 10)
        self.assertEqual(record["values"]["QNUserName"], "Alice Doe")

    def test_write_then_read_per_user_and_data_never_logged(self):
        empty = dict(self.client.reply(read_fields("erin"))[1])
        self.assertEqual((empty["QNSStatus"], empty["QNSData"]), ("ReadSuccess", ""))
        self.assertEqual(empty["QNSNextSyncPeriod"], "2")
        wrote = dict(self.client.reply(write_fields("erin", DATA))[1])
        self.assertEqual((wrote["QNSCmdReply"], wrote["QNSStatus"]),
                         ("QNWriteData", "WriteSuccess"))
        self.assertEqual(wrote["QNSNextSyncPeriod"], "2")
        back = dict(self.client.reply(read_fields("erin"))[1])
        self.assertEqual(back["QNSData"], DATA)
        self.assertTrue(back["QNSWriteDate"].isdigit())
        self.assertEqual(dict(self.client.reply(read_fields("frank"))[1])["QNSData"], "")
        record = [r for r in self.peer.records() if r.get("command") == "QNWriteData"][-1]
        self.assertEqual(record["qndata"], {"length": len(DATA), "shape_ok": True})
        with open(self.peer.log, encoding="utf-8") as f:
            self.assertNotIn("secret.payload", f.read())

    def test_ping_and_unknown_command(self):
        ping = dict(self.client.reply(base_fields("QNPing"))[1])
        self.assertEqual(ping["QNSCmdReply"], "QNPing")
        self.assertIn("QNSStatus", ping)
        other = dict(self.client.reply(base_fields("QNClear"))[1])
        self.assertEqual((other["QNSCmdReply"], other["QNSStatus"]), ("QNClear", "UnknownCommand"))

    def test_keep_alive_counts_and_bad_requests(self):
        _, before = self.client.control()
        self.client.reply(base_fields("QNPing"))
        self.client.reply(base_fields("QNPing"))
        self.assertEqual(self.client.post_raw("/qns.cmd", "Other=1")[0], 400)
        self.assertEqual(self.client.post_raw("/qns.cmd", "Data=bm90IGFuIGVudmVsb3Bl")[0], 400)
        self.assertEqual(self.client.command(base_fields("QNPing"), key=bytes(32))[0], 400)
        self.assertEqual(self.client.post_raw("/elsewhere", "Data=x")[0], 404)
        _, after = self.client.control()
        self.assertEqual(after["requests"] - before["requests"], 5)
        self.assertEqual(after["by_command"]["QNPing"] - before["by_command"].get("QNPing", 0), 2)
        self.assertEqual(after["connections"], before["connections"])  # one connection
        self.assertEqual(self.peer.records()[-1]["form_fields"], ["Data"])

    def test_reply_switches(self):
        def opened(body):
            start, end = body.find("<Data>"), body.find("</Data>")
            return dict(env.parse_tagged(env.open_envelope(body[start + 6:end], KEY, IV))[0])

        def wrong_key(status, body):
            self.assertEqual(status, 200)
            with self.assertRaises(env.EnvelopeError):
                opened(body)

        cases = [
            ({"status404": True}, base_fields("QNServerValidate"), lambda s, b: (
                self.assertEqual(s, 404),
                self.assertEqual(opened(b), {"QNSCmdReply": "QNServerValidate",
                                             "QNSTime": opened(b)["QNSTime"],
                                             "QNSStatus": "Error 4"}))),
            ({"markers": "omit"}, base_fields("QNPing"), lambda s, b: (
                self.assertNotIn("Data>", b), env.open_envelope(b, KEY, IV))),
            ({"markers": "swap"}, base_fields("QNPing"), lambda s, b: (
                self.assertLess(b.find("</Data>"), b.find("<Data>")),
                self.assertEqual(b.count("Data>"), 2))),
            ({"markers": "omit_end"}, base_fields("QNPing"), lambda s, b: (
                self.assertTrue(b.startswith("<Data>")), self.assertNotIn("</Data>", b))),
            ({"markers": "empty"}, base_fields("QNPing"), lambda s, b:
                self.assertEqual(b, "<Data></Data>")),
            ({"surround": True}, base_fields("QNPing"), lambda s, b: (
                self.assertTrue(b.startswith("<html>")),
                self.assertEqual(opened(b)["QNSCmdReply"], "QNPing"))),
            ({"wrong_key": True}, base_fields("QNServerValidate"), wrong_key),
            ({"reply_command": "QNPing"}, base_fields("QNServerValidate"), lambda s, b: (
                self.assertEqual(opened(b)["QNSCmdReply"], "QNPing"),
                self.assertEqual(opened(b)["QNSStatus"], "ValidateSuccess"))),
            ({"status": "Busy"}, base_fields("QNServerValidate"), lambda s, b:
                self.assertEqual(opened(b)["QNSStatus"], "Busy")),
            ({"omit_fields": ["QNSNextSyncPeriod"]}, read_fields("gina"), lambda s, b: (
                self.assertNotIn("QNSNextSyncPeriod", opened(b)),
                self.assertEqual(opened(b)["QNSStatus"], "ReadSuccess"))),
            ({"http_status": 500}, base_fields("QNPing"), lambda s, b: (
                self.assertEqual(s, 500), self.assertEqual(opened(b)["QNSCmdReply"], "QNPing"))),
        ]
        for doc, fields, check in cases:
            with self.subTest(doc=doc):
                self.assertEqual(self.client.control(dict(doc, reset=True))[0], 200)
                check(*self.client.command(fields))
                self.client.control({"reset": True})
                self.assertEqual(self.client.command(fields)[0], 200)

    def test_404_leaves_storage_alone(self):
        self.client.control({"status404": True, "command": "QNWriteData"})
        self.assertEqual(self.client.command(write_fields("hank", DATA))[0], 404)
        self.assertEqual(dict(self.client.reply(read_fields("hank"))[1])["QNSData"], "")

    def test_rules_scoped_by_command_and_count(self):
        self.client.control({"status404": True, "command": "QNReadData", "count": 2})
        self.client.control({"status": "Later"})
        self.assertEqual(dict(self.client.reply(base_fields("QNPing"))[1])["QNSStatus"], "Later")
        for _ in range(2):
            status, pairs = self.client.reply(read_fields("ivy"))
            self.assertEqual((status, dict(pairs)["QNSStatus"]), (404, "Later"))
        status, pairs = self.client.reply(read_fields("ivy"))
        self.assertEqual((status, dict(pairs)["QNSStatus"]), (200, "Later"))
        _, snap = self.client.control()
        self.assertEqual(len(snap["rules"]), 1)

    def test_details_change_between_validates(self):
        self.client.control({"sync_period": "5", "organization": "Other Org"})
        try:
            reply = dict(self.client.reply(base_fields("QNServerValidate"))[1])
            self.assertEqual((reply["QNSNextSyncPeriod"], reply["QNSOrganization"]),
                             ("5", "Other Org"))
            self.assertEqual(dict(self.client.reply(read_fields("jo"))[1])["QNSNextSyncPeriod"],
                             "5")
        finally:
            self.client.control({"sync_period": "2",
                                 "organization": "Quendrel Test Organisation"})

    def test_seeded_user(self):
        _, state = self.client.control({"users": {"kim": {"data": DATA}}})
        self.assertEqual(state["copies"]["kim"], DATA)
        self.assertEqual(dict(self.client.reply(read_fields("kim"))[1])["QNSData"], DATA)
        self.assertEqual(dict(self.client.reply(login_fields("kim"))[1])["QNSStatus"],
                         "UpdatedRego")

    def test_delay_close_and_drop(self):
        self.client.control({"delay": 1.5, "count": 1})
        slow = self.peer.client(timeout=0.3)
        with self.assertRaises((socket.timeout, TimeoutError)):
            slow.command(base_fields("QNPing"))
        slow.close()
        self.assertEqual(self.client.command(base_fields("QNPing"))[0], 200)

        self.client.control({"close_mid_reply": True, "count": 1})
        with self.assertRaises(http.client.IncompleteRead):
            self.client.command(base_fields("QNServerValidate"))
        self.client.close()
        self.client.control({"drop": True, "count": 1})
        self.client.close()
        with self.assertRaises((http.client.RemoteDisconnected, ConnectionResetError)):
            self.client.command(base_fields("QNServerValidate"))
        self.client.close()
        self.assertEqual(self.client.command(base_fields("QNServerValidate"))[0], 200)

    def test_hold_until_released(self):
        self.client.control({"hold": True, "command": "QNPing", "count": 1})
        answers = []
        held = self.peer.client()
        worker = threading.Thread(target=lambda: answers.append(held.command(base_fields("QNPing"))[0]))
        worker.start()
        deadline = time.monotonic() + 5
        while self.client.control()[1]["held"] != 1 and time.monotonic() < deadline:
            time.sleep(0.05)
        self.assertEqual(self.client.control()[1]["held"], 1)
        time.sleep(0.3)
        self.assertEqual(answers, [])
        # Other requests are answered meanwhile.
        self.assertEqual(self.client.command(base_fields("QNPing"))[0], 200)
        self.assertEqual(self.client.control({"release": True})[0], 200)
        worker.join(5)
        held.close()
        self.assertEqual(answers, [200])
        self.assertEqual(self.client.control()[1]["held"], 0)

    def test_bad_control_documents(self):
        for doc in ({"no_such_switch": 1}, {"markers": "sideways"}, {"delay": True}, {"release": 1},
                    {"count": 0, "status404": True}, {"organization": 5}, ["list"]):
            with self.subTest(doc=doc):
                status, reply = self.client.post_raw("/control", json.dumps(doc),
                                                     "application/json")
                self.assertEqual(status, 400)
                self.assertFalse(json.loads(reply)["ok"])
        self.assertEqual(self.client.control()[1]["rules"], [])

    def test_refuse_then_listen_again(self):
        self.client.control({"refuse": True, "refuse_seconds": 2.5})
        self.client.close()
        port = self.peer.port
        self.assertTrue(wait_until(lambda: connect_outcome(port) == "refused", 5))
        self.assertTrue(wait_until(lambda: connect_outcome(port) == "accepted", 10))
        self.assertEqual(self.client.command(base_fields("QNPing"))[0], 200)


class LifecycleTest(unittest.TestCase):

    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory(prefix="qns-life-")
        self.addCleanup(self.tmp.cleanup)

    def test_state_and_certificate_survive_a_restart(self):
        state = os.path.join(self.tmp.name, "state")
        first = PeerProcess(self.tmp.name, state=state)
        client = first.client()
        self.assertEqual(dict(client.reply(login_fields("lee"))[1])["QNSStatus"], "NewRego")
        client.reply(write_fields("lee", DATA))
        client.close()
        with open(first.cert, "rb") as f:
            cert = f.read()
        self.assertEqual(first.stop(), 0)
        self.assertEqual(first.records("event")[-1]["reason"], "stopped")

        second = PeerProcess(self.tmp.name, state=state)
        self.addCleanup(second.stop)
        with open(second.cert, "rb") as f:
            self.assertEqual(f.read(), cert)
        client = second.client()
        self.assertEqual(dict(client.reply(login_fields("lee"))[1])["QNSStatus"], "UpdatedRego")
        self.assertEqual(dict(client.reply(read_fields("lee"))[1])["QNSData"], DATA)
        client.close()

    def test_idle_timeout_stops_the_server(self):
        peer = PeerProcess(self.tmp.name, "--idle-timeout", "1")
        self.assertEqual(peer.proc.wait(20), 0)
        peer.stop()
        self.assertEqual(peer.records("event")[-1]["reason"], "idle time-out")
        endless = PeerProcess(self.tmp.name, "--idle-timeout", "0")
        with self.assertRaises(subprocess.TimeoutExpired):
            endless.proc.wait(2)
        client = endless.client()
        self.assertEqual(client.reply(base_fields("QNPing"))[0], 200)
        client.close()
        self.assertEqual(endless.stop(), 0)

    def test_command_line_faults_control_file_and_signals(self):
        control = os.path.join(self.tmp.name, "control.json")
        peer = PeerProcess(self.tmp.name, "--control-file", control, "--status-404",
                           "--fault-command", "QNPing", "--fault-count", "1",
                           "--organization", "Acme", "--sync-period", "1.5")
        self.addCleanup(peer.stop)
        client = peer.client()
        self.assertEqual(client.reply(base_fields("QNPing"))[0], 404)
        self.assertEqual(client.reply(base_fields("QNPing"))[0], 200)
        validate = dict(client.reply(base_fields("QNServerValidate"))[1])
        self.assertEqual((validate["QNSOrganization"], validate["QNSNextSyncPeriod"]),
                         ("Acme", "1.5"))

        with open(control, "w") as f:
            json.dump({"status": "FromFile"}, f)
        self.assertTrue(wait_until(lambda: dict(
            client.reply(base_fields("QNPing"))[1])["QNSStatus"] == "FromFile"))
        client.close()

        with open(control + ".tmp", "w") as f:
            json.dump({"refuse": True}, f)
        os.replace(control + ".tmp", control)

        def accepts():
            return connect_outcome(peer.port) == "accepted"

        def refuses():
            return connect_outcome(peer.port) == "refused"

        self.assertTrue(wait_until(refuses))
        peer.proc.send_signal(signal.SIGUSR2)
        self.assertTrue(wait_until(accepts))
        peer.proc.send_signal(signal.SIGUSR1)
        self.assertTrue(wait_until(refuses))
        with open(control, "w") as f:
            json.dump({"refuse": False, "reset": True}, f)
        self.assertTrue(wait_until(accepts))
        client = peer.client()
        self.assertEqual(dict(client.reply(base_fields("QNPing"))[1])["QNSStatus"], "OK")
        client.close()

    def test_unreadable_settings_stop_at_once(self):
        bad = os.path.join(self.tmp.name, "settings.conf")
        with open(bad, "w") as f:
            f.write("qnserver.command.key = 00\nqnserver.command.iv = 00\n")
        proc = subprocess.run([sys.executable, SERVER, "--cert",
                               os.path.join(self.tmp.name, "c.pem"), "--settings", bad],
                              capture_output=True, timeout=20)
        self.assertEqual(proc.returncode, 2)
        self.assertEqual(proc.stdout, b"")
        self.assertIn(b"command.key", proc.stderr)


if __name__ == "__main__":
    unittest.main()
