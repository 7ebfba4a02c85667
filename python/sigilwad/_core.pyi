from typing import Optional

class WadError(OSError):
    path: str
    reason: str

class Damage:
    index: Optional[int]
    name: str
    reason: str
    kind: Optional[str]

class Entry:
    index: int
    raw_name: bytes
    name: str
    offset: int
    size: int
    kind: str
    namespace: Optional[str]
    map: Optional[str]
    note: str
    damage: str

class MapInfo:
    name: str
    marker: int
    format: str
    lumps: list[int]
    def find(self, name: str) -> Optional[int]: ...

class Picture:
    width: int
    height: int
    left_offset: int
    top_offset: int
    pixels: bytes
    mask: bytes
    problems: list[str]

class Texture:
    name: str
    width: int
    height: int
    lump: str
    patches: list[tuple[Optional[str], int, int, int]]

class Finding:
    file: str
    index: Optional[int]
    lump: Optional[str]
    check: str
    severity: str
    message: str

class Note:
    index: Optional[int]
    lump: str
    message: str

class CheckResult:
    findings: list[Finding]
    notes: list[Note]
    failure: str

class Difference:
    change: str
    name: str
    map: Optional[str]
    index_a: Optional[int]
    index_b: Optional[int]

class DiffResult:
    differences: list[Difference]
    damage_a: list[Damage]
    damage_b: list[Damage]
    pairs_left: int
    budget: int

class Wad:
    path: str
    identification: str
    file_size: int
    claimed_entries: int
    directory_offset: int
    entries: list[Entry]
    damage: list[Damage]
    maps: list[MapInfo]
    def find(self, name: str) -> Optional[int]: ...
    def find_all(self, key: str) -> list[int]: ...
    def lump(self, index: int) -> bytes: ...
    def record_fields(self, index: int) -> list[tuple[str, int, int, str]]: ...
    def records(self, index: int) -> list[tuple]: ...
    def picture(self, index: int) -> Picture: ...
    def flat(self, index: int) -> Picture: ...
    def all_pictures(self) -> list[tuple[int, Picture]]: ...
    def all_flats(self) -> list[tuple[int, Picture]]: ...
    def palettes(self) -> bytes: ...
    def textures(self) -> tuple[list[Texture], list[str]]: ...
    def compose_texture(self, name: str) -> tuple[Picture, list[str]]: ...
    def check(self) -> CheckResult: ...

def open_path(path: str) -> Wad: ...
def open_bytes(data: bytes, name: str) -> Wad: ...
def diff(a: Wad, b: Wad) -> DiffResult: ...
def run_command(args: list[bytes]) -> tuple[int, str, str]: ...
