#!/usr/bin/python3
"""Loopback stand-in for the maker's news script, and a news-file writer.

Written from the news-file layout alone, with the Python standard library
only (Blowfish included, its tables computed from the digits of pi), so a
test that feeds its files to the program passes only when both sides agree.

The layout, innermost first: the inner text
    "xMD5Codex " md5(salt + rest) in hex, CR
    "xNewsTextx " news "xNewsTextxEndx" CR
    "xTimeDateStampx " seconds since 1904-01-01 (local time) CR
then the 3-byte little-endian length and the zlib stream of it, seven CR
bytes, Blowfish-ECB under news key 1, Blowfish-ECB under news key 2, Base64.
The keys and the salt are those of src/config/build_settings.conf.

Server mode (the default): listens on 127.0.0.1 only, plain HTTP, on
--port (0: any free port); the first line on stdout is "PORT <n>".
POST /qnlitenews.php answers with a news file as --control-file (JSON, read
again at every request) says:
    {"news": "...", "reply": "good" | "forged" | "truncated" | "wrong_keys"
     | "not_base64" | "empty", "status": 200, "delay": 0, "stamp": N,
     "prefix": "..."}
Every request is appended to --log as one JSON line (method, path, content
type, body). It exits after --idle-timeout seconds without a request or on
SIGTERM.

Writer mode: --write DIR writes one news file per kind (see KINDS) into DIR,
each as <kind>.txt, with --news as the news text.

Reader mode: --read FILE prints one JSON line about the news file in FILE:
{"good": digest matches, "news": the news text, "stamp": the time stamp}.
"""

import argparse
import base64
import datetime
import hashlib
import http.server
import json
import os
import signal
import socketserver
import sys
import threading
import time
import zlib

LOOPBACK = "127.0.0.1"
CR = "\r"
HERE = os.path.dirname(os.path.abspath(__file__))
DEFAULT_SETTINGS = os.path.join(HERE, "..", "..", "src", "config", "build_settings.conf")


# --- Blowfish ---------------------------------------------------------------

def pi_hex_words(count):
    """The first `count` 32-bit words of the fraction of pi (Machin's formula
    in fixed point), which are Blowfish's P-array and S-boxes in order."""
    bits = count * 32 + 64
    one = 1 << bits

    def arctan_inverse(x):
        total, term, k, x2 = 0, one // x, 1, x * x
        sign = 1
        while term:
            total += sign * (term // k)
            term //= x2
            k += 2
            sign = -sign
        return total

    pi = 16 * arctan_inverse(5) - 4 * arctan_inverse(239)
    fraction = (pi - 3 * one) >> 64
    return [(fraction >> (32 * (count - 1 - i))) & 0xFFFFFFFF for i in range(count)]


_PI_WORDS = None


class Blowfish:
    def __init__(self, key):
        global _PI_WORDS
        if not 1 <= len(key) <= 56:
            raise ValueError("Blowfish keys have 1 to 56 bytes")
        if _PI_WORDS is None:
            _PI_WORDS = pi_hex_words(18 + 4 * 256)
        self.p = list(_PI_WORDS[:18])
        self.s = [list(_PI_WORDS[18 + 256 * i:18 + 256 * (i + 1)]) for i in range(4)]
        for i in range(18):
            word = 0
            for j in range(4):
                word = (word << 8) | key[(4 * i + j) % len(key)]
            self.p[i] ^= word
        left = right = 0
        for i in range(0, 18, 2):
            left, right = self._encrypt_words(left, right)
            self.p[i], self.p[i + 1] = left, right
        for box in self.s:
            for i in range(0, 256, 2):
                left, right = self._encrypt_words(left, right)
                box[i], box[i + 1] = left, right

    def _f(self, x):
        s = self.s
        h = (s[0][x >> 24] + s[1][(x >> 16) & 0xFF]) & 0xFFFFFFFF
        return ((h ^ s[2][(x >> 8) & 0xFF]) + s[3][x & 0xFF]) & 0xFFFFFFFF

    def _encrypt_words(self, left, right):
        for i in range(16):
            left ^= self.p[i]
            right ^= self._f(left)
            left, right = right, left
        left, right = right, left
        return left ^ self.p[17], right ^ self.p[16]

    def _decrypt_words(self, left, right):
        for i in range(17, 1, -1):
            left ^= self.p[i]
            right ^= self._f(left)
            left, right = right, left
        left, right = right, left
        return left ^ self.p[0], right ^ self.p[1]

    def _blocks(self, data, fn):
        out = bytearray()
        for i in range(0, len(data), 8):
            left, right = fn(int.from_bytes(data[i:i + 4], "big"), int.from_bytes(data[i + 4:i + 8], "big"))
            out += left.to_bytes(4, "big") + right.to_bytes(4, "big")
        return bytes(out)

    def encrypt_ecb(self, data, padding="pkcs7"):
        """Encrypts, completing the last block with PKCS#7 or zero bytes."""
        fill = 8 - len(data) % 8
        if padding == "zeros":
            data += b"\0" * (fill % 8)
        else:
            data += bytes([fill]) * fill
        return self._blocks(data, self._encrypt_words)

    def decrypt_ecb(self, data):
        """Decrypts whole blocks and leaves any padding in place."""
        return self._blocks(data[:len(data) - len(data) % 8], self._decrypt_words)


# --- News files -------------------------------------------------------------

def read_settings(path):
    values = {}
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.rstrip("\n")
            if line.startswith("#") or " = " not in line and not line.endswith(" ="):
                continue
            name, _, value = line.partition(" =")
            values[name.strip()] = value[1:] if value.startswith(" ") else value
    return values


class NewsKeys:
    def __init__(self, settings):
        self.salt = settings["digest.salt"].encode("ascii")
        self.inner = bytes.fromhex(settings["news.key1"])
        self.outer = bytes.fromhex(settings["news.key2"])


def seconds_since_1904(moment=None):
    moment = moment or datetime.datetime.now()
    return int((moment - datetime.datetime(1904, 1, 1)).total_seconds())


def salted_md5(keys, data):
    return hashlib.md5(keys.salt + data).hexdigest()


def inner_text(keys, news, stamp, forged=False, upper_digest=False):
    rest = ("xNewsTextx " + news + "xNewsTextxEndx" + CR + "xTimeDateStampx " + str(stamp) + CR).encode("utf-8")
    digest = salted_md5(keys, rest + (b"x" if forged else b""))
    if upper_digest:
        digest = digest.upper()
    return ("xMD5Codex " + digest + CR).encode("ascii") + rest


def wrap(keys, inner, padding="pkcs7", inner_key=None, outer_key=None):
    framed = (len(inner) % (1 << 24)).to_bytes(3, "little") + zlib.compress(inner) + b"\r" * 7
    once = Blowfish(inner_key or keys.inner).encrypt_ecb(framed, padding)
    twice = Blowfish(outer_key or keys.outer).encrypt_ecb(once, padding)
    return base64.b64encode(twice).decode("ascii")


def unwrap(keys, news_file):
    """The inner text of a news file, or None; the reader's half, for the
    self-test."""
    text = news_file.lstrip("\r\n")
    if "*" in text:
        text = text.split("*", 1)[1]
    try:
        raw = base64.b64decode(text, validate=False)
        once = Blowfish(keys.outer).decrypt_ecb(raw)
        plain = Blowfish(keys.inner).decrypt_ecb(once)[:-7]
        length = int.from_bytes(plain[:3], "little")
        inner = zlib.decompressobj().decompress(plain[3:], length)
    except (ValueError, zlib.error):
        return None
    return inner


def read_file(keys, news_file):
    inner = unwrap(keys, news_file)
    result = {"good": False, "news": "", "stamp": ""}
    if inner is None or not inner.startswith(b"xMD5Codex ") or b"\r" not in inner:
        return result
    line, _, rest = inner.partition(b"\r")
    result["good"] = line[10:].decode("ascii", "replace").lower() == salted_md5(keys, rest)
    text = rest.decode("utf-8", "replace")
    end = text.find("xNewsTextxEndx\r")
    if text.startswith("xNewsTextx ") and end >= 0:
        result["news"] = text[11:end]
        stamp = text[end + 15:]
        if stamp.startswith("xTimeDateStampx ") and "\r" in stamp:
            result["stamp"] = stamp[16:stamp.index("\r")]
    return result


# The kinds of files the writer makes: (kind, what the program must make of it).
KINDS = {
    "good": "accepted, news shown",
    "old_stamp": "accepted: the time stamp is not looked at",
    "prefixed": "accepted: leading CR/LF and a prefix up to the first '*' are skipped",
    "zero_padding": "accepted: the last cipher block completed with zero bytes",
    "upper_digest": "accepted: the digest in capital hexadecimal digits",
    "crlf_news": "accepted, news with its own line ends",
    "empty_news": "accepted, nothing to show",
    "forged": "rejected: the digest does not match",
    "truncated": "rejected: the body is cut short",
    "wrong_keys": "rejected: enciphered under other keys",
    "not_base64": "rejected: no Base64 at all",
    "empty": "rejected: nothing",
}


def make_file(keys, kind, news, stamp=None):
    stamp = seconds_since_1904() if stamp is None else stamp
    if kind == "old_stamp":
        return wrap(keys, inner_text(keys, news, 0))
    if kind == "prefixed":
        return "\r\n\n\rNews-File: 1 *" + wrap(keys, inner_text(keys, news, stamp))
    if kind == "zero_padding":
        return wrap(keys, inner_text(keys, news, stamp), padding="zeros")
    if kind == "upper_digest":
        return wrap(keys, inner_text(keys, news, stamp, upper_digest=True))
    if kind == "crlf_news":
        return wrap(keys, inner_text(keys, news + "\rsecond line\r\nthird line", stamp))
    if kind == "empty_news":
        return wrap(keys, inner_text(keys, "", stamp))
    if kind == "forged":
        return wrap(keys, inner_text(keys, news, stamp, forged=True))
    if kind == "truncated":
        body = wrap(keys, inner_text(keys, news, stamp))
        return body[:len(body) // 2]
    if kind == "wrong_keys":
        return wrap(keys, inner_text(keys, news, stamp), inner_key=b"k" * 56, outer_key=b"o" * 56)
    if kind == "not_base64":
        return "<html><body>" + news + "</body></html>"
    if kind == "empty":
        return ""
    return wrap(keys, inner_text(keys, news, stamp))


# --- Server -----------------------------------------------------------------

class State:
    def __init__(self, keys, control_file, log_path):
        self.keys = keys
        self.control_file = control_file
        self.log_path = log_path
        self.lock = threading.Lock()
        self.last_request = time.monotonic()

    def control(self):
        if not self.control_file or not os.path.exists(self.control_file):
            return {}
        with open(self.control_file, encoding="utf-8") as f:
            return json.load(f)

    def log(self, entry):
        with self.lock:
            self.last_request = time.monotonic()
            if self.log_path:
                with open(self.log_path, "a", encoding="utf-8") as f:
                    f.write(json.dumps(entry) + "\n")


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    server_version = "QuendrelNewsPeer/1"

    def log_message(self, fmt, *args):  # quiet: stdout carries only the port
        pass

    def reply(self, status, body):
        self.send_response(status)
        self.send_header("Content-Type", "text/plain; charset=utf-8")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def do_GET(self):
        self.server.state.log({"method": "GET", "path": self.path})
        self.reply(404, b"")

    def do_POST(self):
        state = self.server.state
        length = int(self.headers.get("Content-Length") or 0)
        body = self.rfile.read(length).decode("utf-8", "replace") if length else ""
        state.log({"method": "POST", "path": self.path, "content_type": self.headers.get("Content-Type", ""),
                   "body": body})
        if self.path != "/qnlitenews.php":
            self.reply(404, b"")
            return
        control = state.control()
        if control.get("delay"):
            time.sleep(float(control["delay"]))
        text = make_file(state.keys, control.get("reply", "good"), control.get("news", "Loopback news"),
                         control.get("stamp"))
        text = control.get("prefix", "") + text
        status = int(control.get("status", 200))
        try:
            self.reply(status, text.encode("utf-8"))
        except (BrokenPipeError, ConnectionResetError):
            pass


class Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True
    allow_reuse_address = True


def serve(args, keys):
    state = State(keys, args.control_file, args.log)
    server = Server((LOOPBACK, args.port), Handler)
    server.state = state
    stop = threading.Event()

    def on_signal(signum, frame):
        stop.set()

    signal.signal(signal.SIGTERM, on_signal)
    signal.signal(signal.SIGINT, on_signal)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    print("PORT %d" % server.server_address[1], flush=True)
    while not stop.wait(0.2):
        if args.idle_timeout and time.monotonic() - state.last_request > args.idle_timeout:
            break
    server.shutdown()
    return 0


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--port", type=int, default=0)
    parser.add_argument("--settings", default=DEFAULT_SETTINGS)
    parser.add_argument("--control-file")
    parser.add_argument("--log")
    parser.add_argument("--idle-timeout", type=float, default=120)
    parser.add_argument("--write", metavar="DIR", help="write one news file per kind into DIR and exit")
    parser.add_argument("--news", default="Loopback news")
    parser.add_argument("--read", metavar="FILE", help="print what the news file in FILE holds and exit")
    args = parser.parse_args(argv)
    try:
        keys = NewsKeys(read_settings(args.settings))
    except (OSError, KeyError, ValueError) as e:
        print("cannot use the settings: %s" % e, file=sys.stderr)
        return 2
    if args.read:
        with open(args.read, encoding="utf-8", newline="") as f:
            print(json.dumps(read_file(keys, f.read())))
        return 0
    if args.write:
        os.makedirs(args.write, exist_ok=True)
        for kind in KINDS:
            with open(os.path.join(args.write, kind + ".txt"), "w", encoding="utf-8", newline="") as f:
                f.write(make_file(keys, kind, args.news))
        return 0
    return serve(args, keys)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
