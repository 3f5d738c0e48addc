#!/usr/bin/env python3
"""zarvo-render's explore view from the command line: the five panel files,
the probe's line, mask files (a half plane made symmetric, worked out by
hand), and the options and files it refuses, each with its one line, its
exit status and no file written.

The binary comes from ZARVO_RENDER, the assets from ZARVO_ASSETS.
"""

import os
import re
import struct
import subprocess
import sys
import tempfile
import zlib

RENDER = os.environ["ZARVO_RENDER"]
ASSETS = os.environ["ZARVO_ASSETS"]
HINT = "(zarvo-render --help lists the options)\n"
failures = []


def check(condition, what):
    if not condition:
        failures.append(what)
        print("FAIL: " + what)


def run(args):
    done = subprocess.run([RENDER, "--assets", ASSETS] + args, capture_output=True, text=True,
                          timeout=120)
    return done.returncode, done.stdout, done.stderr


def chunk(kind, data):
    return (struct.pack(">I", len(data)) + kind + data +
            struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))


def grey_png(rows, depth=8, colour=0):
    """A PNG of the given rows of greys (or of RGB triples for colour 2)."""
    height, width = len(rows), len(rows[0]) // (3 if colour == 2 else 1)
    raw = b""
    for row in rows:
        if depth == 16:
            raw += b"\0" + b"".join(struct.pack(">H", g) for g in row)
        else:
            raw += b"\0" + bytes(row)
    return (b"\x89PNG\r\n\x1a\n" +
            chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, depth, colour, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))


def read_png(path):
    """Width, height and the rows of an 8-bit RGB PNG, non-interlaced."""
    with open(path, "rb") as f:
        data = f.read()
    at, idat = 8, b""
    while at < len(data):
        length = struct.unpack(">I", data[at:at + 4])[0]
        kind = data[at + 4:at + 8]
        body = data[at + 8:at + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack(">IIBB", body[:10])
            assert (depth, colour) == (8, 2), (depth, colour)
        elif kind == b"IDAT":
            idat += body
        at += 12 + length
    raw = zlib.decompress(idat)
    stride = 3 * width
    rows, previous = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for x in range(stride):
            a = line[x - 3] if x >= 3 else 0
            b = previous[x]
            c = previous[x - 3] if x >= 3 else 0
            if kind == 1:
                line[x] = (line[x] + a) & 255
            elif kind == 2:
                line[x] = (line[x] + b) & 255
            elif kind == 3:
                line[x] = (line[x] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[x] = (line[x] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(bytes(line))
        previous = line
    return width, height, rows


with tempfile.TemporaryDirectory() as work:
    def path(name):
        return os.path.join(work, name)

    status, out, err = run(["--help"])
    for option in ["--explore", "--window", "--filter", "--shape", "--cutoff", "--order",
                   "--scale", "--range", "--phase-colour", "--mask", "--probe"]:
        check(option in out, f"--help lists {option}")

    # The five panels, 512 x 512 each, beside the canvas of the explore layout.
    status, out, err = run(["--explore", "--select", "0", "--filter", "lowpass", "--cutoff", "40",
                            "--scale", "log", "--phase-colour", "--window", "hann",
                            "--out", path("canvas.ppm"), "--panels", path("five")])
    check((status, out, err) == (0, "", ""), f"an explore render: {status}, {out!r}, {err!r}")
    check(sorted(os.listdir(path("five"))) ==
          ["input.png", "magnitude.png", "mask.png", "phase.png", "reconstruction.png"],
          f"five panel files: {os.listdir(path('five'))}")
    for name in os.listdir(path("five")):
        width, height, _ = read_png(os.path.join(path("five"), name))
        check((width, height) == (512, 512), f"{name} is {width} x {height}")
    with open(path("canvas.ppm"), "rb") as f:
        check(f.read(16).startswith(b"P6\n2156 800\n"), "the explore canvas is 2156 x 800")

    # The probe alone: one line, nothing written.
    status, out, err = run(["--explore", "--select", "3", "--probe", "256,256"])
    check(status == 0 and err == "", f"a probe alone exits 0 quietly: {status}, {err!r}")
    check(re.fullmatch(r"probe row=256 col=256 u=0 v=0 cycles=0\.0000 period=inf angle=0\.000 "
                       r"magnitude=\S+ db=0\.000 phase=\S+\n", out) is not None,
          f"the probe's line at the centre: {out!r}")

    # A half plane (v < 0, rows 0 to 255) as a mask file: made symmetric, it
    # is 1/2 everywhere but on row 0 (v = -256, its own mirror row, kept at 1)
    # and row 256 (v = 0, mirrored within itself, kept at 0).
    half = [[255] * 512 if row < 256 else [0] * 512 for row in range(512)]
    with open(path("half.png"), "wb") as f:
        f.write(grey_png(half))
    status, out, err = run(["--explore", "--select", "0", "--mask", path("half.png"),
                            "--panels", path("half")])
    check((status, err) == (0, ""), f"a mask file is taken: {status}, {err!r}")
    _, _, rows = read_png(os.path.join(path("half"), "mask.png"))
    wanted = {0: 255, 1: 127, 255: 127, 256: 0, 257: 127, 511: 127}
    for row, grey in wanted.items():
        check(set(rows[row]) == {grey}, f"mask.png row {row}: {sorted(set(rows[row]))}, "
              f"want {grey}")
    check(all(set(rows[r]) == {127} for r in range(1, 256)) and
          all(set(rows[r]) == {127} for r in range(257, 512)), "mask.png elsewhere 127")

    # A 16-bit mask of ones is the all-pass: the panels of no mask at all.
    ones = [[65535] * 512 for _ in range(512)]
    with open(path("ones.png"), "wb") as f:
        f.write(grey_png(ones, depth=16))
    run(["--explore", "--select", "2", "--panels", path("none")])
    run(["--explore", "--select", "2", "--mask", path("ones.png"), "--panels", path("ones")])
    for name in ["input.png", "magnitude.png", "phase.png", "reconstruction.png", "mask.png"]:
        with open(os.path.join(path("none"), name), "rb") as a, \
                open(os.path.join(path("ones"), name), "rb") as b:
            check(a.read() == b.read(), f"a mask of ones leaves {name} as no mask does")

    # Refused command lines: one line and the usage hint, status 64, no file.
    with open(path("rgb.png"), "wb") as f:
        f.write(grey_png([[0] * 1536 for _ in range(512)], colour=2))
    with open(path("small.png"), "wb") as f:
        f.write(grey_png([[0] * 64 for _ in range(64)]))
    with open(path("text.png"), "w") as f:
        f.write("not a picture")
    damaged = bytearray(grey_png(half))
    damaged[60] ^= 0xFF
    with open(path("damaged.png"), "wb") as f:
        f.write(bytes(damaged))
    usage = [
        (["--window", "hann"], "window takes effect only with explore"),
        (["--filter", "lowpass", "--explore"], ""),
        (["--scale", "log"], "scale takes effect only with explore"),
        (["--phase-colour"], "phase-colour takes effect only with explore"),
        (["--mask", path("half.png")], "mask takes effect only with explore"),
        (["--probe", "1,2"], "probe takes effect only with explore"),
        (["--explore", "--layout", "condensed"],
         "explore shows four panels: not with the condensed layout"),
        (["--explore", "--filter", "bandpass", "--cutoff", "9"],
         "bandpass needs two cutoffs, C1,C2"),
        (["--explore", "--filter", "lowpass", "--cutoff", "9,12"], "lowpass takes one cutoff"),
        (["--explore", "--cutoff", "0"],
         "bad cutoff '0' (want C or C1,C2 with 0 < C1 < C2 <= 512)"),
        (["--explore", "--order", "0"], "bad order '0' (want 1 to 20)"),
        (["--explore", "--range", "-3"], "bad range '-3' (want 1 to 300)"),
        (["--explore", "--probe", "512,0"], "bad probe '512,0' (want ROW,COL, each 0 to 511)"),
        (["--explore", "--probe", "3"], "bad probe '3' (want ROW,COL, each 0 to 511)"),
        (["--explore", "--probe", "-1,4"], "bad probe '-1,4' (want ROW,COL, each 0 to 511)"),
    ]
    for number, (args, message) in enumerate(usage):
        out_dir = path(f"refused-{number}")
        status, out, err = run(args + ["--panels", out_dir])
        if message == "":
            check(status == 0, f"{args} is taken: {status}, {err!r}")
            continue
        check((status, out, err) == (64, "", f"zarvo-render: {message}\n" + HINT),
              f"{args}: {status}, {out!r}, {err!r}")
        check(not os.path.exists(out_dir), f"{args} writes nothing")

    # Bad mask files: the one line and the status a bad picture gets.
    for name, message in [("rgb.png", "expected a grey PNG of 512 x 512 pixels, found an RGB PNG"),
                          ("small.png", "expected a grey PNG of 512 x 512 pixels, found 64 x 64"),
                          ("text.png", "not a PNG image"),
                          ("damaged.png", "cannot decode: "),
                          ("missing.png", "cannot open: ")]:
        out_dir = path("refused-" + name)
        status, out, err = run(["--explore", "--mask", path(name), "--panels", out_dir,
                                "--out", path(name + ".ppm")])
        check(status == 1 and out == "" and err.startswith(f"zarvo-render: {path(name)}: {message}")
              and err.count("\n") == 1, f"mask {name}: {status}, {out!r}, {err!r}")
        check(not os.path.exists(out_dir) and not os.path.exists(path(name + ".ppm")),
              f"mask {name} writes nothing")

if failures:
    print(f"{len(failures)} failure(s)")
    sys.exit(1)
print("ok")
