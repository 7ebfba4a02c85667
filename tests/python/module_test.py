"""The Python module against wadkit's output and omgifol's reading, on Freedoom, and on every
corrupt WAD of the test tables. WADKIT and WRITE_CORRUPT_WADS name the programs; the build
tree's python folder is on PYTHONPATH."""

import json
import os
import shutil
import subprocess
import sys
import tempfile
import threading
import time
import unittest

import numpy as np
import omg
import omg.mapedit
import omg.wadio
from PIL import Image

import sigilwad

WADKIT = os.environ["WADKIT"]
FREEDOOM = ["/usr/share/games/doom/freedoom1.wad", "/usr/share/games/doom/freedoom2.wad"]


def file_name(name):
    """The name export gives a lump's file."""
    return "".join(c if " " < c < "\x7f" and c not in "/%" else f"%{ord(c):02X}" for c in name)


def wadkit(*args, check=False):
    return subprocess.run([WADKIT, *args], capture_output=True, check=check)


class Freedoom(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.wads = {path: sigilwad.open(path) for path in FREEDOOM}

    def test_entries_are_omgifols_directory_and_lists(self):
        for path, wad in self.wads.items():
            with self.subTest(path=path):
                theirs = omg.wadio.WadIO(path).entries
                self.assertEqual([(e.name, e.offset, e.size) for e in wad.entries],
                                 [(e.name, e.ptr, e.size) for e in theirs])
                listed = json.loads(wadkit("list", "--format", "json", path, check=True).stdout)
                self.assertEqual(
                    [(e.index, e.name, e.kind, e.namespace, e.map) for e in wad.entries],
                    [(r["index"], r["name"], r["kind"], r["namespace"], r["map"])
                     for r in listed["entries"]])
                self.assertEqual(wad.damage, [])
                # An entry is a tuple whose items its fields name, in order.
                e = wad.entries[1]
                self.assertEqual(list(e), [getattr(e, f) for f in sigilwad.Entry.__match_args__])
                self.assertEqual(len(e.__match_args__), 10)
                self.assertEqual(sigilwad.Entry(tuple(e)), e)
                self.assertEqual(repr(e)[:43], "sigilwad.Entry(index=1, name='THINGS', raw_")

    def test_first_maps_things_and_linedefs_are_omgifols(self):
        for path, wad in self.wads.items():
            with self.subTest(path=path):
                first = wad.maps[0]
                editor = omg.mapedit.MapEditor(omg.WAD(path).maps[first.name])
                things = first.array("THINGS")
                self.assertEqual(
                    [(int(t["x"]), int(t["y"]), int(t["angle"]) & 0xFFFF, int(t["type"]),
                      int(t["flags"])) for t in things],
                    [(t.x, t.y, t.angle, t.type, t.flags) for t in editor.things])
                lines = first.array("LINEDEFS")
                self.assertEqual(
                    [tuple(int(v) for v in l) for l in lines],
                    [(l.vx_a, l.vx_b, l.flags, l.action, l.tag, l.front, l.back)
                     for l in editor.linedefs])
                self.assertEqual([tuple(t) for t in first.records("THINGS")],
                                 [tuple(int(v) for v in t) for t in things])
                self.assertEqual(first.records("LINEDEFS")[0]._fields[0], "startVertex")
                # A view of the lump's bytes, not a copy.
                self.assertFalse(lines.flags.owndata)

    def test_every_picture_is_the_png_export_writes(self):
        for path, wad in self.wads.items():
            with self.subTest(path=path), tempfile.TemporaryDirectory() as out:
                wadkit("export", path, "-d", out, "-j", "2")
                palette = wad.palettes()[0]
                folder = os.path.join(out, "pictures")
                files = set(os.listdir(folder))
                pictures = [p for p in wad.pictures() if not p.problems]
                self.assertEqual(len(pictures), len(files))
                for p in pictures:
                    name = file_name(p.name) + ".png"
                    if name not in files:
                        name = f"{file_name(p.name)}-{p.index}.png"
                    png = Image.open(os.path.join(folder, name))
                    self.assertEqual(png.size, (p.width, p.height), name)
                    self.assertTrue(np.array_equal(np.asarray(png.convert("RGBA")),
                                                   p.rgba(palette)), name)
                    if png.mode == "P":
                        mask = p.mask()
                        self.assertTrue(
                            np.array_equal(np.asarray(png)[mask], p.indexes()[mask]), name)

    def test_check_finds_what_wadkit_check_finds(self):
        for path, wad in self.wads.items():
            with self.subTest(path=path):
                theirs = json.loads(wadkit("check", "--format", "json", path).stdout)
                self.assertEqual(
                    [(f.file, f.index, f.lump, f.check, f.severity, f.message)
                     for f in wad.check()],
                    [(r["file"], r["index"], r["lump"], r["check"], r["severity"], r["message"])
                     for r in theirs["findings"]])

    def test_bytes_file_and_path_open_the_same(self):
        path = FREEDOOM[0]
        wad = self.wads[path]
        with open(path, "rb") as f:
            from_file = sigilwad.open(f)
        with open(path, "rb") as f:
            from_bytes = sigilwad.open(f.read())
        for other in (from_file, from_bytes):
            self.assertEqual([(e.name, e.offset, e.size, e.kind) for e in other.entries],
                             [(e.name, e.offset, e.size, e.kind) for e in wad.entries])
            self.assertEqual(other.lump("PLAYPAL"), wad.lump("PLAYPAL"))
        with open(path, "rb") as f:
            f.seek(wad.entry("PLAYPAL").offset)
            self.assertEqual(wad.lump("PLAYPAL"), f.read(wad.entry("PLAYPAL").size))

    def test_textures_flats_and_diff(self):
        wad = self.wads[FREEDOOM[1]]
        textures = wad.textures()
        self.assertGreater(len(textures), 100)
        self.assertEqual(wad.texture_damage(), [])
        t = textures[0].picture()
        self.assertEqual((t.width, t.height), (textures[0].width, textures[0].height))
        flats = wad.flats()
        self.assertTrue(all(f.indexes().shape == (64, 64) for f in flats))
        d = sigilwad.diff(FREEDOOM[0], FREEDOOM[1])
        listed = json.loads(wadkit("diff", "--format", "json", *FREEDOOM).stdout)
        self.assertEqual([(x.change, x.name, x.index_a, x.index_b, x.map)
                          for x in d.differences],
                         [(r["change"], r["name"], r["a"], r["b"], r["map"])
                          for r in listed["differences"]])


class Lock(unittest.TestCase):
    def test_long_work_lets_other_threads_run(self):
        # With a switch interval far longer than the test, another thread runs during a call
        # only when the call lets go of the interpreter's lock: counting then shows it did.
        count, stop = [0], threading.Event()

        def counter():
            while not stop.is_set():
                count[0] += 1
                time.sleep(1e-4)

        wad = sigilwad.open(FREEDOOM[1])
        interval = sys.getswitchinterval()
        thread = threading.Thread(target=counter)
        sys.setswitchinterval(30)
        thread.start()
        try:
            for what, call in [("open", lambda: sigilwad.open(FREEDOOM[1])),
                               ("pictures", wad.pictures), ("check", wad.check),
                               ("busy", lambda: sum(range(3_000_000)))]:
                counted = 0
                for _ in range(10):
                    before = count[0]
                    call()
                    counted += count[0] - before
                    if counted:
                        break
                self.assertEqual(counted > 0, what != "busy", what)
        finally:
            stop.set()
            sys.setswitchinterval(interval)
            thread.join()


class Writing(unittest.TestCase):
    def test_build_edit_and_merge_write_what_wadkit_writes(self):
        with tempfile.TemporaryDirectory() as tmp:
            wad = os.path.join(tmp, "in.wad")
            shutil.copy(FREEDOOM[0], wad)
            wadkit("extract", "--all", "-d", os.path.join(tmp, "all"), wad, check=True)
            for module, program, run in [
                ("built.wad", "built-wadkit.wad",
                 lambda out: sigilwad.build(os.path.join(tmp, "all"), out)),
                ("edited.wad", "edited-wadkit.wad",
                 lambda out: sigilwad.edit(wad, [("rename", "PLAYPAL", "OLDPAL"),
                                                 ("remove", "COLORMAP")], output=out)),
            ]:
                run(os.path.join(tmp, module))
            wadkit("build", os.path.join(tmp, "all"), "-o", os.path.join(tmp, "built-wadkit.wad"),
                   check=True)
            wadkit("edit", wad, "--rename", "PLAYPAL=OLDPAL", "--remove", "COLORMAP", "-o",
                   os.path.join(tmp, "edited-wadkit.wad"), check=True)
            for a, b in [("built.wad", "built-wadkit.wad"), ("edited.wad", "edited-wadkit.wad")]:
                with open(os.path.join(tmp, a), "rb") as x, open(os.path.join(tmp, b), "rb") as y:
                    self.assertEqual(x.read(), y.read(), a)
            pwad = os.path.join(tmp, "p.wad")
            sigilwad.edit(wad, [("remove", n) for n in ["PLAYPAL"]], output=pwad)
            with self.assertRaises(sigilwad.WadError) as e:
                sigilwad.merge(wad, [wad], os.path.join(tmp, "merged.wad"))
            self.assertEqual(e.exception.reason, "an IWAD, not a PWAD")
            self.assertFalse(os.path.exists(os.path.join(tmp, "merged.wad")))
            with self.assertRaises(sigilwad.WadError) as e:
                sigilwad.build(os.path.join(tmp, "none"), os.path.join(tmp, "x.wad"))
            self.assertEqual(e.exception.reason, "No such file or directory")

    def test_compact_writes_what_wadkit_compact_writes(self):
        with tempfile.TemporaryDirectory() as tmp:
            wad, copy = os.path.join(tmp, "in.wad"), os.path.join(tmp, "copy.wad")
            shutil.copy(FREEDOOM[1], wad)
            shutil.copy(FREEDOOM[1], copy)
            ours, theirs = os.path.join(tmp, "ours.wad"), os.path.join(tmp, "theirs.wad")
            saved = sigilwad.compact(wad, ours)
            listed = json.loads(wadkit("compact", wad, "-o", theirs, "--verify", "--format",
                                       "json", check=True).stdout)
            self.assertEqual(saved, {r["technique"]: r["saved"] for r in listed["savings"]
                                     if r["technique"] != "total"})
            self.assertGreater(sum(saved.values()), 0)
            sigilwad.compact(copy, in_place=True, verify=False)
            with open(ours, "rb") as a, open(theirs, "rb") as b, open(copy, "rb") as c:
                compacted = a.read()
                self.assertEqual(compacted, b.read())
                self.assertEqual(compacted, c.read())
            with open(wad, "rb") as a, open(FREEDOOM[1], "rb") as b:
                self.assertEqual(a.read(), b.read())
            with self.assertRaises(sigilwad.WadError) as e:
                sigilwad.compact(wad, wad)
            self.assertEqual(e.exception.reason, "is the input; --in-place replaces it")


class Failures(unittest.TestCase):
    def test_no_wad_and_no_file_raise_wadkits_reason(self):
        with tempfile.TemporaryDirectory() as tmp:
            text = os.path.join(tmp, "notes.txt")
            with open(text, "w") as f:
                f.write("these are no WAD's bytes, only words\n")
            short = os.path.join(tmp, "short.wad")
            with open(short, "wb") as f:
                f.write(b"PWAD\1\0")
            for path in [text, short, os.path.join(tmp, "missing.wad"), tmp]:
                with self.subTest(path=path):
                    said = wadkit("list", path).stderr.decode().splitlines()[0]
                    with self.assertRaises(sigilwad.WadError) as e:
                        sigilwad.open(path)
                    self.assertEqual("wadkit: " + str(e.exception), said)
                    self.assertEqual(e.exception.path, path)

    def test_every_corrupt_wad_opens_as_far_as_wadkit_reads_it(self):
        with tempfile.TemporaryDirectory() as tmp:
            subprocess.run([os.environ["WRITE_CORRUPT_WADS"], FREEDOOM[0], tmp], check=True)
            cases = sorted(f for f in os.listdir(tmp) if f.endswith(".wad"))
            self.assertGreater(len(cases), 5)
            for case in cases:
                path = os.path.join(tmp, case)
                with open(path[:-4] + ".txt") as f:
                    what = f.read().strip()
                with self.subTest(what=what):
                    listed = wadkit("list", "--format", "json", path)
                    said = listed.stderr.decode().splitlines()
                    try:
                        wad = sigilwad.open(path)
                    except sigilwad.WadError as e:
                        self.assertIn("wadkit: " + str(e), said)
                        continue
                    rows = json.loads(listed.stdout)["entries"]
                    self.assertEqual([(e.index, e.name, e.kind) for e in wad.entries],
                                     [(r["index"], r["name"], r["kind"]) for r in rows])
                    self.assertEqual(
                        [f"wadkit: {path}: " + (d.reason if d.index is None else
                                                f"entry {d.index} ({d.name}): {d.reason}")
                         for d in wad.damage], said)
                    # Whatever the bytes, every reading ends.
                    wad.pictures()
                    wad.flats()
                    wad.textures()
                    for m in wad.maps:
                        for i in m._m.lumps:
                            if wad._w.record_fields(i):
                                wad.array(i)
                    wad.check()


if __name__ == "__main__":
    unittest.main()
