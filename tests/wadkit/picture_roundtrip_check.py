"""Pictures and flats through `wadkit export --manifest` and `wadkit build` and back.

Usage: picture_roundtrip_check.py WADKIT WAD [--peers]

On a copy of WAD: export --manifest, build from the exported folder, export again. Every
picture and flat PNG must be pixel-identical (PIL, alpha included) with the same grAb
offsets, the sounds and music files the same bytes, and every other lump (sounds and MIDI
lumps among them) byte-identical. The share of picture and flat lumps that come
back byte for byte is printed. With --peers, omgifol and DeuTex read the built WAD's
pictures and flats to the pixels of the first export.
"""

import os
import shutil
import struct
import subprocess
import sys
import tempfile

from PIL import Image

WADKIT, WAD = sys.argv[1:3]
PEERS = "--peers" in sys.argv[3:]
failures = []


def fail(text):
    failures.append(text)
    if len(failures) <= 20:
        print("FAIL:", text)


def run(args, **kw):
    r = subprocess.run(args, capture_output=True, **kw)
    if r.returncode != 0:
        sys.exit(f"{' '.join(args)}: status {r.returncode}\n{r.stderr.decode(errors='replace')}")
    return r


def lumps(path):
    data = open(path, "rb").read()
    count, table = struct.unpack_from("<ii", data, 4)
    out = []
    for i in range(count):
        offset, size, name = struct.unpack_from("<ii8s", data, table + 16 * i)
        out.append((name.rstrip(b"\0"), data[offset:offset + size]))
    return out


def grab(path):
    """The grAb chunk's bytes, or None."""
    data = open(path, "rb").read()
    at = 8
    while at + 8 <= len(data):
        length, kind = struct.unpack_from(">I4s", data, at)
        if kind == b"grAb":
            return data[at + 8:at + 8 + length]
        at += 12 + length
    return None


def rgba(path):
    image = Image.open(path)
    return image.size, image.convert("RGBA").tobytes()


def manifest_lumps(folder):
    lines = open(os.path.join(folder, "wad.manifest")).read().splitlines()
    return [line.split() for line in lines if line.startswith("lump ")]


with tempfile.TemporaryDirectory(prefix="wadkit-pictures-") as tmp:
    wad = os.path.join(tmp, "in.wad")
    shutil.copyfile(WAD, wad)
    first, second = os.path.join(tmp, "e1"), os.path.join(tmp, "e2")
    built = os.path.join(tmp, "built.wad")
    run([WADKIT, "export", wad, "-d", first, "--manifest"])
    run([WADKIT, "build", first, "-o", built])
    run([WADKIT, "export", built, "-d", second, "--manifest"])

    images = 0
    for folder in ("pictures", "flats"):
        for name in sorted(os.listdir(os.path.join(first, folder))):
            a, b = os.path.join(first, folder, name), os.path.join(second, folder, name)
            images += 1
            if not os.path.exists(b):
                fail(f"{folder}/{name}: not exported again")
                continue
            if rgba(a) != rgba(b):
                fail(f"{folder}/{name}: pixels differ")
            if grab(a) != grab(b):
                fail(f"{folder}/{name}: grAb {grab(a)} became {grab(b)}")

    # Sounds sample for sample and music event for event: the same files again.
    for folder in ("sounds", "music"):
        names = sorted(os.listdir(os.path.join(first, folder)))
        if names != sorted(os.listdir(os.path.join(second, folder))):
            fail(f"{folder}/: other files the second time")
        for name in names:
            with open(os.path.join(first, folder, name), "rb") as a, \
                    open(os.path.join(second, folder, name), "rb") as b:
                if a.read() != b.read():
                    fail(f"{folder}/{name}: differs the second time")

    before, after = lumps(wad), lumps(built)
    if [n for n, _ in before] != [n for n, _ in after]:
        fail("the directory's names changed")
    converted = same = 0
    kinds = {}
    for line, (name, x), (_, y) in zip(manifest_lumps(first), before, after):
        # A sound's WAV keeps every byte of it, and a MIDI lump is its file.
        if line[-2] == "from" and line[-1] in ("sound", "midi", "music"):
            if x != y:
                fail(f"{name}: a {line[-1]} lump changed")
        elif line[-2] == "from":
            converted += 1
            same += x == y
            if x != y:
                kinds.setdefault(line[-1], []).append(name.decode("latin-1"))
        elif x != y:
            fail(f"{name}: a raw lump changed")
    print(f"{os.path.basename(WAD)}: {images} PNG files; {same} of {converted} picture and flat "
          f"lumps ({100.0 * same / max(converted, 1):.1f}%) byte-identical")
    for kind, names in kinds.items():
        print(f"  {kind}: {len(names)} differ, e.g. {' '.join(names[:8])}")

    if PEERS:
        import omg

        playpal = next(x for n, x in before if n == b"PLAYPAL")[:768]

        def agrees(who, path, image, transparent, flat):
            """Whether a peer's indexed image shows what our PNG at path shows: the same
            colours where ours is opaque, and (for a picture) its transparent index exactly
            where ours is transparent."""
            ours = Image.open(path).convert("RGBA")
            if image.size != ours.size:
                fail(f"{who} {path}: {image.size} pixels, not {ours.size}")
                return False
            image.putpalette(playpal)
            alpha = ours.getchannel("A")
            black = Image.new("RGB", ours.size)
            theirs = image.convert("RGB")
            if not flat:
                indexes = Image.frombytes("L", image.size, image.tobytes())
                shown = indexes.point(lambda i: 0 if i == transparent else 255)
                if shown.tobytes() != alpha.tobytes():
                    fail(f"{who} {path}: transparency differs")
                    return False
                theirs = Image.composite(theirs, black, alpha)
                ours = Image.composite(ours.convert("RGB"), black, alpha)
            if theirs.tobytes() != ours.convert("RGB").tobytes():
                fail(f"{who} {path}: colours differ")
                return False
            return True

        # omgifol: palette indexes, the transparent ones its tran_index.
        wad_omg = omg.WAD(built)
        checked = 0
        for group, folder in ((wad_omg.sprites, "pictures"), (wad_omg.patches, "pictures"),
                              (wad_omg.graphics, "pictures"), (wad_omg.flats, "flats")):
            for name, lump in group.items():
                path = os.path.join(first, folder, name + ".png")
                if not os.path.exists(path) or Image.open(path).size[1] > 254:
                    continue  # omgifol does not read tall pictures
                flat = folder == "flats"
                image = lump.to_Image("P")
                checked += agrees("omgifol", path, image, None if flat else
                                  lump.palette.tran_index, flat)
        print(f"omgifol read {checked} pictures and flats to the same pixels")

        # DeuTex: its own PNG extraction of the built WAD, IWAD in a lower-case folder. It
        # shows index 247 of a flat as transparent too: flats are compared by colour alone.
        dt = tempfile.mkdtemp(prefix="wadkit-deutex-", dir="/tmp")
        try:
            os.makedirs(os.path.join(dt, "iwad"))
            shutil.copyfile(WAD, os.path.join(dt, "iwad", "doom2.wad"))
            out = os.path.join(dt, "out")
            os.makedirs(out)
            run(["/usr/games/deutex", "-doom2", os.path.join(dt, "iwad"), "-png", "-dir", out,
                 "-xtract", built], cwd=dt)
            ours = {}
            for folder in ("pictures", "flats"):
                for name in os.listdir(os.path.join(first, folder)):
                    ours[(folder == "flats", name.lower())] = os.path.join(first, folder, name)
            checked = 0
            for sub in ("sprites", "patches", "graphics", "flats"):
                for name in os.listdir(os.path.join(out, sub)):
                    path = ours.get((sub == "flats", name))
                    if path is None or Image.open(path).size[1] > 254:
                        continue
                    image = Image.open(os.path.join(out, sub, name))
                    checked += agrees("deutex", path, image, image.info.get("transparency"),
                                      sub == "flats")
            print(f"deutex read {checked} pictures and flats to the same pixels")
            if checked == 0:
                fail("deutex extracted nothing to compare")
        finally:
            shutil.rmtree(dt)

if failures:
    sys.exit(f"{len(failures)} failures")
