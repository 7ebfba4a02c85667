"""Archives for wadkit's tests, made and read with Python's zipfile, apart from wadkit.

    archive_tool.py pk3 WAD OUT       freedoom-style PK3 of a WAD's lumps, maps (binary or
                                      TEXTMAP to ENDMAP) as maps/*.wad
    archive_tool.py extract ZIP DIR   zipfile's extraction, every CRC checked
    archive_tool.py hostile DIR       one hostile archive per case, named after it
    archive_tool.py same WAD PK3|DIR  whether a PK3 (every CRC checked) or its extraction holds
                                      the WAD's lumps, byte for byte, in their namespaces
"""
import collections
import os
import struct
import sys
import zipfile
import zlib

MAP_LUMPS = {b"THINGS", b"LINEDEFS", b"SIDEDEFS", b"VERTEXES", b"SEGS", b"SSECTORS",
             b"NODES", b"SECTORS", b"REJECT", b"BLOCKMAP", b"BEHAVIOR"}
ROOT = {b"PLAYPAL", b"COLORMAP", b"ENDOOM", b"GENMIDI", b"DMXGUS", b"DMXGUSC", b"TEXTURE1",
        b"TEXTURE2", b"PNAMES"}


def read_wad(path):
    with open(path, "rb") as f:
        return read_wad_bytes(f.read())


def read_wad_bytes(data):
    count, at = struct.unpack_from("<ii", data, 4)
    lumps = []
    for i in range(count):
        offset, size, name = struct.unpack_from("<ii8s", data, at + 16 * i)
        lumps.append((name.rstrip(b"\0"), data[offset:offset + size]))
    return lumps


def wad_bytes(lumps):
    body = b"".join(d for _, d in lumps)
    out = bytearray(b"PWAD" + struct.pack("<ii", len(lumps), 12 + len(body)) + body)
    offset = 12
    for name, data in lumps:
        out += struct.pack("<ii8s", offset, len(data), name)
        offset += len(data)
    return bytes(out)


def file_name(name):
    return name.decode("latin-1").replace("\\", "^").lower() + ".lmp"


def map_end(lumps, i):
    """The index past the map whose marker is lumps[i] (its records, or TEXTMAP to ENDMAP),
    or None when lumps[i] is no map's marker."""
    if i + 1 >= len(lumps) or lumps[i + 1][0] not in (b"THINGS", b"TEXTMAP"):
        return None
    j = i + 1
    if lumps[j][0] == b"TEXTMAP":
        while j < len(lumps) and lumps[j][0] != b"ENDMAP":
            j += 1
        j += 1
    while j < len(lumps) and lumps[j][0] in MAP_LUMPS:
        j += 1
    return j


def make_pk3(wad, out):
    lumps = read_wad(wad)
    folder = None
    files = []
    i = 0
    while i < len(lumps):
        name, data = lumps[i]
        if name.endswith(b"_START") and name[:-6] in (b"S", b"SS", b"P", b"PP", b"P1", b"P2", b"P3", b"F", b"FF", b"F1", b"F2", b"F3"):
            folder = {b"S": "sprites", b"P": "patches", b"F": "flats"}[name[:1]]
            i += 1
            continue
        if name.endswith(b"_END") and name[:-4] in (b"S", b"SS", b"P", b"PP", b"P1", b"P2", b"P3", b"F", b"FF", b"F1", b"F2", b"F3"):
            if name[:-4] in (b"S", b"SS", b"P", b"PP", b"F", b"FF"):
                folder = None
            i += 1
            continue
        j = map_end(lumps, i)
        if j is not None:
            files.append(("maps/" + name.decode() + ".wad", wad_bytes(lumps[i:j])))
            i = j
            continue
        if folder is not None:
            where = folder + "/"
        elif name in ROOT or name.startswith(b"DEMO"):
            where = ""
        elif name.startswith(b"D_"):
            where = "music/"
        elif name.startswith(b"DS") or name.startswith(b"DP"):
            where = "sounds/"
        else:
            where = "graphics/"
        files.append((where + file_name(name), data))
        i += 1
    with zipfile.ZipFile(out, "w", zipfile.ZIP_DEFLATED) as z:
        for path, data in files:
            z.writestr(path, data)


def extract(archive, folder):
    with zipfile.ZipFile(archive) as z:
        if z.testzip() is not None:
            sys.exit("bad CRC: " + z.testzip())
        z.extractall(folder)


def lump_name(file):
    return file.split(".")[0].replace("^", "\\").upper().encode("latin-1")


def wad_contents(lumps):
    """(namespace, name, bytes) of each lump outside markers; a map's lumps as one item."""
    out = collections.Counter()
    space = ""
    i = 0
    while i < len(lumps):
        name, data = lumps[i]
        stem = name[:-6] if name.endswith(b"_START") else name[:-4] if name.endswith(b"_END") else None
        if stem in (b"S", b"SS", b"P", b"PP", b"P1", b"P2", b"P3", b"F", b"FF", b"F1", b"F2", b"F3"):
            if name.endswith(b"_START"):
                space = {b"S": "sprites", b"P": "patches", b"F": "flats"}[stem[:1]]
            elif len(stem) == 1 or stem[1:] == stem[:1]:
                space = ""
            i += 1
            continue
        j = map_end(lumps, i)
        if j is not None:
            out[("maps", name, tuple(lumps[i:j]))] += 1
            i = j
            continue
        out[(space, name, data)] += 1
        i += 1
    return out


def same(wad, source):
    files = {}
    if os.path.isdir(source):
        for root, _, names in os.walk(source):
            for n in names:
                with open(os.path.join(root, n), "rb") as f:
                    files[os.path.relpath(os.path.join(root, n), source)] = f.read()
    else:
        with zipfile.ZipFile(source) as z:
            if z.testzip() is not None:
                sys.exit("bad CRC: " + z.testzip())
            for info in z.infolist():
                data = z.read(info)
                # testzip passes an entry that states no CRC at all
                if zlib.crc32(data) != info.CRC:
                    sys.exit("CRC of %s is %08x, stated %08x" % (info.filename, zlib.crc32(data), info.CRC))
                files[info.filename] = data
    got = collections.Counter()
    for path, data in files.items():
        folder, _, file = path.rpartition("/")
        if folder == "maps" and file.endswith(".wad"):
            got[("maps", lump_name(file), tuple(read_wad_bytes(data)))] += 1
        else:
            got[(folder if folder in ("sprites", "patches", "flats") else "", lump_name(file), data)] += 1
    want = wad_contents(read_wad(wad))
    if got != want:
        sys.exit("missing %s; extra %s" % ([k[:2] for k in (want - got)][:5], [k[:2] for k in (got - want)][:5]))


def entry(z, name, data, **fields):
    info = zipfile.ZipInfo(name)
    info.compress_type = zipfile.ZIP_DEFLATED
    for k, v in fields.items():
        setattr(info, k, v)
    z.writestr(info, data)


def patched(path, find, replace):
    with open(path, "rb") as f:
        data = f.read()
    assert data.count(find) >= 1
    with open(path, "wb") as f:
        f.write(data.replace(find, replace))


def hostile(folder):
    def make(case, *entries):
        path = os.path.join(folder, case + ".zip")
        with zipfile.ZipFile(path, "w") as z:
            entry(z, "good.lmp", b"kept")
            for name, data, fields in entries:
                entry(z, name, data, **fields)
        return path

    make("dotdot", ("../escaped.lmp", b"x", {}))
    make("dotdot_inside", ("a/../../escaped.lmp", b"x", {}))
    make("absolute", ("/tmp/escaped.lmp", b"x", {}))
    # zipfile turns a backslash into a slash on writing: the stored byte is patched in.
    p = make("backslash", ("a_b/escaped.lmp", b"x", {}))
    patched(p, b"a_b/escaped", b"a\\b/escaped")
    p = make("nul", ("a_b.lmp", b"x", {}))
    patched(p, b"a_b.lmp", b"a\0b.lmp")
    make("long_name", ("n" * 300 + ".lmp", b"x", {}))
    make("same_file", ("twice.lmp", b"one", {}), ("twice.lmp", b"two", {}))
    make("symlink", ("link.lmp", b"/etc/passwd",
                     {"create_system": 3, "external_attr": (0o120777 << 16)}))
    # An entry that claims 2 GiB: its stored sizes are patched past what zipfile wrote.
    p = make("claims_too_much", ("big.lmp", b"y" * 1000, {}))
    with open(p, "rb") as f:
        data = bytearray(f.read())
    cd = data.rfind(b"PK\x01\x02")
    struct.pack_into("<I", data, cd + 24, 2 << 30)
    with open(p, "wb") as f:
        f.write(data)
    # A stream that inflates to more than the size its entry states.
    p = make("expands_past", ("grows.lmp", b"z" * 100000, {}))
    with open(p, "rb") as f:
        data = bytearray(f.read())
    for sig, at in ((b"PK\x03\x04", 22), (b"PK\x01\x02", 24)):
        pos = data.rfind(sig)
        struct.pack_into("<I", data, pos + at, 1000)
    with open(p, "wb") as f:
        f.write(data)
    # Overlapping entries: one deflated stream of 64 MiB of zeros, named by 64 central
    # directory entries, so 4 GiB from an archive of a few hundred KiB.
    stream = zlib.compressobj(9, zlib.DEFLATED, -15)
    chunk = bytes(1 << 20)
    packed = b"".join(stream.compress(chunk) for _ in range(64)) + stream.flush()
    size = 64 << 20
    crc = 0
    for _ in range(64):
        crc = zlib.crc32(chunk, crc)
    name = b"bomb.lmp"
    local = struct.pack("<IHHHHHIIIHH", 0x04034b50, 20, 0, 8, 0, 0, crc, len(packed), size,
                        len(name), 0) + name
    body = local + packed
    central = b""
    for k in range(64):
        n = b"bomb%02d.lmp" % k
        central += struct.pack("<IHHHHHHIIIHHHHHII", 0x02014b50, 20, 20, 0, 8, 0, 0, crc,
                               len(packed), size, len(n), 0, 0, 0, 0, 0, 0) + n
    end = struct.pack("<IHHHHIIH", 0x06054b50, 0, 0, 64, 64, len(central), len(body), 0)
    with open(os.path.join(folder, "overlap_bomb.zip"), "wb") as f:
        f.write(body + central + end)
    # A CRC that does not match the bytes.
    p = make("crc", ("wrong.lmp", b"w" * 5000, {}))
    with open(p, "rb") as f:
        data = bytearray(f.read())
    real = struct.pack("<I", zlib.crc32(b"w" * 5000))
    data = data.replace(real, struct.pack("<I", zlib.crc32(b"w" * 5000) ^ 1))
    with open(p, "wb") as f:
        f.write(data)
    # Among many entries, which every core reads at once, one CRC wrong and one stream that
    # inflates past its stated size; a third entry too large to be read whole streams.
    many = [("lump%03d.lmp" % k, b"%05d" % k * (40 + k), {}) for k in range(400)]
    many.append(("huge.lmp", bytes(17 << 20), {}))
    p = make("many", *many)
    with open(p, "rb") as f:
        data = bytearray(f.read())
    real = struct.pack("<I", zlib.crc32(many[150][1]))
    assert data.count(real) == 2
    data = data.replace(real, struct.pack("<I", zlib.crc32(many[150][1]) ^ 1))
    # The stated size of lump077.lmp, in its central directory entry, cut by one.
    name = b"lump077.lmp"
    pos = data.find(b"PK\x01\x02")
    while data[pos + 46:pos + 46 + len(name)] != name:
        pos = data.find(b"PK\x01\x02", pos + 1)
    struct.pack_into("<I", data, pos + 24, struct.unpack_from("<I", data, pos + 24)[0] - 1)
    with open(p, "wb") as f:
        f.write(data)
    # A central directory cut short: the end record kept, half the directory gone.
    p = make("truncated_directory", ("more.lmp", b"m" * 100, {}))
    with open(p, "rb") as f:
        data = f.read()
    cd = data.find(b"PK\x01\x02")
    end = data.rfind(b"PK\x05\x06")
    with open(p, "wb") as f:
        f.write(data[:cd + (end - cd) // 2] + data[end:])


if __name__ == "__main__":
    {"pk3": make_pk3, "extract": extract, "hostile": hostile, "same": same}[sys.argv[1]](*sys.argv[2:])
