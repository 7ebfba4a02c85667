#!/usr/bin/python3
"""Opens the report of freedoom1.wad and the diff page of freedoom1.wad against a
sigilfix-patched copy in headless Chromium, and checks what a reader would see: every image
decodes, E1M1's drawing has a line per linedef, the diff page shows the eleven pairs and the
textures that use a changed patch, and the console stays free of errors. Screenshots of each
page are kept in the artefact folder. Exits 77 (skipped) when the browser is not installed."""

import argparse
import os
import shutil
import struct
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from browser import console_errors, directory, need_browser, run, start_browser  # noqa: E402

FREEDOOM1 = "/usr/share/games/doom/freedoom1.wad"


def lump(data, entries, name, after=0):
    for i in range(after, len(entries)):
        n, offset, size = entries[i]
        if n == name:
            return data[offset:offset + size]
    return None


def map_counts(data, name):
    entries = directory(data)
    marker = [i for i, e in enumerate(entries) if e[0] == name][0]
    linedefs = lump(data, entries, "LINEDEFS", marker)
    things = lump(data, entries, "THINGS", marker)
    return len(linedefs) // 14, len(things) // 10


def changed_lumps(a, b):
    da, db = directory(a), directory(b)
    changed = []
    for (name, oa, sa), (_, ob, sb) in zip(da, db):
        if a[oa:oa + sa] != b[ob:ob + sb]:
            changed.append(name)
    return changed


def textures_using(data, patches):
    entries = directory(data)
    pnames = lump(data, entries, "PNAMES")
    (n,) = struct.unpack_from("<i", pnames, 0)
    names = [pnames[4 + 8 * i:12 + 8 * i].split(b"\0")[0].decode("latin-1").upper()
             for i in range(n)]
    using = set()
    for table in ("TEXTURE1", "TEXTURE2"):
        t = lump(data, entries, table)
        if t is None:
            continue
        (count,) = struct.unpack_from("<i", t, 0)
        for k in range(count):
            (at,) = struct.unpack_from("<i", t, 4 + 4 * k)
            tname = t[at:at + 8].split(b"\0")[0].decode("latin-1")
            (pcount,) = struct.unpack_from("<h", t, at + 20)
            for p in range(pcount):
                (patch,) = struct.unpack_from("<h", t, at + 22 + 10 * p + 4)
                if 0 <= patch < len(names) and names[patch] in patches:
                    using.add(tname)
    return using


class Page:
    def __init__(self, driver, failures):
        self.driver = driver
        self.failures = failures

    def check(self, condition, message):
        if not condition:
            self.failures.append(message)
            print("FAIL:", message)

    def open(self, path, shot, artefacts):
        d = self.driver
        d.get("file://" + path)
        # Lazy images load as they scroll into view; make them all load now.
        d.execute_script(
            "for (const i of document.images) { i.loading = 'eager'; }")
        deadline = time.time() + 120
        while time.time() < deadline:
            if d.execute_script(
                    "return Array.from(document.images).every(i => i.complete);"):
                break
            time.sleep(0.2)
        broken = d.execute_script(
            "return Array.from(document.images)"
            ".filter(i => !(i.complete && i.naturalWidth > 0)).map(i => i.src);")
        count = d.execute_script("return document.images.length;")
        print(f"{os.path.basename(shot)}: {count} images, {len(broken)} not decoded")
        self.check(not broken, f"{path}: images that do not decode: {broken[:10]}")
        d.execute_script("window.scrollTo(0, 0);")
        d.save_screenshot(os.path.join(artefacts, shot))
        errors = console_errors(d)
        self.check(not errors, f"{path}: console errors: {errors[:5]}")
        return count

    def script(self, js):
        return self.driver.execute_script(js)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--wadkit", required=True)
    ap.add_argument("--sigilfix", required=True)
    ap.add_argument("--artefacts", required=True)
    args = ap.parse_args()
    args.wadkit, args.sigilfix = os.path.abspath(args.wadkit), os.path.abspath(args.sigilfix)

    need_browser(FREEDOOM1)

    os.makedirs(args.artefacts, exist_ok=True)
    work = tempfile.mkdtemp(prefix="report-browser-")
    failures = []
    driver = None
    try:
        wad = os.path.join(work, "freedoom1.wad")
        shutil.copyfile(FREEDOOM1, wad)
        patched_dir = os.path.join(work, "patched")
        os.mkdir(patched_dir)
        patched = os.path.join(patched_dir, "doom.wad")
        shutil.copyfile(FREEDOOM1, patched)
        run([args.sigilfix], cwd=patched_dir)

        report = os.path.join(work, "report")
        run([args.wadkit, "report", wad, "-o", report])
        diff = os.path.join(work, "diff")
        # Differences found are a status of 1, as diff(1) has it.
        run([args.wadkit, "diff", "--report", diff, wad, patched], ok=(0, 1))

        with open(wad, "rb") as f:
            original = f.read()
        with open(patched, "rb") as f:
            fixed = f.read()
        linedefs, things = map_counts(original, "E1M1")
        changed = changed_lumps(original, fixed)
        textures = textures_using(original, set(changed))

        driver = start_browser(work)
        page = Page(driver, failures)

        page.open(os.path.join(report, "index.html"), "index.png", args.artefacts)
        # Patch names of the textures, and names in the directory, link to thumbnails.
        links, dangling = page.script(
            "const a = Array.from(document.querySelectorAll('a[href^=\"#lump-\"]'));"
            "return [a.length, a.filter(l => !document.getElementById("
            "l.getAttribute('href').slice(1))).map(l => l.textContent)];")
        print(f"index: {links} links to thumbnails, {len(dangling)} dangling")
        page.check(links > 0 and not dangling, f"links to no thumbnail: {dangling[:10]}")
        e1m1 = page.script(
            "const a = Array.from(document.querySelectorAll('#maps a'))"
            ".find(a => a.textContent === 'E1M1'); return a ? a.href : null;")
        page.check(e1m1 is not None, "index.html has no link to E1M1")
        if e1m1:
            page.open(e1m1[len("file://"):], "E1M1.png", args.artefacts)
            lines = page.script("return document.querySelectorAll('svg.map line').length;")
            marks = page.script("return document.querySelectorAll('svg.map circle').length;")
            print(f"E1M1: {lines} line elements for {linedefs} linedefs, "
                  f"{marks} marks for {things} things")
            page.check(lines == linedefs, f"E1M1 draws {lines} lines for {linedefs} linedefs")
            page.check(marks == things, f"E1M1 draws {marks} marks for {things} things")

        page.open(os.path.join(diff, "index.html"), "diff.png", args.artefacts)
        pairs = page.script(
            "return Array.from(document.querySelectorAll('#lumps .pair')).map(p => "
            "[p.querySelector('h3').textContent, p.querySelectorAll('img').length]);")
        print(f"diff: {len(pairs)} lump pairs {[p[0] for p in pairs]}")
        page.check(len(changed) == 11, f"the patch changed {len(changed)} lumps, not 11")
        page.check(sorted(p[0] for p in pairs) == sorted(changed),
                   f"lump pairs {pairs} differ from the changed lumps {changed}")
        page.check(all(p[1] == 2 for p in pairs), "a lump pair without two images")
        shown = page.script(
            "return Array.from(document.querySelectorAll('#textures .pair h3'))"
            ".map(h => h.textContent);")
        print(f"diff: {len(shown)} texture pairs, {len(textures)} textures use a changed patch")
        page.check(sorted(shown) == sorted(textures),
                   f"texture pairs {shown} differ from those using a changed patch {textures}")
    finally:
        if driver is not None:
            driver.quit()
        shutil.rmtree(work, ignore_errors=True)

    if failures:
        print(f"0 passed, {len(failures)} failed")
        return 1
    print("browser checks passed; screenshots in", args.artefacts)
    return 0


if __name__ == "__main__":
    sys.exit(main())
