#!/usr/bin/python3
"""Central-server command envelope, tagged text and build settings, in Python.

Written on its own from the protocol description, with no code taken from the
C++ side, so that a test in which the C++ client and this peer agree shows
that both follow the protocol and not merely each other.

Run with /usr/bin/python3: it needs Debian's python3-cryptography, which the
pyenv interpreter first on PATH does not have.

Envelope (both directions):
  seal: UTF-8 text -> 3-byte little-endian length (mod 2^24) + zlib stream
        -> + 31 bytes 0x0D -> AES-256-CBC (command key, fixed IV, PKCS#7)
        -> Base64 (standard alphabet, no line breaks) -> "+"->"-", "/"->"."
  open: the reverse, dropping the last 31 bytes of the clear text.
"""

import base64
import datetime
import os
import re
import zlib

from cryptography.hazmat.primitives import padding
from cryptography.hazmat.primitives.ciphers import Cipher, algorithms, modes

TRAILER = b"\r" * 31
DEFAULT_SETTINGS = os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                "..", "..", "src", "config", "build_settings.conf")
_SETTING_LINE = re.compile(r"^[ \t]*([A-Za-z0-9_.]+)[ \t]*=[ \t]?(.*)$")


class EnvelopeError(ValueError):
    """An envelope or compressed form that cannot be opened."""


# --- build settings -------------------------------------------------------

def read_settings(path=DEFAULT_SETTINGS):
    """The "name = value" lines of the build settings file ("#" comments)."""
    settings = {}
    with open(path, encoding="utf-8") as f:
        for line in f.read().splitlines():
            if not line.strip() or line.lstrip().startswith("#"):
                continue
            m = _SETTING_LINE.match(line)
            if not m:
                raise ValueError("%s: cannot read line: %r" % (path, line))
            settings[m.group(1)] = m.group(2)
    return settings


def command_key_iv(settings):
    """The 32-byte command key and the 16-byte IV from the settings."""
    key = bytes.fromhex(settings["qnserver.command.key"].strip())
    iv = bytes.fromhex(settings["qnserver.command.iv"].strip())
    if len(key) != 32 or len(iv) != 16:
        raise ValueError("qnserver.command.key must be 32 bytes and "
                         "qnserver.command.iv 16 bytes (hex)")
    return key, iv


# --- compressed form ------------------------------------------------------

def compress_string(data):
    n = len(data) & 0xFFFFFF
    return bytes((n & 0xFF, (n >> 8) & 0xFF, (n >> 16) & 0xFF)) + zlib.compress(data)


def decompress_string(blob):
    if len(blob) < 3:
        raise EnvelopeError("compressed form shorter than its length prefix")
    n = blob[0] | (blob[1] << 8) | (blob[2] << 16)
    try:
        data = zlib.decompress(blob[3:])
    except zlib.error as e:
        raise EnvelopeError("zlib: %s" % e) from None
    if len(data) & 0xFFFFFF != n:
        raise EnvelopeError("length prefix %d does not match %d bytes" % (n, len(data)))
    return data


# --- envelope -------------------------------------------------------------

def seal_bytes(clear, key, iv):
    """AES-256-CBC with PKCS#7 over the already compressed and padded bytes."""
    padder = padding.PKCS7(128).padder()
    padded = padder.update(clear) + padder.finalize()
    enc = Cipher(algorithms.AES(key), modes.CBC(iv)).encryptor()
    return enc.update(padded) + enc.finalize()


def to_form_alphabet(cipher):
    return base64.b64encode(cipher).decode("ascii").replace("+", "-").replace("/", ".")


def seal(text, key, iv):
    """The envelope text of a tagged text."""
    clear = compress_string(text.encode("utf-8")) + TRAILER
    return to_form_alphabet(seal_bytes(clear, key, iv))


def open_envelope(envelope, key, iv):
    """The tagged text inside an envelope; EnvelopeError when it does not open."""
    b64 = envelope.replace("-", "+").replace(".", "/")
    try:
        cipher = base64.b64decode(b64.encode("ascii"), validate=True)
    except (ValueError, UnicodeEncodeError) as e:
        raise EnvelopeError("not Base64: %s" % e) from None
    if not cipher or len(cipher) % 16:
        raise EnvelopeError("cipher text of %d bytes is not whole blocks" % len(cipher))
    dec = Cipher(algorithms.AES(key), modes.CBC(iv)).decryptor()
    padded = dec.update(cipher) + dec.finalize()
    unpadder = padding.PKCS7(128).unpadder()
    try:
        clear = unpadder.update(padded) + unpadder.finalize()
    except ValueError:
        raise EnvelopeError("bad padding (wrong key?)") from None
    if len(clear) < len(TRAILER):
        raise EnvelopeError("clear text shorter than its trailer")
    if clear[-len(TRAILER):] != TRAILER:
        raise EnvelopeError("clear text does not end in 31 CR bytes")
    try:
        return decompress_string(clear[:-len(TRAILER)]).decode("utf-8")
    except UnicodeDecodeError as e:
        raise EnvelopeError("not UTF-8: %s" % e) from None


# --- tagged text ----------------------------------------------------------

def tagged_text(fields):
    """One "<Tag>value</Tag>" + CR line per (tag, value), in the given order."""
    return "".join("<%s>%s</%s>\r" % (tag, value, tag) for tag, value in fields)


def parse_tagged(text):
    """The (tag, value) pairs of a tagged text in their order, and whether the
    whole text was made of well-formed lines. Values may hold CRs."""
    fields = []
    pos = 0
    tag_re = re.compile(r"<([A-Za-z0-9_]+)>")
    while pos < len(text):
        m = tag_re.match(text, pos)
        if not m:
            return fields, False
        tag = m.group(1)
        close = "</%s>" % tag
        end = text.find(close, m.end())
        if end < 0:
            return fields, False
        fields.append((tag, text[m.end():end]))
        pos = end + len(close)
        if text.startswith("\r", pos):
            pos += 1
        else:
            return fields, False
    return fields, True


def field_value(text, tag):
    """The text between the first opening and the first closing tag, each
    searched from the start; None when either is missing."""
    open_tag, close_tag = "<%s>" % tag, "</%s>" % tag
    start = text.find(open_tag)
    end = text.find(close_tag)
    if start < 0 or end < 0:
        return None
    start += len(open_tag)
    return text[start:end] if end >= start else ""


# --- time -----------------------------------------------------------------

def seconds_since_1904(now=None):
    """Whole seconds since 1904-01-01 00:00 local time, as the client writes QNTime."""
    now = now or datetime.datetime.now()
    return int((now - datetime.datetime(1904, 1, 1)).total_seconds())
