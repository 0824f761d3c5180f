#!/usr/bin/python3
"""Self-test of the loopback news peer: its Blowfish against the published
test vectors, its writer against its reader for every kind of file, and the
server's answers as its control file sets them."""

import json
import os
import subprocess
import sys
import tempfile
import time
import unittest
import urllib.error
import urllib.request

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import news_peer  # noqa: E402


class BlowfishVectors(unittest.TestCase):
    # Key, plaintext, ciphertext (Eric Young's published ECB vectors).
    VECTORS = [
        ("0000000000000000", "0000000000000000", "4ef997456198dd78"),
        ("ffffffffffffffff", "ffffffffffffffff", "51866fd5b85ecb8a"),
        ("0123456789abcdef", "1111111111111111", "61f9c3802281b096"),
        ("fedcba9876543210", "0123456789abcdef", "0aceab0fc6a0a28d"),
    ]

    def test_vectors(self):
        for key, plain, cipher in self.VECTORS:
            bf = news_peer.Blowfish(bytes.fromhex(key))
            self.assertEqual(bf.encrypt_ecb(bytes.fromhex(plain))[:8].hex(), cipher)
            self.assertEqual(bf.decrypt_ecb(bytes.fromhex(cipher)).hex(), plain)


class Files(unittest.TestCase):
    def test_every_kind_reads_as_meant(self):
        keys = news_peer.NewsKeys(news_peer.read_settings(news_peer.DEFAULT_SETTINGS))
        good = {"good", "old_stamp", "prefixed", "zero_padding", "upper_digest", "crlf_news", "empty_news"}
        for kind in news_peer.KINDS:
            result = news_peer.read_file(keys, news_peer.make_file(keys, kind, "News"))
            self.assertEqual(result["good"], kind in good, kind)
            if kind in good - {"empty_news", "crlf_news"}:
                self.assertEqual(result["news"], "News", kind)


class Server(unittest.TestCase):
    def test_answers_as_the_control_file_says(self):
        with tempfile.TemporaryDirectory() as tmp:
            control = os.path.join(tmp, "control.json")
            log = os.path.join(tmp, "log.jsonl")
            peer = subprocess.Popen([sys.executable, os.path.join(HERE, "news_peer.py"), "--port", "0",
                                     "--control-file", control, "--log", log, "--idle-timeout", "60"],
                                    stdout=subprocess.PIPE, text=True)
            try:
                port = int(peer.stdout.readline().split()[1])
                url = "http://127.0.0.1:%d/qnlitenews.php" % port
                keys = news_peer.NewsKeys(news_peer.read_settings(news_peer.DEFAULT_SETTINGS))

                def post():
                    return urllib.request.urlopen(urllib.request.Request(url, data=b"InstallationID=1-2"), timeout=10)

                with open(control, "w") as f:
                    json.dump({"news": "Hello"}, f)
                self.assertEqual(news_peer.read_file(keys, post().read().decode())["news"], "Hello")
                with open(control, "w") as f:
                    json.dump({"status": 404}, f)
                with self.assertRaises(urllib.error.HTTPError) as e:
                    post()
                self.assertEqual(e.exception.code, 404)
                with open(control, "w") as f:
                    json.dump({"reply": "forged"}, f)
                self.assertFalse(news_peer.read_file(keys, post().read().decode())["good"])
                with open(control, "w") as f:
                    json.dump({"delay": 1}, f)
                start = time.monotonic()
                post().read()
                self.assertGreaterEqual(time.monotonic() - start, 1)
                with open(log) as f:
                    lines = [json.loads(line) for line in f]
                self.assertEqual(len(lines), 4)
                self.assertEqual(lines[0]["body"], "InstallationID=1-2")
                self.assertEqual(lines[0]["path"], "/qnlitenews.php")
            finally:
                peer.terminate()
                peer.wait(10)


if __name__ == "__main__":
    unittest.main()
