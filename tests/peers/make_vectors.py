#!/usr/bin/python3
"""Writes tests/fixtures/qns_envelope_vector.txt: known-answer vectors of the
central-server command envelope, made with the Python implementation in
qns_envelope.py, so the C++ envelope can be checked against an outside one.

Run with /usr/bin/python3 (needs Debian's python3-cryptography):
    /usr/bin/python3 tests/peers/make_vectors.py [output path]

The output is deterministic for a given zlib: same texts, same key.
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import qns_envelope as env  # noqa: E402

DEFAULT_OUTPUT = os.path.join(os.path.dirname(os.path.abspath(__file__)),
                              "..", "fixtures", "qns_envelope_vector.txt")


def validate_text(stamp):
    return env.tagged_text([("QNCommand", "QNServerValidate"),
                            ("QNIPAddress", "192.168.1.20"),
                            ("QNTime", str(stamp))])


def first_stamp_with_swaps():
    """The first stamp from a fixed start whose plain Base64 holds both "+"
    and "/", so the vector exercises both character swaps."""
    key, iv = vector_key_iv()
    stamp = 3900000000
    while True:
        cipher = env.seal_bytes(env.compress_string(validate_text(stamp).encode("utf-8"))
                                + env.TRAILER, key, iv)
        b64 = env.base64.b64encode(cipher).decode("ascii")
        if "+" in b64 and "/" in b64:
            return stamp
        stamp += 1


def vector_key_iv():
    return env.command_key_iv(env.read_settings())


def vector_texts():
    """(name, tagged text) of each vector."""
    reply = env.tagged_text([
        ("QNSCmdReply", "QNServerValidate"), ("QNSTime", "3900000123"),
        ("QNSStatus", "ValidateSuccess"), ("QNSOrganization", "Zürich Büro – Ærø ☃"),
        ("QNSIPAddress", "127.0.0.1"), ("QNSNews", "line one\rline two")])
    data = "qndd\r390000012345\r" + "AbCdEfGhIjKlMnOpQrStUvWxYz0123456789-.=" * 8
    write = env.tagged_text([("QNCommand", "QNWriteData"), ("QNIPAddress", "10.0.0.7"),
                             ("QNTime", "3900000456"), ("QNUserLogin", "alice"),
                             ("QNData", data)])
    return [("validate", validate_text(first_stamp_with_swaps())),
            ("reply_utf8", reply),
            ("write_long", write)]


def vector_lines():
    key, iv = vector_key_iv()
    out = [
        "# Known-answer vectors of the central-server command envelope, made by",
        "# tests/peers/make_vectors.py (an independent Python implementation).",
        "# Lines are \"name = value\"; all binary values are lowercase hex.",
        "#   plain_hex      the tagged text as UTF-8 (CR = 0d)",
        "#   compressed_hex 3-byte little-endian length + zlib stream (level 6)",
        "#   cipher_hex     AES-256-CBC(key, iv, PKCS#7) of compressed + 31 x 0d",
        "#   sealed         Base64 of the cipher text with \"+\"->\"-\", \"/\"->\".\"",
        "#   form           the request body that posts it as the field \"Data\"",
        "# Another zlib may compress differently; opening \"sealed\" must give",
        "# plain_hex, and encrypting compressed_hex + 31 x 0d must give cipher_hex.",
        "key = " + key.hex(),
        "iv = " + iv.hex(),
    ]
    for name, text in vector_texts():
        plain = text.encode("utf-8")
        compressed = env.compress_string(plain)
        cipher = env.seal_bytes(compressed + env.TRAILER, key, iv)
        sealed = env.to_form_alphabet(cipher)
        assert env.open_envelope(sealed, key, iv) == text
        out += ["%s.plain_hex = %s" % (name, plain.hex()),
                "%s.compressed_hex = %s" % (name, compressed.hex()),
                "%s.cipher_hex = %s" % (name, cipher.hex()),
                "%s.sealed = %s" % (name, sealed),
                "%s.form = Data=%s" % (name, sealed.replace("=", "%3D"))]
    return out


def main(argv):
    path = argv[1] if len(argv) > 1 else DEFAULT_OUTPUT
    with open(path, "w", encoding="ascii", newline="\n") as f:
        f.write("\n".join(vector_lines()) + "\n")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
