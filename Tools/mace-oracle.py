#!/usr/bin/env python3
"""Rebuilds the MACE 3:1 amplitude tables and the decoder's test fixtures from a reference decoder.

The tables are not written down anywhere we can use, but any MACE 3:1 decoder carries them, and
what it decodes shows them: this tool crafts AIFF-C 'MAC3' files, has ffmpeg decode them (used as a
black box: `ffmpeg -i file.aifc -f s16le -`) and reads every table entry back from the samples.

    mace-oracle.py tables              prints the two tables as C++ for Tarnet/Sound/MACE.cpp
    mace-oracle.py fixtures FOLDER     writes packet files and ffmpeg's decodes of them for the tests

Needs python3 and ffmpeg (`apt-get install ffmpeg`); neither is needed to build or test the game.
Both commands are deterministic (fixed seeds), so running them again gives the same bytes.

How the entries are read. The decoder's state per channel is an index and a level; a code adds the
entry at row (index >> 4) & 127 (or -1 minus it, for the negative codes) to the level, and the
output keeps only the high byte of that sum. One observation therefore places an entry in a window
of 256 values. But the level is known exactly whenever every entry that led to it is known, so:
  1. From a fresh state, sequences of the codes that keep the index at 0 involve only the first
     column of each set at row 0; of all pairs of values that fit the first two samples, only one
     fits the rest of a long sequence.
  2. Any run of codes that brings the index back to 0 and then stays at row 0 for long enough
     forgets the level it started from (the leak is a contraction and the map is monotonic, so
     checking the two extreme levels proves it). That run separates experiments in one file.
  3. For each later row, random walks through rows already known end with the index in that row
     at a known level L; the next code probes one entry. With walks whose levels cover all 256
     residues, the windows of the probes intersect in exactly one value.
"""

import math
import os
import random
import re
import struct
import subprocess
import sys
import tempfile

ROWS = 128
STEPS = {"A": [-13, 8, 76, 222, 222, 76, 8, -13], "B": [-18, 140, 140, -18]}
WIDTH = {"A": 4, "B": 2}
SLOTS = ["A", "B", "A"]  # codes in a byte, low bits first: bits 0-2, 3-4, 5-7
LEVEL_RANGE = (-28672, 28672)  # every level the decoder can hold after a sample


# --- The decoder, as far as its structure goes; the tables are what is being found. ---


def row_of(index):
    return (index >> 4) & 0x7F


def next_index(index, kind, code):
    index += STEPS[kind][code] - (index >> 5)
    return max(index, 0)


def column_of(kind, code):
    """The entry a code reads and whether it is negated (-1 - entry)."""
    width = WIDTH[kind]
    return (code, False) if code < width else (2 * width - 1 - code, True)


def add_sample(level, current):
    sample = current + level
    if sample > 32767:
        sample = 32767
    elif sample < -32768:
        sample = -32767
    return sample, sample - (sample >> 3)


def decode_codes(codes, tables, index=0, level=0, offset=0):
    """Samples (full precision) of a code list whose first code sits at `offset` in its byte."""
    samples = []
    for position, code in enumerate(codes, offset):
        kind = SLOTS[position % 3]
        column, negated = column_of(kind, code)
        entry = tables[kind][row_of(index)][column]
        sample, level = add_sample(level, -1 - entry if negated else entry)
        index = next_index(index, kind, code)
        samples.append(sample)
    return samples, index, level


def pack(codes):
    assert len(codes) % 3 == 0
    return bytes(codes[i] | (codes[i + 1] << 3) | (codes[i + 2] << 5) for i in range(0, len(codes), 3))


def unpack(data):
    codes = []
    for byte in data:
        codes += [byte & 7, (byte >> 3) & 3, byte >> 5]
    return codes


def output_of(sample):
    return (sample & 0xFF00) | ((sample >> 8) & 0xFF) if sample >= 0 else output_of(sample + 65536) - 65536


# --- The reference decoder. ---


def extended80(rate):
    exponent = rate.bit_length() - 1
    return struct.pack(">HQ", 16383 + exponent, rate << (63 - exponent))


def aifc_file(packets, channels, rate=22050):
    frames = len(packets) // (2 * channels)
    comm = struct.pack(">hIh", channels, frames, 8) + extended80(rate) + b"MAC3" + b"\x00\x00"
    body = b"FVER" + struct.pack(">II", 4, 0xA2805140)
    body += b"COMM" + struct.pack(">I", len(comm)) + comm
    body += b"SSND" + struct.pack(">III", 8 + len(packets), 0, 0) + packets
    return b"FORM" + struct.pack(">I", 4 + len(body)) + b"AIFC" + body


def reference_decode(packets, channels=1):
    """ffmpeg's 16-bit samples (interleaved) for MACE 3:1 packets."""
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, "packets.aifc")
        with open(path, "wb") as f:
            f.write(aifc_file(packets, channels))
        pcm = subprocess.run(
            ["ffmpeg", "-v", "error", "-i", path, "-f", "s16le", "-acodec", "pcm_s16le", "-"],
            capture_output=True,
            check=True,
        ).stdout
    samples = list(struct.unpack("<%dh" % (len(pcm) // 2), pcm))
    if len(samples) != len(packets) * 3:
        sys.exit("ffmpeg gave %d samples for %d bytes of MACE 3:1" % (len(samples), len(packets)))
    return samples


def high_bytes(samples):
    return [s >> 8 for s in samples]


# --- Step 1: the first column of both sets at row 0. ---


def bootstrap(rng):
    codes = []
    for _ in range(300):
        codes += [rng.choice([0, 7]), rng.choice([0, 3]), rng.choice([0, 7])]
    codes[0] = 0  # a positive first code shows its entry's window directly
    observed = high_bytes(reference_decode(pack(codes)))
    survivors = []
    for a0 in range(observed[0] << 8, (observed[0] << 8) + 256):
        level = a0 - (a0 >> 3)
        low, top = (observed[1] << 8) - level, (observed[1] << 8) + 255 - level
        if codes[1] != 0:  # -1 - b0 + level in the window
            low, top = -1 - top, -1 - low
        survivors += [(a0, b0) for b0 in range(max(low, 0), min(top, 32767) + 1)]
    for length in (6, 30, len(codes)):
        survivors = [
            pair
            for pair in survivors
            if high_bytes(decode_codes(codes[:length], row0_tables(*pair))[0]) == observed[:length]
        ]
    if len(survivors) != 1:
        sys.exit("row 0's first columns are not unique: %s" % survivors[:10])
    return survivors[0]


def row0_tables(a0, b0):
    tables = {"A": [[None] * 4 for _ in range(ROWS)], "B": [[None] * 2 for _ in range(ROWS)]}
    tables["A"][0][0] = a0
    tables["B"][0][0] = b0
    return tables


# --- Step 2: a run that forgets the state. ---


def make_reset(tables, rng):
    """Codes (whole packets) that take any index below 4096 to 0 and any level to one value."""
    codes = []
    for _ in range(110):
        codes += [rng.choice([0, 7]), rng.choice([0, 3]), rng.choice([0, 7])]
    index = 4095
    for position, code in enumerate(codes):
        index = next_index(index, SLOTS[position % 3], code)
        if index == 0:
            settled = position + 1
            break
    tail = codes[settled:]
    # The tail starts at some slot of a byte; decode it with its slots in place.
    offset = settled % 3
    ends = set()
    for level in LEVEL_RANGE:
        _, _, end = decode_codes(tail, tables, 0, level, offset)
        ends.add(end)
    if len(ends) != 1:
        sys.exit("the reset run does not forget the level")
    return codes, ends.pop()


# --- Step 3: walks through known entries, and probes where they stop. ---


def known(tables, kind, row, code):
    return tables[kind][row][column_of(kind, code)[0]] is not None


def probe_keys(level):
    """A probe at this level shows whether the entry is below t or not, for every t of one residue
    modulo 256: -level for a positive code, level for a negated one."""
    return [((-level) % 256, False), (level % 256, True)]


def unclipped(level, negated, low, top):
    """Whether the probe's sum stays within 16 bits for every entry of the window."""
    if negated:
        return level - 1 - top >= -32768 and level - 1 - low <= 32767
    return low + level >= -32768 and top + level <= 32767


def explore(tables, start_level, rng, budget):
    """Random walks from the reset state through known entries, backing up a few codes at every
    dead end. Returns {(kind, row): {(residue, negated): (path, level)}} for the places where the
    next code could read an entry not known yet. Each walk begins with a random stretch at row 0,
    so that every row is reached at many levels."""
    found = {}
    for _ in range(40):
        path, states = [], [(0, start_level)]
        # Descents reach rows that climbs skip, climbs reach the top rows: each walk leans its own way.
        down_share = rng.choice([0.0, 0.2, 0.5])
        # Some walks stay in the lowest rows, which are otherwise passed through in a code or two.
        ceiling = rng.choice([48, 160, 2048, 2048])
        for _ in range(rng.randint(0, 60)):
            index, level = states[-1]
            kind = SLOTS[len(path) % 3]
            code = rng.choice([0, 7] if kind == "A" else [0, 3])
            _, level = add_sample(level, -1 - tables[kind][0][0] if code else tables[kind][0][0])
            path.append(code)
            states.append((next_index(index, kind, code), level))
        floor = len(path)
        for _ in range(budget // 40):
            index, level = states[-1]
            kind, row = SLOTS[len(path) % 3], row_of(index)
            if any(not known(tables, kind, row, c) for c in range(2 * WIDTH[kind])):
                records = found.setdefault((kind, row), {})
                for key in probe_keys(level):
                    if key not in records or abs(level) < abs(records[key][1]):
                        records[key] = (list(path), level)
            choices = [
                c
                for c in range(2 * WIDTH[kind])
                if known(tables, kind, row, c) and next_index(index, kind, c) < ceiling
            ]
            if not choices or len(path) >= floor + 90:
                for _ in range(min(len(path) - floor, rng.randint(1, 6))):
                    path.pop()
                    states.pop()
                continue
            down = [c for c in choices if STEPS[kind][c] < 0]
            code = rng.choice(down if down and rng.random() < down_share else choices)
            column, negated = column_of(kind, code)
            entry = tables[kind][row][column]
            _, level = add_sample(level, -1 - entry if negated else entry)
            path.append(code)
            states.append((next_index(index, kind, code), level))
    return found


def probe(tables, windows, reset, reset_level, rng, budget):
    """One reference decode of probes for every entry the walks reach; narrows their windows and
    fills in the entries whose window is down to one value. Returns how many were filled in."""
    found = explore(tables, reset_level, rng, budget)
    experiments = []  # (kind, row, column, level, negated, position of the probe's code)
    codes = list(reset)
    for (kind, row), records in sorted(found.items()):
        for column in range(WIDTH[kind]):
            if tables[kind][row][column] is not None:
                continue
            low, top = windows.setdefault((kind, row, column), (0, 32767))
            needed = set(t % 256 for t in range(low + 1, min(top, low + 256) + 1))
            for residue in sorted(needed):
                usable = [
                    (records[key], key[1])
                    for key in ((residue, False), (residue, True))
                    if key in records and unclipped(records[key][1], key[1], low, top)
                ]
                if not usable:
                    continue
                (path, level), negated = usable[0]
                codes += path
                experiments.append((kind, row, column, level, negated, len(codes)))
                codes.append(2 * WIDTH[kind] - 1 - column if negated else column)
                while len(codes) % 6:  # to the end of the 2-byte packet
                    codes.append(0)
                codes += reset
    if not experiments:
        return 0
    observed = high_bytes(reference_decode(pack(codes)))
    for kind, row, column, level, negated, position in experiments:
        high = observed[position]
        if negated:  # (level - 1 - entry) >> 8 == high
            low, top = level - 1 - (high << 8) - 255, level - 1 - (high << 8)
        else:  # (entry + level) >> 8 == high
            low, top = (high << 8) - level, (high << 8) + 255 - level
        old = windows[(kind, row, column)]
        windows[(kind, row, column)] = (max(old[0], low), min(old[1], top))
    filled = 0
    for (kind, row, column), (low, top) in windows.items():
        if low > top:
            sys.exit("set %s row %d column %d: no value fits the reference decoder" % (kind, row, column))
        if low == top and tables[kind][row][column] is None:
            tables[kind][row][column] = low
            filled += 1
    return filled


def derive_tables():
    rng = random.Random(3)
    a0, b0 = bootstrap(rng)
    tables = row0_tables(a0, b0)
    reset, reset_level = make_reset(tables, rng)
    windows = {}
    missing = ROWS * 6 - 2
    stalls = 0
    while missing:
        filled = probe(tables, windows, reset, reset_level, rng, 60000 * (1 + stalls))
        missing -= filled
        stalls = 0 if filled else stalls + 1
        print("%d entries left" % missing, file=sys.stderr)
        if stalls == 8:
            left = [(k, r, c, windows.get((k, r, c))) for k in "AB" for r in range(ROWS) for c in range(WIDTH[k])
                    if tables[k][r][c] is None]
            sys.exit("no walk reaches the remaining %d entries: %s" % (missing, left))
    return tables


def print_tables(tables):
    for kind, name in (("A", "kTableA"), ("B", "kTableB")):
        width = WIDTH[kind]
        print("constexpr int16_t %s[kRows][%d] = {" % (name, width))
        rows = ["{%s}" % ", ".join(str(v) for v in tables[kind][r]) for r in range(ROWS)]
        per_line = 4 if width == 4 else 6
        for i in range(0, ROWS, per_line):
            print("    " + ", ".join(rows[i : i + per_line]) + ",")
        print("};")


# --- Fixtures: streams for the decoder's tests, with the reference decoder's samples. ---


def committed_tables():
    """The tables as MACE.cpp holds them (the realistic fixture is encoded with them)."""
    source = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "Tarnet", "Sound", "MACE.cpp")
    text = open(source).read()
    tables = {}
    for kind, name in (("A", "kTableA"), ("B", "kTableB")):
        block = text[text.index(name + "[") :]
        block = block[block.index("=") : block.index("};")]
        values = [int(v) for v in re.findall(r"-?\d+", block)]
        tables[kind] = [values[r * WIDTH[kind] : (r + 1) * WIDTH[kind]] for r in range(ROWS)]
    return tables


def coverage_codes(rng):
    """Codes that read every entry of both tables at least once, then drive the level into the clip
    both ways, then wander through index values past 2047, where the row wraps."""
    unread = {(k, r, c) for k in "AB" for r in range(ROWS) for c in range(WIDTH[k])}
    codes, index = [], 0
    while unread or len(codes) % 6:
        kind, row = SLOTS[len(codes) % 3], row_of(index)
        wanted = [c for c in range(WIDTH[kind]) if (kind, row, c) in unread]
        if wanted:
            column = rng.choice(wanted)
            code = column if rng.random() < 0.5 else 2 * WIDTH[kind] - 1 - column
        elif rng.random() < 0.3:  # a random step now and then, or the approach can cycle past a row
            code = rng.randrange(2 * WIDTH[kind])
        else:
            # Head for the nearest row that still has an unread entry.
            target = min((abs(r - row), r) for _, r, _ in unread)[1] if unread else row
            goal = 16 * target + 8
            code = min(range(2 * WIDTH[kind]), key=lambda c: (abs(next_index(index, kind, c) - goal), rng.random()))
        unread.discard((kind, row, column_of(kind, code)[0]))
        codes.append(code)
        index = next_index(index, kind, code)
    for sign in (False, True):  # the largest steps, all one sign: the sum leaves 16 bits
        for _ in range(40):
            codes += [4, 2, 4] if sign else [3, 1, 3]
    for _ in range(100):
        codes += [rng.randrange(8), rng.randrange(4), rng.randrange(8)]
    return codes


def encode(samples, tables):
    """A plain greedy encoder: each code is the one whose sample lands nearest the signal."""
    codes, index, level = [], 0, 0
    for target in samples:
        kind = SLOTS[len(codes) % 3]
        best = None
        for code in range(2 * WIDTH[kind]):
            column, negated = column_of(kind, code)
            entry = tables[kind][row_of(index)][column]
            sample, next_level = add_sample(level, -1 - entry if negated else entry)
            if best is None or abs(sample - target) < best[0]:
                best = (abs(sample - target), code, next_level)
        _, code, level = best
        codes.append(code)
        index = next_index(index, kind, code)
    return codes


def realistic_stereo(rng, tables, frames=1200, rate=22050):
    """A struck chime on the left and a noise burst on the right, encoded and interleaved."""
    left, right, smooth = [], [], 0.0
    for n in range(frames):
        t = n / rate
        envelope = min(1.0, t / 0.004) * math.exp(-t / 0.03)
        chime = math.sin(2 * math.pi * 660 * t) + 0.5 * math.sin(2 * math.pi * 1320 * t + 1.0)
        left.append(int(20000 * envelope * chime))
        smooth = 0.7 * smooth + 0.3 * rng.uniform(-1, 1)
        right.append(int(60000 * math.exp(-t / 0.02) * smooth))
    channels = [pack(encode(signal, tables)) for signal in (left, right)]
    return b"".join(channels[c][k : k + 2] for k in range(0, len(channels[0]), 2) for c in range(2))


def write_fixtures(folder):
    rng = random.Random(5)
    streams = {
        "mace-coverage.mac3": (pack(coverage_codes(rng)), 1),
        "mace-stereo.mac3": (realistic_stereo(rng, committed_tables()), 2),
    }
    for name, (packets, channels) in streams.items():
        samples = reference_decode(packets, channels)
        with open(os.path.join(folder, name), "wb") as f:
            f.write(packets)
        with open(os.path.join(folder, name + ".pcm16be"), "wb") as f:
            f.write(struct.pack(">%dh" % len(samples), *samples))
        print("%s: %d bytes, %d samples" % (name, len(packets), len(samples)))


def main():
    if len(sys.argv) == 2 and sys.argv[1] == "tables":
        print_tables(derive_tables())
    elif len(sys.argv) == 3 and sys.argv[1] == "fixtures":
        write_fixtures(sys.argv[2])
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main()
