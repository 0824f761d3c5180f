#!/usr/bin/python3
"""Self-test of the loopback web peer (web_peer.py): starts it on a free
port and asks for each kind of answer with a client of its own.

    /usr/bin/python3 tests/peers/test_web_peer.py
"""

import http.client
import json
import os
import subprocess
import sys
import tempfile
import unittest
import urllib.parse

HERE = os.path.dirname(os.path.abspath(__file__))
PEER = os.path.join(HERE, "web_peer.py")


class WebPeerTest(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        with open(os.path.join(self.dir.name, "team.qnd"), "wb") as f:
            f.write(b"qndd\r000000000001\rlayer")
        self.log = os.path.join(self.dir.name, "requests.jsonl")
        self.proc = subprocess.Popen(
            [sys.executable, PEER, "--port", "0", "--root", self.dir.name, "--delay", "1.5",
             "--log", self.log, "--idle-timeout", "60"],
            stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        line = self.proc.stdout.readline().decode().strip()
        self.assertTrue(line.startswith("PORT "), line)
        self.port = int(line[5:])

    def tearDown(self):
        self.proc.terminate()
        self.proc.wait(10)
        self.proc.stdout.close()
        self.proc.stderr.close()
        self.dir.cleanup()

    def request(self, method, path, form=None, timeout=10):
        conn = http.client.HTTPConnection("127.0.0.1", self.port, timeout=timeout)
        body = urllib.parse.urlencode(form) if form is not None else None
        headers = {"Content-Type": "application/x-www-form-urlencoded"} if form is not None else {}
        conn.request(method, path, body=body, headers=headers)
        reply = conn.getresponse()
        try:
            return reply.status, reply.read()
        finally:
            conn.close()

    def test_files_missing_files_and_statuses(self):
        self.assertEqual(self.request("GET", "/files/team.qnd"), (200, b"qndd\r000000000001\rlayer"))
        self.assertEqual(self.request("GET", "/files/other.qnd")[0], 404)
        self.assertEqual(self.request("GET", "/files/../team.qnd")[0], 404)
        self.assertEqual(self.request("GET", "/status/503"), (503, b""))

    def test_slow_reply_comes_after_the_delay(self):
        with self.assertRaises(TimeoutError):
            self.request("GET", "/slow/team.qnd", timeout=0.5)
        self.assertEqual(self.request("GET", "/slow/team.qnd", timeout=5)[0], 200)

    def test_broken_body_ends_early(self):
        with self.assertRaises(http.client.IncompleteRead):
            self.request("GET", "/broken/team.qnd")

    def test_account_scripts(self):
        login = {"myusername": "bobjones", "mypassword": "secret1"}
        wrong = dict(login, mypassword="other77")
        cases = [
            ("/verifyacc.php", login, b"AccountNotExist"),
            ("/createacc.php", login, b"AccountCreated"),
            ("/createacc.php", wrong, b"UsernamePasswordExists"),
            ("/verifyacc.php", login, b"UsernamePasswordVerified"),
            ("/verifyacc.php", wrong, b"PasswordFailed"),
            ("/putpwfile.php", dict(login, mydata="qndd one"), b"SyncUploadSuccessful"),
            ("/clearfile.php", wrong, b"WrongUsernameOrPassword"),
            ("/getpwfile.php", login, b"qndd one"),
            ("/clearfile.php", login, b"FileClearSuccessful"),
            ("/getpwfile.php", login, b"PWFileNotExists"),
            ("/verifyacc.php", {"myusername": "short", "mypassword": "secret1"}, b"InvalidParameterSize"),
        ]
        for script, form, answer in cases:
            with self.subTest(script=script, form=form):
                self.assertEqual(self.request("POST", script, form), (200, answer))

    def test_switches_replace_one_script_until_reset(self):
        login = {"myusername": "annsmith", "mypassword": "secret1"}
        switch = lambda answer: self.request("POST", "/control.php", {"script": "/getpwfile.php", "answer": answer})
        self.assertEqual(switch("PWFileReadError"), (200, b"OK"))
        self.assertEqual(self.request("POST", "/getpwfile.php", login), (200, b"PWFileReadError"))
        self.assertEqual(self.request("POST", "/putpwfile.php", dict(login, mydata="x")),
                         (200, b"SyncUploadSuccessful"))
        switch("=empty")
        self.assertEqual(self.request("POST", "/getpwfile.php", login), (200, b""))
        switch("=status:500")
        self.assertEqual(self.request("POST", "/getpwfile.php", login)[0], 500)
        switch("=slow")
        with self.assertRaises(TimeoutError):
            self.request("POST", "/getpwfile.php", login, timeout=0.5)
        switch("")
        self.assertEqual(self.request("POST", "/getpwfile.php", login), (200, b"x"))

    def test_online_scripts(self):
        login = {"myusername": "annsmith", "mypassword": "secret1"}
        self.assertEqual(self.request("POST", "/getpwfile.php", login), (200, b"PWFileNotExists"))
        self.assertEqual(self.request("POST", "/putpwfile.php", dict(login, mydata="qndd data")),
                         (200, b"SyncUploadSuccessful"))
        self.assertEqual(self.request("POST", "/getpwfile.php", login), (200, b"qndd data"))
        wrong = {"myusername": "annsmith", "mypassword": "other"}
        self.assertEqual(self.request("POST", "/getpwfile.php", wrong), (200, b"WrongUsernameOrPassword"))
        with open(self.log, encoding="utf-8") as f:
            entries = [json.loads(line) for line in f]
        self.assertEqual(entries[1]["fields"], ["mydata", "mypassword", "myusername"])
        self.assertNotIn("secret1", json.dumps(entries))


if __name__ == "__main__":
    unittest.main()
