#!/usr/bin/python3
"""usage_findings_check.py WADKIT DEUTEX WAD...: every finding of what maps use that wadkit
check gives on copies of the WADs is worked out again from omgifol's reading of the maps, and
nothing it finds is missed, the walls vanilla draws wrong (medusa, tutti-frutti) too, checked
as vanilla; then a freedm copy with a sidedef's texture NOSUCHTX, a sector's
floor NOFLAT and a thing of type 31999 gives those three errors at their map, lump, record and
name, and deutex -check warns of the texture too."""
import math
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile

import omg
import omg.txdef

WADKIT, DEUTEX = sys.argv[1], sys.argv[2]
UNTAGGED = {1, 11, 26, 27, 28, 31, 32, 33, 34, 48, 51, 52, 78, 85, 117, 118, 124}
USAGE = {"texture-missing", "flat-missing", "names-from-base", "engine-texture-missing",
         "player-start-missing", "deathmatch-starts-few", "thing-no-skill",
         "thing-type-unknown", "tag-missing", "tag-unused", "map-limit", "key-missing"}
WALLS = {"texture-medusa", "texture-tutti-frutti"}
KEYS = {26: 0, 32: 0, 99: 0, 133: 0, 27: 1, 34: 1, 136: 1, 137: 1, 28: 2, 33: 2, 134: 2, 135: 2}
KEY_THINGS = {5: 0, 40: 0, 6: 1, 39: 1, 13: 2, 38: 2}
failures = []


def directory(path):
    with open(path, "rb") as f:
        data = f.read()
    count, at = struct.unpack_from("<ii", data, 4)
    out = []
    for i in range(count):
        offset, size, name = struct.unpack_from("<ii8s", data, at + 16 * i)
        out.append((offset, size, name.rstrip(b"\0").decode("latin-1")))
    return data, out


def map_of_lumps(entries):
    """Directory index -> map name, for every map lump (from the marker before THINGS)."""
    owner, current = {}, None
    for i, (_, _, name) in enumerate(entries):
        if i + 1 < len(entries) and entries[i + 1][2] == "THINGS":
            current = name
            owner[i] = name
        elif current and name in ("THINGS", "LINEDEFS", "SIDEDEFS", "VERTEXES", "SEGS",
                                  "SSECTORS", "NODES", "SECTORS", "REJECT", "BLOCKMAP"):
            owner[i] = current
        else:
            current = None
    return owner


def wadkit_findings(path, *extra, checks=USAGE):
    r = subprocess.run([WADKIT, "check", "--format", "tsv", *extra, path],
                       capture_output=True, text=True)
    rows = [line.split("\t") for line in r.stdout.splitlines()[1:]]
    return r.returncode, [row for row in rows if row[3] in checks]


def numbered_textures(wad):
    """The textures as the game numbers them, TEXTURE1's then TEXTURE2's; a name is found at
    its first."""
    out, seen = [], set()
    for lump in ("TEXTURE1", "TEXTURE2"):
        if lump in wad.txdefs:
            for name, t in omg.txdef.Textures(wad.txdefs[lump], wad.txdefs["PNAMES"]).items():
                if name.upper() not in seen:
                    seen.add(name.upper())
                    out.append(t)
    return out


def lump_width(wad, name):
    for group in (wad.patches, wad.graphics, wad.sprites):
        for n in group.keys():
            if n.upper() == name.upper():
                return struct.unpack_from("<h", group[n].data)[0]
    return None


def wall_expected(path):
    """(map, check, detail) of the walls vanilla draws wrong: a unit of wall whose texture row
    r the column drawer takes as r & 127 where the texture repeats every height rows; a column
    of a two-sided middle that two patches cover, among those the line shows."""
    wad = omg.WAD(path)
    textures = numbered_textures(wad)
    number = {t.name.upper(): i for i, t in reversed(list(enumerate(textures)))}
    out = set()

    def drawn(name):
        if name.startswith("-") or number.get(name.upper(), 0) == 0:
            return None
        return textures[number[name.upper()]]

    def composite(t):
        widths = [lump_width(wad, p.name) for p in t.patches]
        if None in widths:
            return None
        cover = [sum(1 for p, w in zip(t.patches, widths) if p.x <= x < p.x + w)
                 for x in range(t.width)]
        cut = cover.index(0) if 0 in cover else len(cover)
        return {x for x in range(cut) if cover[x] >= 2}

    def tiles_wrong(t, top, low, high):
        # The unit of wall from z to z + 1 shows row top - (z + 1).
        return t.height > 0 and any((top - z - 1) % 128 != (top - z - 1) % t.height
                                    for z in range(low, high))

    for name in wad.maps.keys():
        m = omg.MapEditor(wad.maps[name])
        for i, l in enumerate(m.linedefs):
            for side, other in ((l.front, l.back), (l.back, l.front)):
                if side == 0xFFFF or side >= len(m.sidedefs):
                    continue
                s = m.sidedefs[side]
                f = m.sectors[s.sector]
                if l.back == 0xFFFF:
                    t = drawn(s.tx_mid)
                    if t and f.z_ceil > f.z_floor:
                        top = (f.z_floor + t.height if l.lower_unpeg else f.z_ceil) + s.off_y
                        if tiles_wrong(t, top, f.z_floor, f.z_ceil):
                            out.add((name, "texture-tutti-frutti",
                                     f"sidedef {side} middle {t.name.upper()}"))
                    continue
                b = m.sectors[m.sidedefs[other].sector]
                sky = f.tx_ceil.upper() == "F_SKY1" and b.tx_ceil.upper() == "F_SKY1"
                t = drawn(s.tx_up)
                if t and f.z_ceil > b.z_ceil and not sky:
                    top = (f.z_ceil if l.upper_unpeg else b.z_ceil + t.height) + s.off_y
                    if tiles_wrong(t, top, max(b.z_ceil, f.z_floor), f.z_ceil):
                        out.add((name, "texture-tutti-frutti",
                                 f"sidedef {side} upper {t.name.upper()}"))
                t = drawn(s.tx_low)
                if t and b.z_floor > f.z_floor:
                    top = (f.z_ceil if l.lower_unpeg else b.z_floor) + s.off_y
                    if tiles_wrong(t, top, f.z_floor, min(b.z_floor, f.z_ceil)):
                        out.add((name, "texture-tutti-frutti",
                                 f"sidedef {side} lower {t.name.upper()}"))
                t = drawn(s.tx_mid)
                if t:
                    cols = composite(t)
                    a, z = m.vertexes[l.vx_a], m.vertexes[l.vx_b]
                    length = math.ceil(math.hypot(z.x - a.x, z.y - a.y))
                    repeat = 1 << (t.width.bit_length() - 1) if t.width > 0 else 1
                    shown = {(s.off_x + k) % repeat for k in range(min(length, repeat))}
                    if cols and cols & shown:
                        out.add((name, "texture-medusa", f"sidedef {side} middle {t.name.upper()}"))
    return out


def wall_found(path):
    _, entries = directory(path)
    owner = map_of_lumps(entries)
    _, rows = wadkit_findings(path, "--profile", "vanilla", checks=WALLS)
    out = set()
    for _, index, _, check, _, message in rows:
        g = re.match(r"sidedef (\d+)'s (upper|lower|middle) texture (\S+)", message)
        out.add((owner.get(int(index)), check, f"sidedef {g.group(1)} {g.group(2)} {g.group(3)}"))
    return out


def expected(path):
    """(map, check, detail) of every finding worked out from omgifol's maps."""
    wad = omg.WAD(path)
    textures = {n.upper() for n in omg.txdef.Textures(wad.txdefs).keys()}
    flats = {n.upper() for n in wad.flats.keys()}
    out = set()
    for name in wad.maps.keys():
        m = omg.MapEditor(wad.maps[name])
        sector_tags = {s.tag for s in m.sectors}
        for i, l in enumerate(m.linedefs):
            if l.tag and 1 <= l.action <= 141 and l.action not in UNTAGGED \
                    and l.tag not in sector_tags:
                out.add((name, "tag-missing", f"linedef {i} has special {l.action} on tag {l.tag}"))
        named = {l.tag for l in m.linedefs if l.action}
        unused = sorted(t for t in sector_tags if t and t not in (666, 667) and t not in named)
        if unused:
            out.add((name, "tag-unused", f"{len(unused)} sector tags"))
        starts = {1, 2, 3, 4, 11}
        unspawned = [i for i, t in enumerate(m.things)
                     if t.type not in starts and (t.flags & 7) == 0]
        if unspawned:
            out.add((name, "thing-no-skill", f"{len(unspawned)} things"))
        have = {KEY_THINGS[t.type] for t in m.things if t.type in KEY_THINGS}
        told = set()
        for i, l in enumerate(m.linedefs):
            if l.action in KEYS and KEYS[l.action] not in have and KEYS[l.action] not in told:
                told.add(KEYS[l.action])
                out.add((name, "key-missing", f"linedef {i} is a door"))
        if not any(t.type == 1 for t in m.things):
            out.add((name, "player-start-missing", ""))
        for i, s in enumerate(m.sidedefs):
            for tx in (s.tx_up, s.tx_low, s.tx_mid):
                if not tx.startswith("-") and tx.upper() not in textures:
                    out.add((name, "texture-missing", tx.upper()))
        for s in m.sectors:
            for f in (s.tx_floor, s.tx_ceil):
                if f.upper() not in flats:
                    out.add((name, "flat-missing", f.upper()))
    return out


def found(path):
    _, entries = directory(path)
    owner = map_of_lumps(entries)
    status, rows = wadkit_findings(path)
    out = set()
    for _, index, _, check, _, message in rows:
        m = owner.get(int(index)) if index else None
        if check == "tag-missing":
            detail = re.match(r"linedef \d+ has special \d+ on tag \d+", message).group(0)
        elif check in ("tag-unused", "thing-no-skill"):
            detail = re.match(r"\d+ (sector tags|things)", message).group(0)
        elif check == "key-missing":
            detail = re.match(r"linedef \d+ is a door", message).group(0)
        elif check in ("texture-missing", "flat-missing"):
            detail = re.search(r"(texture|floor|ceiling|sky) (\S+)", message).group(2)
        else:
            detail = ""
        out.add((m, check, detail))
    return out


with tempfile.TemporaryDirectory() as tmp:
    for wad in sys.argv[3:]:
        if not os.path.exists(wad):
            print(f"{wad} is not installed: not checked")
            continue
        copy = os.path.join(tmp, os.path.basename(wad))
        shutil.copyfile(wad, copy)
        want, got = expected(copy), found(copy)
        for f in sorted(want - got, key=str):
            failures.append(f"{wad}: wadkit misses {f}")
        for f in sorted(got - want, key=str):
            failures.append(f"{wad}: omgifol does not confirm {f}")
        print(f"{os.path.basename(wad)}: {len(got)} findings of what maps use, each confirmed")
        want, got = wall_expected(copy), wall_found(copy)
        for f in sorted(want - got, key=str):
            failures.append(f"{wad}: wadkit misses {f}")
        for f in sorted(got - want, key=str):
            failures.append(f"{wad}: omgifol does not confirm {f}")
        kinds = {k: sum(1 for f in got if f[1] == k) for k in sorted(WALLS)}
        print(f"{os.path.basename(wad)}: walls checked as vanilla: {kinds}, each confirmed")

    # The three faults in a freedm copy, at MAP01's first sidedef, sector and skilled thing.
    freedm = "/usr/share/games/doom/freedm.wad"
    if os.path.exists(freedm):
        copy = os.path.join(tmp, "faults.wad")
        data, entries = directory(freedm)
        data = bytearray(data)
        lumps = {}
        start = [e[2] for e in entries].index("MAP01")
        for i in range(start + 1, start + 11):
            offset, _, name = entries[i]
            lumps[name] = (i, offset)
        data[lumps["SIDEDEFS"][1] + 20:lumps["SIDEDEFS"][1] + 28] = b"NOSUCHTX"
        data[lumps["SECTORS"][1] + 4:lumps["SECTORS"][1] + 12] = b"NOFLAT\0\0"
        things = lumps["THINGS"][1]
        k = 0
        while True:
            t, flags = struct.unpack_from("<HH", data, things + 10 * k + 6)
            if t not in (1, 2, 3, 4, 11) and flags & 7:
                break
            k += 1
        struct.pack_into("<H", data, things + 10 * k + 6, 31999)
        with open(copy, "wb") as f:
            f.write(data)
        status, rows = wadkit_findings(copy)
        if status != 1:
            failures.append(f"faults: status {status}, not 1")
        want = {
            ("texture-missing", lumps["SIDEDEFS"][0], "sidedef 0's middle texture NOSUCHTX"),
            ("flat-missing", lumps["SECTORS"][0], "sector 0's floor NOFLAT"),
            ("thing-type-unknown", lumps["THINGS"][0], f"thing {k} has type 31999"),
        }
        for check, index, text in want:
            if not any(r[3] == check and r[1] == str(index) and text in r[5]
                       and "MAP01" in r[5] for r in rows):
                failures.append(f"faults: no {check} at #{index} saying {text!r}: {rows}")
        d = subprocess.run([DEUTEX, "-check", copy], capture_output=True, text=True)
        if "NOSUCHTX" not in d.stdout + d.stderr:
            failures.append("deutex -check does not name NOSUCHTX:\n" + d.stdout + d.stderr)
        print("freedm faults: found with map, lump, record and name; deutex agrees")

for f in failures:
    print(f)
sys.exit(1 if failures else 0)
