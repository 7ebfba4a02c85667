"""Read, check and write DOOM WAD files with the same C++ core as the wadkit program.

    import sigilwad
    wad = sigilwad.open("/usr/share/games/doom/freedoom2.wad")
    for e in wad.entries:
        print(e.index, e.name, e.size, e.kind, e.namespace, e.map)
    things = wad.map("MAP01").array("THINGS")   # a NumPy structured array
    image = wad.picture("TITLEPIC").image()     # a PIL image

NumPy and PIL are imported only when an array or an image is asked for.
"""

import os as _os

from . import _core
from ._core import Damage, Difference, Entry, Finding, Note, WadError

__all__ = [
    "Damage", "Difference", "Entry", "Finding", "Map", "Note", "Picture", "Texture", "Wad",
    "WadError", "build", "check", "compact", "diff", "edit", "merge", "open",
]


def _numpy():
    import numpy
    return numpy


_dtype_codes = {"signed": "<i", "unsigned": "<u", "name": "S"}


class Picture:
    """A picture, flat or texture: palette indexes with a mask of the pixels it covers."""

    __slots__ = ("_p", "name", "index", "_wad")

    def __init__(self, core, name=None, index=None, wad=None):
        self._p = core
        self.name = name
        self.index = index
        self._wad = wad

    width = property(lambda self: self._p.width)
    height = property(lambda self: self._p.height)
    left_offset = property(lambda self: self._p.left_offset)
    top_offset = property(lambda self: self._p.top_offset)
    pixels = property(lambda self: self._p.pixels, doc="width * height indexes, row by row")
    mask_bytes = property(lambda self: self._p.mask, doc="width * height bytes, 1 where covered")
    problems = property(lambda self: self._p.problems, doc="What is wrong; empty when whole")

    def indexes(self):
        """The palette indexes as a (height, width) uint8 array over the picture's bytes."""
        return _numpy().frombuffer(self._p.pixels, dtype="u1").reshape(self.height, self.width)

    def mask(self):
        """A (height, width) bool array, True where the picture covers the pixel."""
        np = _numpy()
        return np.frombuffer(self._p.mask, dtype="u1").reshape(self.height, self.width) != 0

    def rgba(self, palette):
        """A (height, width, 4) uint8 array through palette (a (256, 3) array), alpha 0 where
        the picture is not covered."""
        np = _numpy()
        out = np.zeros((self.height, self.width, 4), dtype="u1")
        out[..., :3] = np.asarray(palette, dtype="u1")[self.indexes()]
        out[..., 3] = self.mask() * 255
        return out

    def image(self, palette=None):
        """A PIL RGBA image through palette ((256, 3) values; by default the first of the
        WAD's PLAYPAL), transparent where the picture is not covered."""
        from PIL import Image
        if palette is None:
            if self._wad is None:
                raise ValueError("a picture of no WAD needs a palette")
            palette = self._wad.palettes()[0]
        return Image.fromarray(self.rgba(palette), "RGBA")

    def __repr__(self):
        return f"<Picture {self.name} {self.width}x{self.height}>"


class Map:
    """One map of a WAD: its marker, format and lumps, with their records."""

    __slots__ = ("_wad", "_m")

    def __init__(self, wad, core):
        self._wad = wad
        self._m = core

    name = property(lambda self: self._m.name)
    marker = property(lambda self: self._m.marker, doc="The marker's directory index")
    format = property(lambda self: self._m.format, doc="'doom', 'hexen' or 'udmf'")
    lumps = property(lambda self: [self._wad.entries[i] for i in self._m.lumps])

    def _index(self, lump):
        i = self._m.find(_key(lump))
        if i is None:
            raise KeyError(f"{self.name} has no {lump}")
        return i

    def records(self, lump):
        """The records of the map's lump (THINGS, LINEDEFS, ...) as named tuples."""
        return self._wad.records(self._index(lump))

    def array(self, lump):
        """The same records as a NumPy structured array over the lump's bytes."""
        return self._wad.array(self._index(lump))

    def __repr__(self):
        return f"<Map {self.name} {self.format}>"


class Texture:
    """One entry of TEXTURE1 or TEXTURE2."""

    __slots__ = ("_wad", "_t")

    def __init__(self, wad, core):
        self._wad = wad
        self._t = core

    name = property(lambda self: self._t.name)
    width = property(lambda self: self._t.width)
    height = property(lambda self: self._t.height)
    lump = property(lambda self: self._t.lump, doc="TEXTURE1 or TEXTURE2")
    patches = property(lambda self: self._t.patches, doc="(name, x, y, pnames_index) each")

    def picture(self):
        """The texture drawn from its patches; its problems say what could not be drawn."""
        pic, problems = self._wad._w.compose_texture(_key(self._t.name))
        p = Picture(pic, self._t.name, None, self._wad)
        return p if not problems else _TexturePicture(p, problems)

    def __repr__(self):
        return f"<Texture {self.name} {self.width}x{self.height}>"


class _TexturePicture(Picture):
    __slots__ = ("_problems",)

    def __init__(self, p, problems):
        super().__init__(p._p, p.name, None, p._wad)
        self._problems = problems

    problems = property(lambda self: list(self._p.problems) + self._problems)


def _key(name):
    """A name's bytes: names are read a character per byte."""
    return name if isinstance(name, bytes) else name.encode("latin-1")


_record_types = {}


def _record_type(kind, fields):
    key = (kind, tuple(f[0] for f in fields))
    t = _record_types.get(key)
    if t is None:
        import collections
        t = collections.namedtuple(kind.capitalize().replace("-", "_"), key[1])
        _record_types[key] = t
    return t


class Wad:
    """An open WAD. Its directory is read once on opening; lumps are read when asked for."""

    def __init__(self, core):
        self._w = core
        self._entries = None
        self._names = None

    path = property(lambda self: self._w.path)
    identification = property(lambda self: self._w.identification, doc="'IWAD' or 'PWAD'")
    file_size = property(lambda self: self._w.file_size)
    damage = property(lambda self: self._w.damage, doc="The damage found on opening")

    @property
    def entries(self):
        """Every directory entry, in order."""
        if self._entries is None:
            self._entries = self._w.entries
        return self._entries

    def __len__(self):
        return len(self.entries)

    def __iter__(self):
        return iter(self.entries)

    def index(self, key):
        """The directory index of key: an index, an Entry, or a name (the last of it, as the
        game finds it; MAP01/THINGS names a map's lump)."""
        if isinstance(key, int):
            return key
        if isinstance(key, Entry):
            return key.index
        raw = _key(key)
        i = self._w.find(raw) if b"/" not in raw else None
        if i is None:
            found = self._w.find_all(raw)
            if not found:
                raise KeyError(key)
            i = found[-1]
        return i

    def entry(self, key):
        return self.entries[self.index(key)]

    def lump(self, key):
        """The lump's bytes (those that lie inside the file), read by themselves."""
        return self._w.lump(self.index(key))

    @property
    def maps(self):
        """Every map, in directory order."""
        return [Map(self, m) for m in self._w.maps]

    def map(self, name):
        for m in self._w.maps:
            if m.name.upper() == name.upper():
                return Map(self, m)
        raise KeyError(name)

    def records(self, key):
        """A map lump's whole records as named tuples of its fields."""
        i = self.index(key)
        fields = self._w.record_fields(i)
        if not fields:
            raise ValueError(f"entry {i} holds no records of a fixed size")
        t = _record_type(self.entries[i].kind, fields)
        return [t._make(r) for r in self._w.records(i)]

    def dtype(self, key):
        """The NumPy dtype of a map lump's records, field for field as stored."""
        fields = self._w.record_fields(self.index(key))
        if not fields:
            raise ValueError(f"{key} holds no records of a fixed size")
        return _numpy().dtype([(n, _dtype_codes[t] + str(w)) for n, _, w, t in fields])

    def array(self, key):
        """A map lump's whole records as a NumPy structured array: a view of the lump's bytes,
        no copy, read-only."""
        i = self.index(key)
        dt = self.dtype(i)
        data = self._w.lump(i)
        return _numpy().frombuffer(data, dtype=dt, count=len(data) // dt.itemsize)

    def picture(self, key):
        """The picture lump decoded (a damaged one as far as it goes, with its problems)."""
        i = self.index(key)
        return Picture(self._w.picture(i), self.entries[i].name, i, self)

    def flat(self, key):
        i = self.index(key)
        return Picture(self._w.flat(i), self.entries[i].name, i, self)

    def pictures(self):
        """Every lump of kind 'picture', decoded in one pass without the interpreter."""
        e = self.entries
        return [Picture(p, e[i].name, i, self) for i, p in self._w.all_pictures()]

    def flats(self):
        e = self.entries
        return [Picture(p, e[i].name, i, self) for i, p in self._w.all_flats()]

    def palette_bytes(self):
        """PLAYPAL's whole palettes as stored, 768 bytes each (empty without PLAYPAL)."""
        return self._w.palettes()

    def palettes(self):
        """PLAYPAL's palettes as an (n, 256, 3) uint8 array."""
        return _numpy().frombuffer(self._w.palettes(), dtype="u1").reshape(-1, 256, 3)

    def textures(self):
        """TEXTURE1's textures, then TEXTURE2's."""
        return [Texture(self, t) for t in self._w.textures()[0]]

    def texture_damage(self):
        """What is wrong with PNAMES, TEXTURE1 and TEXTURE2, one line each."""
        return self._w.textures()[1]

    def check(self):
        """Every finding of `wadkit check` on this WAD."""
        return self._w.check().findings

    def check_result(self):
        """Findings, notes and the failure to read, if any."""
        return self._w.check()

    def __repr__(self):
        return f"<Wad {self.path!r} {self.identification} {len(self)} entries>"


def open(source, name=None):
    """Opens a WAD: a path, bytes (or any buffer) or a binary file object. A file that is no
    WAD or cannot be read raises WadError with wadkit's reason; a damaged one opens as far as
    it can be read, its damage in .damage."""
    if isinstance(source, (str, _os.PathLike)):
        return Wad(_core.open_path(_os.fsencode(source)))
    if isinstance(source, (bytes, bytearray, memoryview)):
        return Wad(_core.open_bytes(source, name or "<bytes>"))
    data = source.read()
    return Wad(_core.open_bytes(data, name or getattr(source, "name", "<file>")))


def _core_wad(w):
    return w._w if isinstance(w, Wad) else open(w)._w


def diff(a, b):
    """The lumps that differ between two WADs (paths or Wads), as `wadkit diff` lists them."""
    return _core.diff(_core_wad(a), _core_wad(b))


def check(path):
    """The findings of `wadkit check PATH`."""
    return open(path).check()


def _run(args):
    return _invoke(args)[0]


def _invoke(args):
    status, lines, printed = _core.run_command([_os.fsencode(a) for a in args])
    if status != 0:
        first = lines.splitlines()[0] if lines else f"{args[0]} failed"
        path, _, reason = first.partition(": ")
        e = WadError(lines.rstrip("\n"))
        e.path, e.reason, e.status = path, reason, status
        raise e
    return lines.splitlines(), printed


def build(directory, output, iwad=False, pwad=False):
    """`wadkit build DIR -o OUT`: the WAD that the folder's manifest describes, written
    atomically. Returns the notes wadkit prints; raises WadError as wadkit fails."""
    args = ["build", directory, "-o", output]
    if iwad:
        args.append("--iwad")
    if pwad:
        args.append("--pwad")
    return _run(args)


def edit(wad, operations, output=None, in_place=False):
    """`wadkit edit`: operations in order, each a tuple ("add", NAME, FILE[, "after"|"before",
    ANCHOR]), ("replace", NAME, FILE), ("remove", NAME) or ("rename", OLD, NEW)."""
    args = ["edit", wad]
    if output is not None:
        args += ["-o", output]
    if in_place:
        args.append("--in-place")
    for op in operations:
        kind = op[0]
        if kind == "remove":
            args += ["--remove", op[1]]
        else:
            args += [f"--{kind}", f"{op[1]}={_os.fsdecode(op[2])}"]
        if len(op) == 5:
            args += [f"--{op[3]}", op[4]]
    return _run(args)


def merge(base, pwads, output):
    """`wadkit merge BASE PWAD... -o OUT`."""
    return _run(["merge", base, *pwads, "-o", output])


def compact(wad, output=None, in_place=False, verify=True):
    """`wadkit compact WAD -o OUT` (or `--in-place`): a copy of the WAD with what the game reads
    stored once, written atomically; with verify, written only when an engine would read the
    same game from it. Returns the bytes saved per technique, a dict in wadkit's order."""
    args = ["compact", wad, "--format", "json"]
    if output is not None:
        args += ["-o", output]
    if in_place:
        args.append("--in-place")
    if verify:
        args.append("--verify")
    import json

    rows = json.loads(_invoke(args)[1])["savings"]
    return {r["technique"]: r["saved"] for r in rows if r["technique"] != "total"}
