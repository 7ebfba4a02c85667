"""Sounds and music through `wadkit export` and `wadkit build`, against independent readers.

Usage: audio_check.py WADKIT FREEDOOM1_WAD FREEDOOM2_WAD

On each WAD: export; build from extract's manifest with its sounds and music taken from the
export's WAV and MIDI files (`from sound`, `from midi`), which must give the WAD back byte for
byte; export again, which must give the same files. The WAV files must hold, sample for
sample, what `deutex -xtract` writes. On freedoom2 the MIDI files are built into MUS lumps
(`from music`), and so is a score written here that holds every MUS event: each MUS lump,
decoded here, must give the note, controller, pitch-bend and tempo events that mido reads
from its exported MIDI file, and come back from it as a MUS lump of the same events.
`timidity -Ow` must render every MIDI file without an error message.
"""

import concurrent.futures
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import time
import wave

import mido

WADKIT, FREEDOOM1, FREEDOOM2 = sys.argv[1:4]
DEUTEX = "/usr/games/deutex"

failures = []


def fail(message):
    failures.append(message)
    if len(failures) <= 20:
        print("FAIL:", message)


START = time.monotonic()


def run(args, **kw):
    if os.environ.get("AUDIO_CHECK_TIMES"):
        print(f"{time.monotonic() - START:6.1f} s: {' '.join(args[:3])}", flush=True)
    return subprocess.run(args, capture_output=True, text=True, **kw)


def directory(data):
    count, start = struct.unpack_from("<ii", data, 4)
    lumps = []
    for i in range(count):
        offset, size, raw = struct.unpack_from("<ii8s", data, start + 16 * i)
        lumps.append((raw.split(b"\0")[0].decode("latin-1"), data[offset:offset + size]))
    return lumps


def pwad(lumps):
    body = b"".join(data for _, data in lumps)
    out = bytearray(b"PWAD" + struct.pack("<ii", len(lumps), 12 + len(body)) + body)
    at = 12
    for name, data in lumps:
        out += struct.pack("<ii8s", at, len(data), name.encode())
        at += len(data)
    return bytes(out)


# MUS, decoded here: (tick, type, channel, a, b) with each play's volume resolved, measure
# ends left out (MIDI has none), up to the score's end.
MIDI_CONTROLLER = [None, 0, 1, 7, 10, 11, 91, 93, 64, 67, 120, 123, 126, 127, 121]


def mus_events(lump):
    assert lump[:4] == b"MUS\x1a", "not a MUS lump"
    start = struct.unpack_from("<H", lump, 6)[0]
    volume = [127] * 16
    events, at, tick = [], start, 0
    while at < len(lump):
        head = lump[at]
        at += 1
        kind, channel = (head >> 4) & 7, head & 15
        if kind == 0:
            events.append((tick, 0, channel, lump[at] & 127, 0))
            at += 1
        elif kind == 1:
            note = lump[at]
            at += 1
            if note & 128:
                volume[channel] = lump[at]
                at += 1
            events.append((tick, 1, channel, note & 127, volume[channel]))
        elif kind in (2, 3):
            events.append((tick, kind, channel, lump[at], 0))
            at += 1
        elif kind == 4:
            events.append((tick, 4, channel, lump[at], lump[at + 1]))
            at += 2
        elif kind == 6:
            break
        if head & 128:
            delay = 0
            while True:
                byte = lump[at]
                at += 1
                delay = delay << 7 | (byte & 127)
                if not byte & 128:
                    break
            tick += delay
    return events


def midi_of_mus(events):
    """The MIDI messages a MUS score maps to, as (tick, message type, channel, ...)."""
    out = [(0, "set_tempo", 500000)]
    for tick, kind, channel, a, b in events:
        c = 9 if channel == 15 else channel if channel < 9 else channel + 1
        if kind == 0:
            out.append((tick, "note_off", c, a, 0))
        elif kind == 1:
            out.append((tick, "note_on", c, a, min(b, 127)))
        elif kind == 2:
            out.append((tick, "pitchwheel", c, a * 64 - 8192))
        elif kind == 3 and 10 <= a <= 14:
            out.append((tick, "control_change", c, MIDI_CONTROLLER[a], 0))
        elif kind == 4 and a == 0:
            out.append((tick, "program_change", c, b & 127))
        elif kind == 4 and a <= 9:
            out.append((tick, "control_change", c, MIDI_CONTROLLER[a], min(b, 127)))
    return out


def midi_events(path):
    """What mido reads: notes, controllers, programs, pitch bends and tempi, by tick."""
    f = mido.MidiFile(path)
    out, tick = [], 0
    if f.type != 0 or f.ticks_per_beat != 70:
        fail(f"{path}: format {f.type}, {f.ticks_per_beat} ticks a quarter, not 0 and 70")
    for msg in mido.merge_tracks(f.tracks):
        tick += msg.time
        if msg.type in ("note_on", "note_off"):
            out.append((tick, msg.type, msg.channel, msg.note, msg.velocity))
        elif msg.type == "control_change":
            out.append((tick, msg.type, msg.channel, msg.control, msg.value))
        elif msg.type == "program_change":
            out.append((tick, msg.type, msg.channel, msg.program))
        elif msg.type == "pitchwheel":
            out.append((tick, msg.type, msg.channel, msg.pitch))
        elif msg.type == "set_tempo":
            out.append((tick, msg.type, msg.tempo))
    return out


def every_event_score():
    """A MUS score of every event, measure end included, delays of one byte and of three."""
    ev = bytearray()

    def add(head, *data, delay=None):
        ev.append(head | (128 if delay is not None else 0))
        ev.extend(data)
        if delay is not None:
            groups = [delay & 127]
            delay >>= 7
            while delay:
                groups.append(128 | (delay & 127))
                delay >>= 7
            ev.extend(reversed(groups))

    add(0x40, 0, 30)                       # controller 0: instrument 30, channel 0
    add(0x49, 0, 48)                       # channel 9
    for k in range(1, 10):
        add(0x40, k, 12 * k)               # controllers 1..9
    add(0x10, 128 | 60, 100)               # play with a volume
    add(0x1F, 128 | 36, 90, delay=5)       # percussion
    add(0x19, 64)                          # play without one
    add(0x20, 0, delay=140)                # pitch bends
    add(0x20, 255, delay=1)
    add(0x29, 128)
    add(0x50, delay=20000)                 # a measure's end
    add(0x00, 60)
    add(0x0F, 36, delay=3)
    add(0x1F, 38, delay=2)
    add(0x0F, 38)
    add(0x09, 64, delay=1)
    for k in range(10, 15):
        add(0x30, k, delay=1 if k < 14 else 7)
    add(0x60)
    instruments = [30, 48, 136, 138]
    head = b"MUS\x1a" + struct.pack("<HHHHHH", len(ev), 16 + 2 * len(instruments), 10, 0,
                                    len(instruments), 0)
    return head + struct.pack(f"<{len(instruments)}H", *instruments) + bytes(ev)


def export(wad, out, *extra):
    r = run([WADKIT, "export", wad, "-d", out, *extra])
    if r.returncode != 0:
        fail(f"export {wad}: status {r.returncode}: {r.stderr.strip()}")
    return r


def rewrite_manifest(folder, pick):
    """Points each lump line whose export `pick` gives a file at it, with its `from`."""
    path = os.path.join(folder, "wad.manifest")
    original = path + ".extracted"
    if not os.path.exists(original):
        shutil.copyfile(path, original)
    lines, index = [], 0
    for line in open(original).read().splitlines():
        f = line.split()
        if f and f[0] == "lump":
            got = pick(index, f[1])
            if got:
                f[2] = got[0]
                f += ["from", got[1]]
            line = " ".join(f)
            index += 1
        lines.append(line)
    open(path, "w").write("\n".join(lines) + "\n")


def exported(folder, sub, name, index, ext):
    for candidate in (f"{name}{ext}", f"{name}-{index}{ext}"):
        path = os.path.join(folder, sub, candidate)
        if os.path.exists(path):
            return path
    return None


def build(folder, out):
    r = run([WADKIT, "build", folder, "-o", out])
    if r.returncode != 0:
        fail(f"build {folder}: status {r.returncode}: {r.stderr.strip()}")
    return r


def same_files(a, b, what):
    for sub in ("sounds", "music"):
        names_a = sorted(os.listdir(os.path.join(a, sub)))
        names_b = sorted(os.listdir(os.path.join(b, sub)))
        if names_a != names_b:
            fail(f"{what}: {sub}/ differs in its names")
        for n in names_a:
            if n in names_b and open(os.path.join(a, sub, n), "rb").read() != open(
                    os.path.join(b, sub, n), "rb").read():
                fail(f"{what}: {sub}/{n} differs")


def deutex_agrees(wad, exp, tmp):
    d = os.path.join(tmp, "deutex")
    os.mkdir(d)
    r = run([DEUTEX, "-sounds", "-dir", d, "-xtract", wad], cwd=tmp)
    if r.returncode != 0:
        fail(f"deutex -xtract {wad}: status {r.returncode}")
        return
    ours = sorted(os.listdir(os.path.join(exp, "sounds")))
    theirs = sorted(n for n in os.listdir(os.path.join(d, "sounds")) if n.endswith(".wav"))
    if [n.lower() for n in ours] != theirs:
        fail(f"{wad}: the WAV files are not deutex's: {len(ours)} against {len(theirs)}")
    for n in ours:
        try:
            with wave.open(os.path.join(exp, "sounds", n)) as a, \
                    wave.open(os.path.join(d, "sounds", n.lower())) as b:
                if (a.getframerate(), a.getsampwidth(), a.getnchannels()) != (
                        b.getframerate(), b.getsampwidth(), b.getnchannels()):
                    fail(f"{n}: rate, width or channels not deutex's")
                if a.readframes(a.getnframes()) != b.readframes(b.getnframes()):
                    fail(f"{n}: samples not deutex's")
        except (wave.Error, FileNotFoundError) as e:
            fail(f"{n}: {e}")


# What timidity says of a file it cannot play well; the text events it shows are not that.
# "No instrument mapped" is the sound font's gap, not the file's fault: a drum set Freedoom's
# own MIDI lumps select that FluidR3 lacks, counted and told but not failed.
TIMIDITY_TROUBLE = re.compile(r"error|can't|cannot|not found|corrupt|invalid|unknown|"
                              r"warning|truncat|bad |illegal|strange", re.IGNORECASE)


def timidity_renders(paths, tmp):
    def render(path):
        out = os.path.join(tmp, os.path.basename(path) + ".wav")
        # No reverb, chorus or interpolation, at 4 kHz mono: the same parse of the file, and
        # the check six times as quick.
        r = run(["timidity", "-Ow", "-s", "4000", "--output-mono", "-EFreverb=0",
                 "-EFchorus=0", "-EFresamp=0", "-o", out, path])
        if os.path.exists(out):
            os.remove(out)
        else:
            return path, ["no WAV written"], []
        lines = (r.stdout + r.stderr).splitlines()
        return path, [l for l in lines if TIMIDITY_TROUBLE.search(l)], [
            l for l in lines if l.startswith("No instrument mapped")]

    # Freedoom's two games share tracks: each file's bytes are rendered once.
    unique = {}
    for path in paths:
        unique.setdefault(open(path, "rb").read(), path)
    paths = list(unique.values())
    gaps = set()
    with concurrent.futures.ThreadPoolExecutor(4) as pool:
        for path, trouble, missing in pool.map(render, paths):
            if trouble:
                fail(f"timidity {path}: {trouble[0]}")
            gaps.update(missing)
    print(f"timidity rendered {len(paths)} MIDI files; the sound font's gaps: {sorted(gaps)}")


def music_files(exp):
    return [os.path.join(exp, "music", n) for n in sorted(os.listdir(os.path.join(exp, "music")))]


def mus_agrees(wad, exp, what):
    """Each MUS lump's events against mido's reading of its MIDI file; the lumps by name."""
    lumps = {}
    for index, (name, data) in enumerate(directory(open(wad, "rb").read())):
        if data[:4] == b"MUS\x1a":
            lumps[name] = mus_events(data)
            path = exported(exp, "music", name, index, ".mid")
            if path is None:
                fail(f"{what}: no MIDI file of {name}")
            elif midi_events(path) != midi_of_mus(lumps[name]):
                fail(f"{what}: {name}: the MIDI file's events are not the MUS lump's")
    return lumps


def round_trip(source, tmp, timidity_paths):
    wad = os.path.join(tmp, "in.wad")
    shutil.copyfile(source, wad)
    exp, ext = os.path.join(tmp, "exp"), os.path.join(tmp, "ext")
    export(wad, exp)
    if run([WADKIT, "extract", "--all", wad, "-d", ext]).returncode != 0:
        fail(f"extract --all {wad}")
        return
    rewrite_manifest(ext, lambda i, n: (exported(exp, "sounds", n, i, ".wav"), "sound")
                     if exported(exp, "sounds", n, i, ".wav") else
                     (exported(exp, "music", n, i, ".mid"), "midi")
                     if exported(exp, "music", n, i, ".mid") else None)
    back = os.path.join(tmp, "back.wad")
    build(ext, back)
    if open(back, "rb").read() != open(wad, "rb").read():
        fail(f"{source}: built from its WAV and MIDI files, not the same WAD")
        # The same WAD exports to the same files; another is exported to tell how it differs.
        exp2 = os.path.join(tmp, "exp2")
        export(back, exp2)
        same_files(exp, exp2, f"{source} exported again")
    deutex_agrees(wad, exp, tmp)
    timidity_paths += music_files(exp)
    return ext, exp


def main():
    timidity_paths = []
    # deutex folds paths to lower case: tempfile's names are, and /tmp is.
    with tempfile.TemporaryDirectory(prefix="wadkit-audio-", dir="/tmp") as tmp:
        for i, source in enumerate((FREEDOOM1, FREEDOOM2)):
            os.mkdir(os.path.join(tmp, str(i)))
            got = round_trip(source, os.path.join(tmp, str(i)), timidity_paths)
        if not got:
            return 1
        ext, exp = got
        base = os.path.join(tmp, "1")

        # freedoom2's MIDI lumps built into MUS lumps, a warning at most for each.
        rewrite_manifest(ext, lambda i, n: (exported(exp, "music", n, i, ".mid"), "music")
                         if exported(exp, "music", n, i, ".mid") else None)
        mus = os.path.join(base, "mus.wad")
        r = build(ext, mus)
        for line in r.stderr.splitlines():
            if "dropped" not in line and "packed" not in line:
                fail(f"build into MUS: {line}")
        warned = [l.split(": ")[2] for l in r.stderr.splitlines() if "dropped" in l]
        if len(warned) != len(set(warned)):
            fail("build into MUS: a lump warned of twice")
        expm = os.path.join(base, "expm")
        export(mus, expm)
        first = mus_agrees(mus, expm, "freedoom2 as MUS")
        if len(first) != len(music_files(exp)):
            fail(f"freedoom2 as MUS: {len(first)} MUS lumps, not {len(music_files(exp))}")
        rewrite_manifest(ext, lambda i, n: (exported(expm, "music", n, i, ".mid"), "music")
                         if exported(expm, "music", n, i, ".mid") else None)
        mus2 = os.path.join(base, "mus2.wad")
        build(ext, mus2)
        second = {n: mus_events(d) for n, d in directory(open(mus2, "rb").read())
                  if d[:4] == b"MUS\x1a"}
        if second != first:
            fail("freedoom2 as MUS: MUS built from the exported MIDI files has other events")
        timidity_paths += music_files(expm)

        # The score of every event.
        own = os.path.join(tmp, "own")
        os.mkdir(own)
        score = every_event_score()
        wad = os.path.join(own, "score.wad")
        open(wad, "wb").write(pwad([("D_E1M1", score)]))
        palette = os.path.join(own, "palette.wad")
        shutil.copyfile(FREEDOOM1, palette)
        expo = os.path.join(own, "exp")
        export(wad, expo, "--palette", palette)
        events = mus_agrees(wad, expo, "the score of every event")
        kinds = {e[1] for e in events.get("D_E1M1", [])}
        if kinds != {0, 1, 2, 3, 4}:
            fail(f"the score of every event decodes to kinds {sorted(kinds)}")
        open(os.path.join(own, "wad.manifest"), "w").write(
            "type PWAD\nlump D_E1M1 exp/music/D_E1M1.mid from music\n")
        again = os.path.join(own, "again.wad")
        build(own, again)
        got = directory(open(again, "rb").read())
        if [mus_events(d) for _, d in got] != [events.get("D_E1M1")]:
            fail("the score of every event comes back with other events")
        timidity_paths += music_files(expo)

        timidity_renders(timidity_paths, tmp)
    print(f"{len(failures)} failures")
    return 1 if failures else 0


sys.exit(main())
