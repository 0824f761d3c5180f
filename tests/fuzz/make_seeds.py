#!/usr/bin/python3
"""Writes the seeds of the fuzz targets: fuzz_http_body (small valid, stacked,
damaged and over-limit bodies, each after its coding line) and
fuzz_server_reply (reply pages sealed by the loopback central server's own
envelope code) here; those of fuzz_data_file's recovery road and of
fuzz_server_commands through the program's own writers (fuzz_seed_writer of
the normal build, seed_writer.cpp). The other targets' seeds come from the
program's writers too.

    tests/fuzz/make_seeds.py [build folder]   (default: build/)"""
import gzip
import os
import subprocess
import sys
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "corpus", "fuzz_http_body")
os.makedirs(OUT, exist_ok=True)
page = b"<title>Quendrel</title>\r" * 20
seeds = {
    "identity.txt": b"identity\n" + page,
    "gzip.txt": b"gzip\n" + gzip.compress(page),
    "deflate.txt": b"deflate\n" + zlib.compress(page),
    "raw_deflate.txt": b"deflate\n" + zlib.compress(page, wbits=-15),
    "two_stacked.txt": b"gzip, gzip\n" + gzip.compress(gzip.compress(page)),
    "three_stacked.txt": b"gzip, gzip, gzip\n" + gzip.compress(gzip.compress(gzip.compress(page))),
    "truncated.txt": b"gzip\n" + gzip.compress(page)[:-9],
    "bomb.txt": b"gzip\n" + gzip.compress(b"\0" * (2 * 1024 * 1024)),
}
for name, data in seeds.items():
    with open(os.path.join(OUT, name), "wb") as f:
        f.write(data)

# The central-server reply pages, sealed as the loopback central server
# seals them (tests/peers/qns_envelope.py, written apart from the program).
sys.path.insert(0, os.path.join(HERE, "..", "peers"))
import qns_envelope  # noqa: E402

key, iv = qns_envelope.command_key_iv(qns_envelope.read_settings())
validate = qns_envelope.tagged_text([
    ("QNSCmdReply", "QNServerValidate"), ("QNSStatus", "ValidateSuccess"),
    ("QNSOrganization", "Quendrel Test Organisation"), ("QNSIPAddress", "127.0.0.1"),
    ("QNSComputerName", "qns-loopback"), ("QNSComputerSignature", "5d41402abc4b2a76b9719d911017c592"),
    ("QNSSyncPeriod", "1.5"), ("QNSNews", "Change your passwords")])
sealed = qns_envelope.seal(validate, key, iv)
OUT = os.path.join(HERE, "corpus", "fuzz_server_reply")
os.makedirs(OUT, exist_ok=True)
replies = {
    "validate.html": "<html><Data>%s</Data></html>" % sealed,
    "no_end.html": "<Data>%s" % sealed,
    "swapped.html": "</Data>%s<Data>" % sealed,
    "truncated.html": "<Data>%s</Data>" % sealed[: len(sealed) // 2],
    "opened.txt": validate,
}
for name, text in replies.items():
    with open(os.path.join(OUT, name), "w", encoding="utf-8", newline="") as f:
        f.write(text)

# The seeds written by the program's own writers.
build = sys.argv[1] if len(sys.argv) > 1 else os.path.join(HERE, "..", "..", "build")
writer = os.path.join(build, "tests", "fuzz", "fuzz_seed_writer")
subprocess.run([writer, os.path.join(HERE, "corpus")], check=True)
