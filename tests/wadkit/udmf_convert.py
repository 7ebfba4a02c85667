"""Writes a WAD's map as UDMF: every thing, vertex, linedef, sidedef and sector of the binary
records as TEXTMAP text, the map's lumps replaced by the marker, TEXTMAP and ENDMAP (no
nodes). With --only, OUT.wad holds that map alone, and --binary keeps its records as they
are; --damage first sets numbers in a few records out of range, for the checks to find.
--reformat writes the same map otherwise: fields in reverse order and other letter case,
integers in hex, floats that are whole as integers, texture names in lower case, fields at
their default left out or added, comments; --change KIND:INDEX:FIELD=VALUE then sets one
field of one block (added when the block has none).
Usage: udmf_convert.py IN.wad MAP OUT.wad [--only] [--binary] [--damage] [--reformat]
                       [--change KIND:INDEX:FIELD=VALUE]..."""
import re
import struct
import sys

MAP_LUMPS = {"THINGS", "LINEDEFS", "SIDEDEFS", "VERTEXES", "SEGS", "SSECTORS", "NODES",
             "SECTORS", "REJECT", "BLOCKMAP"}
THING_BITS = [("skill1", 1), ("skill2", 1), ("skill3", 2), ("skill4", 4), ("skill5", 4),
              ("ambush", 8), ("friend", 128)]
LINE_BITS = [("blocking", 1), ("blockmonsters", 2), ("twosided", 4), ("dontpegtop", 8),
             ("dontpegbottom", 16), ("secret", 32), ("blocksound", 64), ("dontdraw", 128),
             ("mapped", 256), ("passuse", 512)]


def name(raw):
    text = raw.split(b"\0")[0].decode("latin-1")
    return '"' + text.replace("\\", "\\\\").replace('"', '\\"') + '"'


def flags(value, bits):
    return "".join(" %s = true;" % n for n, b in bits if value & b)


def textmap(lumps):
    out = ['// written by the test\nnamespace = "doom";\n']
    for x, y, angle, kind, f in struct.iter_unpack("<hhhHH", lumps["THINGS"]):
        out.append("thing { x = %d.0; y = %d.0; angle = %d; type = %d;%s%s }\n" % (
            x, y, angle, kind, flags(f, THING_BITS),
            "".join(" %s = true;" % n for n, b in [("single", 16), ("dm", 32), ("coop", 64)]
                    if not f & b)))
    for x, y in struct.iter_unpack("<hh", lumps["VERTEXES"]):
        out.append("vertex { x = %d.000; y = %de0; }\n" % (x, y))
    for v1, v2, f, special, tag, right, left in struct.iter_unpack("<HHHHHHH", lumps["LINEDEFS"]):
        out.append("linedef { v1 = %d; v2 = %d; special = %d; id = %d; sidefront = %d;%s%s }\n" % (
            v1, v2, special, tag, right, "" if left == 0xffff else " sideback = %d;" % left,
            flags(f, LINE_BITS)))
    for x, y, top, bottom, middle, sector in struct.iter_unpack("<hh8s8s8sH", lumps["SIDEDEFS"]):
        out.append("sidedef { offsetx = %d; offsety = %d; texturetop = %s; texturebottom = %s; "
                   "texturemiddle = %s; sector = %d; }\n" % (
                       x, y, name(top), name(bottom), name(middle), sector))
    for floor, ceiling, ftex, ctex, light, special, tag in struct.iter_unpack(
            "<hh8s8shHH", lumps["SECTORS"]):
        out.append("sector { heightfloor = %d; heightceiling = %d; texturefloor = %s; "
                   "textureceiling = %s; lightlevel = %d; special = %d; id = %d; }\n" % (
                       floor, ceiling, name(ftex), name(ctex), light, special, tag))
    return "".join(out).encode("latin-1")


# Fields at their default, which reformat leaves out.
DEFAULTS = {("thing", "angle", "0"), ("sector", "special", "0"), ("sector", "id", "0"),
            ("sidedef", "offsetx", "0"), ("sidedef", "offsety", "0")}


def blocks(text):
    """The blocks of text as written by textmap(): (kind, [[field, value], ...])."""
    out = []
    for line in text.decode("latin-1").splitlines():
        m = re.match(r"(\w+) \{ (.*) \}$", line)
        if m:
            fields = [f.split(" = ", 1) for f in m.group(2).rstrip(";").split("; ")]
            out.append((m.group(1), fields))
    return out


def reformat_value(value):
    if re.fullmatch(r"-?\d+", value):
        n = int(value)
        return "-0x%X" % -n if n < 0 else "0x%x" % n
    if re.fullmatch(r"-?\d+\.0+|-?\d+e0", value):
        return str(int(float(value)))
    if value.startswith('"'):
        return value.lower()
    return value


def reformat(text):
    out = ["/* the same map, written otherwise */\nNAMESPACE=\"DOOM\";\n"]
    for n, (kind, fields) in enumerate(blocks(text)):
        kept = [(f, v) for f, v in fields if (kind, f, v) not in DEFAULTS]
        if kind == "linedef":
            kept.append(("dontdraw", "false"))
            kept.append(("special", "0") if not any(f == "special" for f, _ in kept) else ("arg1", "0"))
        if kind == "sector" and n % 2 == 0:
            kept.append(("lightlevel", "160") if not any(f == "lightlevel" for f, _ in kept)
                        else ("comment", '"tagged %d"' % n))
        body = "".join("  %s =\t%s; // was %s\n" % (f.upper() if i % 2 else f.title(),
                                                      reformat_value(v), v)
                       for i, (f, v) in enumerate(reversed(kept)))
        out.append("%s\n{\n%s}\n" % (kind.upper(), body))
    return "".join(out).encode("latin-1")


def change(text, spec):
    where, value = spec.split("=", 1)
    kind, index, field = where.split(":")
    lines = text.decode("latin-1").split("\n")
    seen = -1
    for i, line in enumerate(lines):
        m = re.match(r"(\w+) \{ (.*) \}$", line)
        if not m or m.group(1) != kind:
            continue
        seen += 1
        if seen == int(index):
            fields = [f.split(" = ", 1) for f in m.group(2).rstrip(";").split("; ")]
            fields = [[f, value if f == field else v] for f, v in fields]
            if not any(f == field for f, _ in fields):
                fields.append([field, value])
            lines[i] = "%s { %s; }" % (kind, "; ".join("%s = %s" % (f, v) for f, v in fields))
            return "\n".join(lines).encode("latin-1")
    raise SystemExit("no %s %s" % (kind, index))


def main():
    source, marker, target = sys.argv[1:4]
    only = "--only" in sys.argv[4:]
    binary = "--binary" in sys.argv[4:]
    data = open(source, "rb").read()
    ident, count, offset = struct.unpack_from("<4sII", data)
    entries = []
    for i in range(count):
        start, size, raw = struct.unpack_from("<II8s", data, offset + 16 * i)
        entries.append((raw.split(b"\0")[0].decode("latin-1"), data[start:start + size]))
    at = next(i for i, (n, _) in enumerate(entries) if n == marker)
    end = at + 1
    while end < len(entries) and entries[end][0] in MAP_LUMPS:
        end += 1
    if "--damage" in sys.argv[4:]:
        for lump, record, size, offset, value in [("LINEDEFS", 5, 14, 0, 60000),
                                                  ("LINEDEFS", 7, 14, 12, 60001),
                                                  ("SIDEDEFS", 3, 30, 28, 9999)]:
            i = next(k for k in range(at + 1, end) if entries[k][0] == lump)
            b = bytearray(entries[i][1])
            struct.pack_into("<H", b, record * size + offset, value)
            entries[i] = (lump, bytes(b))
    lumps = dict(entries[at + 1:end])
    if not binary:
        text = textmap(lumps)
        args = sys.argv[4:]
        for i, a in enumerate(args):
            if a == "--change":
                text = change(text, args[i + 1])
        if "--reformat" in args:
            text = reformat(text)
        entries[at + 1:end] = [("TEXTMAP", text), ("ENDMAP", b"")]
        end = at + 3
    if only:
        entries = entries[at:end]
    body = bytearray()
    directory = bytearray()
    for n, b in entries:
        directory += struct.pack("<II8s", 12 + len(body), len(b), n.encode("latin-1"))
        body += b
    with open(target, "wb") as f:
        f.write(struct.pack("<4sII", ident, len(entries), 12 + len(body)) + body + directory)


main()
