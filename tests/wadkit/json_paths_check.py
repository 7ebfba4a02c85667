# Every JSON output of wadkit that names a file, on copies of a real WAD with a UTF-8 name and
# with a name that is not UTF-8: the output decodes as UTF-8, the name is its text (the second
# with U+FFFD for each bad part), and the second's exact bytes are in KEY_bytes.
# usage: json_paths_check.py WADKIT WAD
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile

wadkit, source = sys.argv[1], sys.argv[2]
failures = []


def fail(what):
    failures.append(what)
    print("FAIL:", what)


def commands_with_format():
    top = subprocess.run([wadkit, "--help"], capture_output=True, text=True, check=True).stdout
    names = re.findall(r"^  (\w+)  ", top.split("Subcommands:", 1)[1], re.M)
    found = set()
    for name in names:
        sub = subprocess.run([wadkit, name, "--help"], capture_output=True, text=True).stdout
        if "--format" in sub:
            found.add(name)
    return found


# Each command's JSON run on a WAD (and its damaged copy, so that check has findings), and
# the keys of the document that name the files, with where each is.
def runs(wad, cut):
    return {
        "list": (["list", wad], [("file", wad)], None),
        "maps": (["maps", wad], [("file", wad)], None),
        "textures": (["textures", wad], [("file", wad)], None),
        "records": (["records", wad, "E1M1", "THINGS"], [("file", wad)], None),
        "diff": (["diff", wad, cut], [("a", wad), ("b", cut)], None),
        "check": (["check", cut], [], ("findings", "file", cut)),
        "compact": (["compact", wad, "-o", wad + b".small"],
                    [("input", wad), ("output", wad + b".small")], None),
        "usage": (["usage", wad], [("file", wad)], None),
        "prune": (["prune", wad, "--dry-run"], [("file", wad)], None),
    }


def expect_path(where, holder, key, raw):
    text = raw.decode("utf-8", "replace")
    if holder.get(key) != text:
        fail(f"{where}: {key} is {holder.get(key)!r}, not {text!r}")
    try:
        raw.decode("utf-8")
        if key + "_bytes" in holder:
            fail(f"{where}: {key}_bytes given for a UTF-8 name")
    except UnicodeDecodeError:
        got = holder.get(key + "_bytes")
        if got is None or bytes.fromhex(got) != raw:
            fail(f"{where}: {key}_bytes is {got!r}, not the bytes {raw.hex()}")


with tempfile.TemporaryDirectory() as tmp:
    names = ["Ünïcødé.wad".encode("utf-8"), b"bad\xffname\xc3.wad"]
    covered = set()
    for raw in names:
        wad = os.path.join(os.fsencode(tmp), raw)
        cut = wad + b".cut"
        shutil.copyfile(source, wad)
        with open(source, "rb") as f, open(cut, "wb") as out:
            out.write(f.read()[:-1])
        for command, (args, fields, table) in runs(raw, raw + b".cut").items():
            covered.add(command)
            where = f"{command} on {raw!r}"
            r = subprocess.run([os.fsencode(wadkit)] + args[:1] + [b"--format", b"json"] +
                               [a if isinstance(a, bytes) else a.encode() for a in args[1:]],
                               cwd=tmp, capture_output=True)
            try:
                doc = json.loads(r.stdout.decode("utf-8"))
            except (UnicodeDecodeError, ValueError) as e:
                fail(f"{where}: not UTF-8 JSON ({e}); stderr {r.stderr!r}")
                continue
            for key, path in fields:
                expect_path(where, doc, key, path)
            if table:
                rows = doc.get(table[0], [])
                if not rows:
                    fail(f"{where}: no {table[0]} to carry the name")
                for row in rows:
                    expect_path(where, row, table[1], table[2])
    missing = commands_with_format() - covered
    if missing:
        fail(f"commands with --format not checked here: {sorted(missing)}")

print(f"{len(covered)} commands checked, {len(failures)} failures")
sys.exit(1 if failures else 0)
