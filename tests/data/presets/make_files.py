#!/usr/bin/env python3
"""Writes the preset test files of this folder, independently of the C++ encoder.

valid is a small named preset (marked entries of each type a tag holds); out_of_range is a named
preset whose values lie outside their parameters' limits (the application clamps them or, far
beyond an open end, takes them as not carried); trailing_bytes is valid with bytes after its
container (the module's reader reads past them). The others are damaged or foreign files that
every preset reader must refuse. Run: python3 make_files.py
"""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
NONE, INT32, INT64, FLOAT, VECTOR, MATRIX, STRING, FILENAME, TIME, CONTAINER = range(10)


def ident(code):
    return struct.unpack(">i", code.encode())[0]


def header(ident_value, version=1):
    return b"VCHF" + struct.pack("<HHi", version, 0, ident_value)


def text(s):
    b = s.encode("utf-8")
    return struct.pack("<I", len(b)) + b


def entry(eid, etype, payload=b""):
    return struct.pack("<iB", eid, etype) + payload


def marked(eid, etype, payload):
    return [entry(eid, etype, payload), entry(-eid, INT32, struct.pack("<i", 1))]


def container(entries):
    return struct.pack("<I", len(entries)) + b"".join(entries)


def valid():
    return container([
        entry(1002, STRING, text("Valid")),
        entry(1040651, FLOAT, struct.pack("<d", 1.015)),
        *marked(6010, INT32, struct.pack("<i", 0)),          # ENABLE_POS_X off
        *marked(6024, FLOAT, struct.pack("<d", 0.75)),       # POSITION_SLOW
        *marked(6038, TIME, struct.pack("<qq", 2, 1)),       # JOLT_INTERVAL 2 s
        *marked(6142, FLOAT, struct.pack("<d", 4242.0)),     # SEED
        *marked(6181, STRING, text("5,10")),                 # custom triggers
    ])


def out_of_range():
    return container([
        entry(1002, STRING, text("Out of Range")),
        entry(1040651, FLOAT, struct.pack("<d", 1.015)),
        *marked(6155, FLOAT, struct.pack("<d", 7.0)),        # INITIAL_POS_SMOOTH, 0 to 100 %: 100 %
        *marked(6024, FLOAT, struct.pack("<d", 1e308)),      # POSITION_SLOW, no maximum: not carried
        *marked(6028, FLOAT, struct.pack("<d", -1e300)),     # ROTATION_SLOW, no minimum: not carried
        *marked(6076, FLOAT, struct.pack("<d", 5000.0)),     # RATIO_X, at most 1000
        *marked(6128, FLOAT, struct.pack("<d", -3.0)),       # FOCUS_DRIFT_SLOW, at least 0
        *marked(6142, INT32, struct.pack("<i", 2000000000)),  # SEED, at most 99999
        *marked(6038, TIME, struct.pack("<qq", -5, 1)),      # JOLT_INTERVAL, at least 0
    ])


TEMP = ident("temp")
FILES = {
    "valid": header(TEMP) + valid(),
    "out_of_range": header(TEMP) + out_of_range(),
    "trailing_bytes": header(TEMP) + valid() + b"\x00\x01\x02",
    "truncated": (header(TEMP) + valid())[:40],
    "wrong_ident": header(ident("wrld")) + valid(),
    "wrong_version": header(TEMP, version=2) + valid(),
    "garbage": bytes((i * 37 + 11) % 256 for i in range(96)),
    "empty": b"",
}

if __name__ == "__main__":
    for name, data in FILES.items():
        with open(os.path.join(HERE, name), "wb") as f:
            f.write(data)
