#!/usr/bin/env python3
"""Writes the HyperFile test files of this folder, independently of the C++ encoder.

valid.vchf is one preset-like container holding every value type; the others are small
damaged files that a reader must refuse. Run from anywhere: python3 make_files.py
"""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))


def ident(code):
    return struct.unpack(">i", code.encode())[0]


def header(ident_value, magic=b"VCHF", version=1, reserved=0):
    return magic + struct.pack("<HHi", version, reserved, ident_value)


def text(s):
    b = s.encode("utf-8")
    return struct.pack("<I", len(b)) + b


def vec(x, y, z):
    return struct.pack("<3d", x, y, z)


def entry(eid, etype, payload=b""):
    return struct.pack("<iB", eid, etype) + payload


def container(entries):
    return struct.pack("<I", len(entries)) + b"".join(entries)


NONE, INT32, INT64, FLOAT, VECTOR, MATRIX, STRING, FILENAME, TIME, CONTAINER, PRIORITY, SPLINE = range(12)
TEMP = ident("temp")


def valid_container():
    inner = container([entry(-1, STRING, text("deep"))])
    nested = container([entry(1, INT32, struct.pack("<i", 1)), entry(2, CONTAINER, inner)])
    matrix = vec(1, 2, 3) + vec(0, 0, 1) + vec(0, 1, 0) + vec(-1, 0, 0)
    knots = (struct.pack("<I", 2)
             + vec(0, 0, 0) + vec(-0.1, 0, 0) + vec(0.3, 0.1, 0) + struct.pack("<i", 0)
             + vec(1, 1, 0) + vec(-0.3, -0.1, 0) + vec(0.1, 0, 0) + struct.pack("<i", 2))
    return container([
        entry(1002, STRING, text("Calm handheld \u00e4\u2192")),
        entry(1040651, FLOAT, struct.pack("<d", 1.015)),
        entry(100, INT32, struct.pack("<i", 0)),
        entry(-6000, INT32, struct.pack("<i", 1)),
        entry(6000, INT32, struct.pack("<i", -7)),
        entry(6002, INT64, struct.pack("<q", -(1 << 40))),
        entry(6003, VECTOR, vec(0.5, -2.25, 1e300)),
        entry(6004, MATRIX, matrix),
        entry(6005, FILENAME, text("/presets/User/00_calm")),
        entry(6006, TIME, struct.pack("<qq", 7, 30)),
        entry(6007, CONTAINER, nested),
        entry(6008, PRIORITY, struct.pack("<iiB", 1, 5, 1)),
        entry(6009, SPLINE, knots),
        entry(6010, NONE),
        entry(-6010, INT32, struct.pack("<i", 1)),
    ])


def deep(levels):
    body = container([])
    for _ in range(levels - 1):
        body = container([entry(1, CONTAINER, body)])
    return body


FILES = {
    "valid.vchf": header(TEMP) + valid_container(),
    "wrong_magic.vchf": header(TEMP, magic=b"VCHG") + valid_container(),
    "wrong_version.vchf": header(TEMP, version=2) + valid_container(),
    "wrong_reserved.vchf": header(TEMP, reserved=1) + valid_container(),
    "wrong_ident.vchf": header(ident("wrld")) + valid_container(),
    "unknown_type.vchf": header(TEMP) + container([entry(5, INT32, struct.pack("<i", 1)), entry(6, 99, b"\0" * 8)]),
    "oversized_string.vchf": header(TEMP) + container([entry(1002, STRING, struct.pack("<I", 0xFFFFFFF0) + b"abc")]),
    "oversized_count.vchf": header(TEMP) + struct.pack("<I", 0x7FFFFFFF) + entry(1, INT32, struct.pack("<i", 1)),
    "oversized_spline.vchf": header(TEMP) + container([entry(7, SPLINE, struct.pack("<I", 0x10000000) + vec(0, 0, 0))]),
    "bad_time.vchf": header(TEMP) + container([entry(6006, TIME, struct.pack("<qq", 1, 0))]),
    "too_deep.vchf": header(TEMP) + deep(65),
    "deep_64.vchf": header(TEMP) + deep(64),
    "trailing_bytes.vchf": header(TEMP) + valid_container() + b"\0",
}

if __name__ == "__main__":
    for name, data in FILES.items():
        with open(os.path.join(HERE, name), "wb") as f:
            f.write(data)
