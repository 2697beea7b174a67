#!/usr/bin/env python3
"""Writes the fuzz targets' seed corpora in corpus/<target>/.

Each corpus holds the project's own files of its format (the committed bad HyperFiles, the
shipped example scenes, the built-in presets of a build) and small made inputs that reach the
paths whose faults were mended: falling spline knots, deeply nested containers, long trigger
texts. Keep every seed small; the targets grow their own corpora while they run.

  python3 tests/fuzz/make_seeds.py [BUILD_DIR]    # BUILD_DIR: copy its built-in presets too
"""
import os
import shutil
import struct
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
NONE, INT32, INT64, FLOAT, VECTOR, MATRIX, STRING, FILENAME, TIME, CONTAINER, PRIORITY, SPLINE = range(12)
TEMP = struct.unpack(">i", b"temp")[0]


def header(ident=TEMP):
    return b"VCHF" + struct.pack("<HHi", 1, 0, ident)


def entry(eid, etype, payload=b""):
    return struct.pack("<iB", eid, etype) + payload


def container(entries):
    return struct.pack("<I", len(entries)) + b"".join(entries)


def text(s):
    b = s.encode("utf-8")
    return struct.pack("<I", len(b)) + b


def knot(x, y, flags=0):
    return struct.pack("<9di", x, y, 0, -0.1, 0, 0, 0.1, 0, 0, flags)


def put(target, name, data):
    folder = os.path.join(HERE, "corpus", target)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data if isinstance(data, bytes) else data.encode("utf-8"))


def copy_files(target, folder, suffix, prefix=""):
    for name in sorted(os.listdir(folder)):
        if name.endswith(suffix):
            shutil.copyfile(os.path.join(folder, name), os.path.join(HERE, "corpus", target, prefix + name))


def hyperfile_seeds():
    os.makedirs(os.path.join(HERE, "corpus", "hyperfile"), exist_ok=True)
    copy_files("hyperfile", os.path.join(ROOT, "tests", "data", "hyperfile"), ".vchf")
    # Knots in falling x: one sorted insert each was quadratic.
    falling = struct.pack("<I", 40) + b"".join(knot(40 - i, i / 40.0, i) for i in range(40))
    put("hyperfile", "falling_spline.vchf", header() + container([entry(6010, SPLINE, falling)]))
    # 64 levels around a string: each level copied everything below it twice.
    inner = container([entry(1, STRING, text("x" * 1024))])
    for _ in range(63):
        inner = container([entry(1, CONTAINER, inner)])
    put("hyperfile", "nested_string.vchf", header() + inner)


def preset_seeds(build):
    # A preset as the module writes one: name, version, default flag, values with their Bools.
    values = [entry(1002, STRING, text("Fuzz")), entry(1040651, FLOAT, struct.pack("<d", 1.015)),
              entry(100, INT32, struct.pack("<i", 0))]
    for pid in (6000, 6002, 6020, 6038, 6181):
        values.append(entry(-pid, INT32, struct.pack("<i", 1)))
    values += [entry(6000, INT32, struct.pack("<i", 1)), entry(6002, FLOAT, struct.pack("<d", 0.5)),
               entry(6020, FLOAT, struct.pack("<d", float("nan"))), entry(6038, FLOAT, struct.pack("<d", 1e308)),
               entry(6181, STRING, text("12,x,40"))]
    put("preset", "made_preset", header() + container(values))
    falling = struct.pack("<I", 12) + b"".join(knot(1 - i / 12.0, i / 12.0) for i in range(12))
    put("preset", "falling_curve", header() + container([entry(1002, STRING, text("Curve")),
                                                          entry(6031, SPLINE, falling)]))
    os.makedirs(os.path.join(HERE, "corpus", "preset"), exist_ok=True)
    bad = os.path.join(ROOT, "tests", "data", "presets")
    for name in sorted(os.listdir(bad)) if os.path.isdir(bad) else []:
        if not name.endswith(".py"):
            shutil.copyfile(os.path.join(bad, name), os.path.join(HERE, "corpus", "preset", "committed_" + name))
    if build:
        presets = os.path.join(build, "plugins", "VorbinCam", "res", "Presets")
        for category in sorted(os.listdir(presets)) if os.path.isdir(presets) else []:
            for name in sorted(os.listdir(os.path.join(presets, category))):
                shutil.copyfile(os.path.join(presets, category, name),
                                os.path.join(HERE, "corpus", "preset",
                                             ("builtin_" + category + "_" + name).replace(" ", "_")))


def scene_seeds():
    os.makedirs(os.path.join(HERE, "corpus", "scene"), exist_ok=True)
    copy_files("scene", os.path.join(ROOT, "examples"), ".json")
    copy_files("scene", os.path.join(ROOT, "tests", "e2e", "scenes"), ".json", "e2e_")
    knots = ", ".join('{"pos": [%d, %g], "left": [-0.1, 0], "right": [0.1, 0]}' % (30 - i, i / 30.0)
                      for i in range(30))
    put("scene", "falling_spline.json",
        '{"version": 1, "objects": [{"type": "camera", "name": "Input"}, {"type": "camera", "name": "Camera",\n'
        ' "tags": [{"type": "VorbinCam", "params": {"6001": {"link": "Input"}, "6190": {"spline": [%s]}}}]}]}\n'
        % knots)
    put("scene", "long_triggers.json",
        '{"version": 1, "objects": [{"type": "camera", "name": "Input"}, {"type": "camera", "name": "Camera",\n'
        ' "tags": [{"type": "VorbinCam", "params": {"6001": {"link": "Input"}, "6181": "%s7"}}]}]}\n'
        % ("x," * 300))


    # Non-finite values: what save writes of them must load again as the same document.
    put("scene", "non_finite.json",
        '{"version": 1, "objects": [{"type": "null", "name": "N", "position": ["nan", 0, "inf"],\n'
        ' "params": {"500": {"float": "nan"}}},\n'
        ' {"type": "camera", "name": "Camera", "tags": [{"type": "VorbinCam", "params": {"6020": {"float": "-inf"},\n'
        ' "6190": {"matrix": [["inf", 0, 0], [1, 0, 0], [0, 1, 0], [0, 0, 1]]}}}]}]}\n')


def trigger_seeds():
    cases = {
        "empty": "", "placeholder": "Numbers seperated by commas", "placeholder_lower": "numbers seperated by commas",
        "repeats": "10,5,5,0", "trailing_comma": "5,", "leading_comma": ",5", "zero": "0", "word_then_frame": "abc,7",
        "negative": "-3,4", "blanks_and_sign": " 8 ,+2", "largest": "2147483647,0,-2147483648", "huge": "12,2000000000",
        "not_numbers": "00,4x,1e3,0x10", "unicode": "\u0661\u0662,\u00a012,7",
        # Many tokens that mark nothing: each was cut off the front of the text.
        "long_garbage": "x," * 1500 + "7",
    }
    for name, value in cases.items():
        put("triggers", name, value)


if __name__ == "__main__":
    hyperfile_seeds()
    preset_seeds(sys.argv[1] if len(sys.argv) > 1 else None)
    scene_seeds()
    trigger_seeds()
