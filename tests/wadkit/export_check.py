"""End-to-end checks of `wadkit export` on Freedoom, against an independent decoding.

Usage: export_check.py WADKIT SIGILFIX FREEDOOM1_WAD

Every picture and flat is decoded here from the lump's bytes with the WAD's PLAYPAL and
compared pixel by pixel, alpha included, with the PNG as PIL reads it; pictures' grAb chunks
must hold their header offsets; textures are composed here with PIL and compared the same
way; the set of pictures and flats must be the one deutex extracts; the eleven pairs of a
sigilfix-patched copy must export to identical files.
"""

import os
import shutil
import struct
import subprocess
import sys
import tempfile
import zlib

from PIL import Image

WADKIT, SIGILFIX, FREEDOOM = sys.argv[1:4]

PAIRS = [("MWALL4_2", "MWALL4_1"), ("W98_1", "W103_1"), ("W98_2", "W103_2"),
         ("DEM1_5", "DEM1_1"), ("DEM1_5", "DEM1_2"), ("DEM1_5", "DEM1_3"),
         ("DEM1_5", "DEM1_4"), ("TLITE6_1", "GATE1"), ("TLITE6_1", "GATE2"),
         ("TLITE6_1", "GATE3"), ("TLITE6_1", "GATE4")]

failures = []


def fail(message):
    failures.append(message)
    if len(failures) <= 20:
        print("FAIL:", message)


def directory(data):
    count, start = struct.unpack_from("<ii", data, 4)
    lumps = []
    for i in range(count):
        offset, size, raw = struct.unpack_from("<ii8s", data, start + 16 * i)
        name = raw.split(b"\0")[0].decode("latin-1")
        lumps.append((i, name, data[offset:offset + size]))
    return lumps


def namespaces(lumps):
    """The lumps of the S_, P_ and F_ namespaces, by their markers' first letter."""
    found = {"S": [], "P": [], "F": []}
    current = None
    for index, name, data in lumps:
        if name.endswith("_START") and name[0] in "SPF":
            current = name[0]
        elif name.endswith("_END") and name[0] in "SPF":
            current = None
        elif current is not None and data:
            found[current].append((index, name, data))
    return found


def decode_picture(data, palette):
    """A picture lump as RGBA bytes, its size and offsets, written straight from the format."""
    width, height, left, top = struct.unpack_from("<HHhh", data, 0)
    rgba = bytearray(width * height * 4)
    for x in range(width):
        (p,) = struct.unpack_from("<I", data, 8 + 4 * x)
        while data[p] != 0xFF:
            row, count = data[p], data[p + 1]
            for k in range(count):
                y = row + k
                if y < height:
                    i = (y * width + x) * 4
                    rgba[i:i + 3] = palette[data[p + 3 + k]]
                    rgba[i + 3] = 255
            p += count + 4
    return bytes(rgba), (width, height), (left, top)


def decode_flat(data, palette):
    return b"".join(palette[b] + b"\xff" for b in data[:4096]), (64, 64)


def grab_of(path):
    data = open(path, "rb").read()
    p = 8
    while p < len(data):
        (length,) = struct.unpack_from(">I", data, p)
        kind = data[p + 4:p + 8]
        if kind == b"grAb":
            return struct.unpack_from(">ii", data, p + 8)
        if kind == b"IDAT":
            return None
        p += length + 12
    return None


def png_rgba(path):
    image = Image.open(path)
    return image.convert("RGBA").tobytes(), image.size


def export(wad, out, *names):
    result = subprocess.run([WADKIT, "export", wad, *names, "-d", out],
                            capture_output=True, text=True)
    return result


def file_for(out, folder, name, index, duplicated):
    base = f"{name}-{index}" if duplicated else name
    return os.path.join(out, folder, base + ".png")


def check_all(work):
    wad = os.path.join(work, "freedoom1.wad")
    shutil.copyfile(FREEDOOM, wad)
    out = os.path.join(work, "out")
    result = export(wad, out)
    if result.returncode != 0 or result.stderr:
        fail(f"export of freedoom1 ended {result.returncode}: {result.stderr[:2000]}")
    data = open(wad, "rb").read()
    lumps = directory(data)
    playpal = [l for l in lumps if l[1] == "PLAYPAL"][-1][2]
    palette = [playpal[3 * i:3 * i + 3] for i in range(256)]

    ns = namespaces(lumps)
    # Every lump of the sprite and patch namespaces, and every other picture exported.
    pictures = {index: (index, name, lump) for index, name, lump in ns["S"] + ns["P"]}
    exported_pictures = sorted(os.listdir(os.path.join(out, "pictures")))
    for file in exported_pictures:
        base = file[:-len(".png")]
        named = [l for l in lumps if l[1] == base]
        if len(named) != 1 and "-" in base:
            stem, index = base.rsplit("-", 1)
            named = [l for l in lumps if l[1] == stem and str(l[0]) == index]
        if len(named) != 1:
            fail(f"{file}: no one lump of its name")
            continue
        pictures.setdefault(named[0][0], named[0])
    for extra in ("TITLEPIC", "STBAR", "M_DOOM", "WIMAP0", "CREDIT", "HELP1"):
        if not any(name == extra for _, name, _ in pictures.values()):
            fail(f"no PNG for {extra}")
    pictures = sorted(pictures.values())
    checked = {"pictures": 0, "flats": 0}

    for index, name, lump in pictures:
        dup = name in [l[1] for l in pictures if l[0] != index]
        path = file_for(out, "pictures", name, index, dup)
        if not os.path.exists(path):
            fail(f"no PNG for picture {name} (#{index})")
            continue
        want, size, offsets = decode_picture(lump, palette)
        got, got_size = png_rgba(path)
        if got_size != size or got != want:
            fail(f"picture {name} (#{index}): pixels differ")
        if grab_of(path) != offsets:
            fail(f"picture {name} (#{index}): grAb {grab_of(path)} is not {offsets}")
        checked["pictures"] += 1
    for index, name, lump in ns["F"]:
        dup = name in [l[1] for l in ns["F"] if l[0] != index]
        path = file_for(out, "flats", name, index, dup)
        if not os.path.exists(path):
            fail(f"no PNG for flat {name} (#{index})")
            continue
        want, size = decode_flat(lump, palette)
        got, got_size = png_rgba(path)
        if got_size != size or got != want:
            fail(f"flat {name} (#{index}): pixels differ")
        if grab_of(path) is not None:
            fail(f"flat {name}: a grAb chunk")
        checked["flats"] += 1
    print(f"compared {checked['pictures']} pictures of {len(exported_pictures)} exported, "
          f"{checked['flats']} flats")
    if checked["pictures"] != len(exported_pictures) or checked["flats"] < 100:
        fail("fewer pictures or flats than freedoom1 holds")

    check_textures(out, lumps, palette)
    check_palettes(out, playpal, [l for l in lumps if l[1] == "COLORMAP"][-1][2], palette)
    return out


def check_textures(out, lumps, palette):
    pnames_lump = [l for l in lumps if l[1] == "PNAMES"][-1][2]
    (count,) = struct.unpack_from("<I", pnames_lump, 0)
    pnames = [pnames_lump[4 + 8 * i:12 + 8 * i].split(b"\0")[0].decode("latin-1").upper()
              for i in range(count)]
    by_name = {}
    for index, name, data in lumps:
        by_name[name.upper()] = data
    patch_images = {}

    def patch(i):
        if i not in patch_images:
            rgba, size, _ = decode_picture(by_name[pnames[i]], palette)
            patch_images[i] = Image.frombytes("RGBA", size, rgba)
        return patch_images[i]

    textures = []
    for lump_name in ("TEXTURE1", "TEXTURE2"):
        for _, name, data in lumps:
            if name != lump_name:
                continue
            (n,) = struct.unpack_from("<I", data, 0)
            for t in range(n):
                (at,) = struct.unpack_from("<I", data, 4 + 4 * t)
                tname = data[at:at + 8].split(b"\0")[0].decode("latin-1")
                w, h = struct.unpack_from("<HH", data, at + 12)
                (npatches,) = struct.unpack_from("<H", data, at + 20)
                placed = [struct.unpack_from("<hhH", data, at + 22 + 10 * k)
                          for k in range(npatches)]
                textures.append((tname, w, h, placed))
    names = [t[0].upper() for t in textures]
    compared = 0
    for number, (tname, w, h, placed) in enumerate(textures):
        canvas = Image.new("RGBA", (w, h), (0, 0, 0, 0))
        for x, y, i in placed:
            p = patch(i)
            # The patch's covered pixels replace what lies under them; alpha is 0 or 255.
            canvas.paste(p, (x, y), p)
        dup = names.count(tname.upper()) > 1
        path = file_for(out, "textures", tname, number, dup)
        if not os.path.exists(path):
            fail(f"no PNG for texture {tname}")
            continue
        got, size = png_rgba(path)
        if size != (w, h) or got != canvas.tobytes():
            fail(f"texture {tname}: pixels differ")
        compared += 1
    print(f"compared {compared} textures")


def check_palettes(out, playpal, colormap, palette):
    got, size = png_rgba(os.path.join(out, "palettes", "PLAYPAL.png"))
    n = len(playpal) // 768
    want = b"".join(playpal[3 * i:3 * i + 3] + b"\xff" for i in range(256 * n))
    if size != (16, 16 * n) or got != want:
        fail("PLAYPAL swatches differ")
    got, size = png_rgba(os.path.join(out, "palettes", "COLORMAP.png"))
    m = len(colormap) // 256
    want = b"".join(palette[b] + b"\xff" for b in colormap[:256 * m])
    if size != (256, m) or got != want:
        fail("COLORMAP strip differs")


def check_against_deutex(work, out):
    """Every picture and flat deutex extracts, and no other, has a PNG of the same name."""
    folder = os.path.join(work, "deutex")
    os.mkdir(folder)
    shutil.copyfile(FREEDOOM, os.path.join(folder, "doom.wad"))
    result = subprocess.run(["/usr/games/deutex", "-doom", ".", "-png", "-xtract", "doom.wad"],
                            cwd=folder, capture_output=True, text=True)
    if result.returncode != 0:
        fail(f"deutex ended {result.returncode}: {result.stdout[-500:]}")
        return

    def names(*folders, root):
        found = set()
        for f in folders:
            path = os.path.join(root, f)
            found |= {n[:-4].upper() for n in os.listdir(path) if n.endswith(".png")}
        return found

    for ours, theirs in (("pictures", ("graphics", "patches", "sprites")), ("flats", ("flats",))):
        a, b = names(ours, root=out), names(*theirs, root=folder)
        if a != b:
            fail(f"{ours}: only wadkit has {sorted(a - b)[:10]}, only deutex {sorted(b - a)[:10]}")


def picture_lump(columns, height, left, top):
    """A picture lump from columns given as lists of (row, pixels) posts."""
    body = b""
    offsets = []
    start = 8 + 4 * len(columns)
    for posts in columns:
        offsets.append(start + len(body))
        for row, pixels in posts:
            body += bytes([row, len(pixels), 0]) + bytes(pixels) + b"\0"
        body += b"\xff"
    return (struct.pack("<HHhh", len(columns), height, left, top)
            + b"".join(struct.pack("<I", o) for o in offsets) + body)


def wad_of(lumps):
    body = b""
    entries = b""
    for name, data in lumps:
        entries += struct.pack("<ii8s", 12 + len(body), len(data), name.encode())
        body += data
    return b"PWAD" + struct.pack("<ii", len(lumps), 12 + len(body)) + body + entries


def check_encodings(work, playpal, palette):
    """Pictures that take each of the encoder's paths: every index used and a hole (RGBA),
    no hole (no transparency), a hole with index 0 in use (another transparent index)."""
    every = [[(0, list(range(x * 16, x * 16 + 16)))] for x in range(16)] + [[]]
    cases = {
        "EVERY": picture_lump(every, 17, -7, 300),
        "FULL": picture_lump([[(0, [1, 2, 3])], [(0, [4, 5, 6])]], 3, 0, 0),
        "HOLE": picture_lump([[(0, [0]), (2, [9])], [(1, [0])]], 3, 5, -5),
    }
    wad = os.path.join(work, "encodings.wad")
    lumps = [("PLAYPAL", playpal), ("P_START", b"")] + list(cases.items()) + [("P_END", b"")]
    open(wad, "wb").write(wad_of(lumps))
    out = os.path.join(work, "encodings")
    result = export(wad, out)
    if result.returncode != 0 or result.stderr:
        fail(f"export of the encodings ended {result.returncode}: {result.stderr}")
    modes = {}
    for name, lump in cases.items():
        path = os.path.join(out, "pictures", name + ".png")
        want, size, offsets = decode_picture(lump, palette)
        got, got_size = png_rgba(path)
        if got_size != size or got != want:
            fail(f"{name}: pixels differ")
        if grab_of(path) != offsets:
            fail(f"{name}: grAb {grab_of(path)} is not {offsets}")
        modes[name] = Image.open(path).mode
    print(f"encodings: {modes}")
    if modes != {"EVERY": "RGBA", "FULL": "P", "HOLE": "P"}:
        fail(f"PNG colour types {modes}")


def check_patched_pairs(work, before):
    folder = os.path.join(work, "patched")
    os.mkdir(folder)
    wad = os.path.join(folder, "doom.wad")
    shutil.copyfile(FREEDOOM, wad)
    result = subprocess.run([SIGILFIX], cwd=folder, capture_output=True, text=True)
    if result.stdout.count(" copied to ") != 11:
        fail(f"sigilfix did not copy eleven pairs: {result.stdout}")
    after = os.path.join(work, "after")
    result = export(wad, after)
    if result.returncode != 0:
        fail(f"export of the patched copy ended {result.returncode}: {result.stderr[:500]}")
    for source, target in PAIRS:
        kind = "flats" if os.path.exists(os.path.join(before, "flats", source + ".png")) \
            else "pictures"
        files = {(when, name): os.path.join(where, kind, name + ".png")
                 for when, where in (("before", before), ("after", after))
                 for name in (source, target)}
        if not all(os.path.exists(f) for f in files.values()):
            fail(f"no PNG for {source} or {target}")
            continue
        content = {k: open(f, "rb").read() for k, f in files.items()}
        if content["after", target] != content["before", source]:
            fail(f"{target} after the patch is not {source} before it")
        if content["after", target] == content["before", target]:
            fail(f"{target} did not change")


def main():
    with tempfile.TemporaryDirectory() as work:
        before = check_all(work)
        check_against_deutex(work, before)
        playpal = [l for l in directory(open(FREEDOOM, "rb").read()) if l[1] == "PLAYPAL"][-1][2]
        check_encodings(work, playpal, [playpal[3 * i:3 * i + 3] for i in range(256)])
        check_patched_pairs(work, before)
    if failures:
        print(f"{len(failures)} failures")
        return 1
    print("all equal")
    return 0


sys.exit(main())
