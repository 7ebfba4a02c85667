#!/usr/bin/python3
"""Opens the page from file:// in headless Chromium and gives it freedoom2.wad through its file
input, as a reader would: the report made in the page shows every directory entry, draws MAP01
with a line per linedef, and its images decode; its findings are those of `wadkit check`; a
text file shows an error; the diff of two WADs is that of `wadkit diff`. The console stays free
of errors and nothing is fetched but the page's own files. Prints the folder's size and the time
from choosing the WAD to its summary. Exits 77 (skipped) when the browser is not installed."""

import argparse
import json
import os
import shutil
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from browser import console_errors, directory, need_browser, run, start_browser  # noqa: E402

FREEDOOM2 = "/usr/share/games/doom/freedoom2.wad"

try:
    from PIL import Image
except ImportError:
    Image = None


def linedefs_of(data, name):
    entries = directory(data)
    marker = [i for i, e in enumerate(entries) if e[0] == name][0]
    for n, _, size in entries[marker + 1:]:
        if n == "LINEDEFS":
            return size // 14
    return 0


def wait_for(driver, js, timeout=120, every=0.05):
    deadline = time.time() + timeout
    while time.time() < deadline:
        value = driver.execute_script(js)
        if value:
            return value
        time.sleep(every)
    return None


class Checks:
    def __init__(self):
        self.failures = []

    def check(self, condition, message):
        if not condition:
            self.failures.append(message)
            print("FAIL:", message)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--page", required=True, help="the page's folder, as the web preset built it")
    ap.add_argument("--wadkit", required=True, help="the command, for the findings and diff")
    ap.add_argument("--artefacts", required=True)
    args = ap.parse_args()
    page_dir, wadkit = os.path.abspath(args.page), os.path.abspath(args.wadkit)

    need_browser(FREEDOOM2)
    from selenium.webdriver.common.by import By
    from selenium.webdriver.support.ui import Select
    index = os.path.join(page_dir, "index.html")
    if not os.path.exists(index):
        sys.exit(f"{index} is missing: build the page with `cmake --workflow --preset web`")

    os.makedirs(args.artefacts, exist_ok=True)
    work = tempfile.mkdtemp(prefix="page-browser-")
    c = Checks()
    driver = None
    try:
        wad = os.path.join(work, "freedoom2.wad")
        shutil.copyfile(FREEDOOM2, wad)
        with open(wad, "rb") as f:
            data = f.read()
        # A copy with one byte of MAP01's THINGS changed, for the diff.
        entries = directory(data)
        marker = [i for i, e in enumerate(entries) if e[0] == "MAP01"][0]
        things = entries[marker + 1]
        changed = bytearray(data)
        changed[things[1]] ^= 1
        other = os.path.join(work, "changed.wad")
        with open(other, "wb") as f:
            f.write(changed)
        # And one with a byte of TITLEPIC's last column changed.
        titlepic = [e for e in entries if e[0] == "TITLEPIC"][0]
        changed = bytearray(data)
        changed[titlepic[1] + titlepic[2] - 2] ^= 0x55
        picture_changed = os.path.join(work, "titlepic.wad")
        with open(picture_changed, "wb") as f:
            f.write(changed)
        text = os.path.join(work, "notes.txt")
        with open(text, "w") as f:
            f.write("These are notes, not a WAD.\n")

        folder_bytes = sum(os.path.getsize(os.path.join(page_dir, n)) for n in os.listdir(page_dir))
        print(f"page folder: {folder_bytes} bytes in {len(os.listdir(page_dir))} files")

        driver = start_browser(work, ("browser", "performance"))
        d = driver

        requests = []

        # Every request of the page and its frames; those of the browser's own new tab page,
        # which it opens at start, are not the page's.
        def record_requests():
            for e in d.get_log("performance"):
                m = json.loads(e["message"])["message"]
                if m["method"] == "Network.requestWillBeSent" and \
                        not m["params"].get("documentURL", "").startswith("chrome://"):
                    requests.append(m["params"]["request"]["url"])

        def no_console_errors(where):
            errors = console_errors(d)
            c.check(not errors, f"{where}: console errors: {errors[:5]}")

        d.get("file://" + index)
        c.check(wait_for(d, "return document.getElementById('status').textContent === 'Ready.'"),
                "the page did not become ready: " + d.find_element(By.ID, "status").text)
        record_requests()
        loaded = list(requests)
        own = {"file://" + os.path.join(page_dir, n) for n in os.listdir(page_dir)}
        files = [u for u in loaded if not u.startswith("data:")]
        print(f"loaded: {len(loaded)} requests, {[os.path.basename(u) for u in files]} and "
              f"{len(loaded) - len(files)} of data: URLs")
        c.check(all(u in own for u in files), f"the page fetched more than its files: {files}")
        no_console_errors("loading")

        # freedoom2 through the file input, timed to its summary.
        started = time.time()
        d.find_element(By.ID, "wad").send_keys(wad)
        frame = d.find_element(By.ID, "report")
        summary = None
        deadline = time.time() + 120
        while time.time() < deadline and summary is None:
            d.switch_to.frame(frame)
            summary = d.execute_script(
                "const s = document.getElementById('summary'); return s ? s.innerText : null;")
            d.switch_to.default_content()
            if summary is None:
                time.sleep(0.05)
        to_summary = time.time() - started
        times = d.execute_script("return page.times;")
        # The page's own account starts at the file input's change and ends when the frame
        # holding the summary has loaded; the driver's adds its own round trips.
        print(f"freedoom2: summary {times.get('summary', 0) / 1000:.2f} s after the choice, "
              f"painted by {times.get('painted', 0) / 1000:.2f} s (the report made in "
              f"{times.get('report', 0) / 1000:.2f} s), seen by the driver after "
              f"{to_summary:.2f} s")
        c.check(summary is not None, "freedoom2's summary never showed")
        summary = summary or ""
        c.check(f"{len(entries)} lumps" in summary and "32 maps" in summary and
                "linedefs 32" in summary, f"summary without the counts: {summary[:300]}")
        print("summary:", " ".join(summary.split())[:160])

        d.switch_to.frame(frame)
        rows = d.execute_script("return document.querySelectorAll('#directory tbody tr').length;")
        print(f"directory: {rows} rows for {len(entries)} entries")
        c.check(rows == len(entries) == 3649, f"{rows} directory rows, not {len(entries)}")
        d.execute_script("for (const i of document.images) { i.loading = 'eager'; }")
        done = wait_for(d, "return !document.querySelector('img[data-file]') && "
                        "Array.from(document.images).every(i => i.complete);", timeout=120,
                        every=0.2)
        broken = d.execute_script("return Array.from(document.images)"
                                  ".filter(i => !(i.complete && i.naturalWidth > 0)).length;")
        count = d.execute_script("return document.images.length;")
        print(f"images: {count}, {broken} not decoded")
        c.check(done and count > 3000 and broken == 0, f"{broken} of {count} images not decoded")
        # The page's PNG files come from another encoder than the command's: a picture and a
        # texture as the page decodes them, pixel for pixel against `wadkit export`'s.
        for name, section, folder in (("TITLEPIC", "graphics", "pictures"),
                                      ("BIGDOOR1", "textures", "textures")):
            shown = d.execute_script(
                "const img = Array.from(document.querySelectorAll(`#${arguments[1]} img`))"
                ".find(i => i.alt === arguments[0]);"
                "if (!img) return null;"
                "const c = document.createElement('canvas');"
                "c.width = img.naturalWidth; c.height = img.naturalHeight;"
                "const g = c.getContext('2d'); g.drawImage(img, 0, 0);"
                "return [c.width, c.height, Array.from(g.getImageData(0, 0, c.width, c.height)"
                ".data)];", name, section)
            c.check(shown is not None, f"no image of {name}")
            if shown is not None and Image is not None:
                run([wadkit, "export", "-d", os.path.join(work, "export"), "freedoom2.wad", name],
                    work)
                with Image.open(os.path.join(work, "export", folder, name + ".png")) as png:
                    expected = png.convert("RGBA")
                same = [shown[0], shown[1]] == list(expected.size) and \
                    bytes(shown[2]) == expected.tobytes()
                print(f"{name}: {shown[0]}x{shown[1]}, the export's pixels: {same}")
                c.check(same, f"{name}'s pixels in the page differ from wadkit export's")
        d.execute_script("window.scrollTo(0, 0);")
        d.switch_to.default_content()
        d.save_screenshot(os.path.join(args.artefacts, "report.png"))

        def same_findings(name):
            cli = run([wadkit, "check", "--format", "json", name], work, ok=(0, 1))
            shown = d.find_element(By.ID, "check-json").get_attribute("textContent")
            rows = d.execute_script("return document.querySelectorAll('#findings tbody tr').length;")
            expected = json.loads(cli.stdout)
            print(f"check {name}: {rows} findings shown, {len(expected['findings'])} from the "
                  "command line")
            c.check(json.loads(shown) == expected, f"{name}: the findings differ from wadkit check's")
            c.check(rows == len(expected["findings"]), f"{name}: {rows} finding rows shown")

        # The findings, as the command line gives them from the same file name.
        same_findings("freedoom2.wad")

        # MAP01's page, reached through its link as a reader would.
        d.switch_to.frame(frame)
        link = d.execute_script("return Array.from(document.querySelectorAll('#maps a'))"
                                ".find(a => a.textContent === 'MAP01') || null;")
        c.check(link is not None, "no link to MAP01")
        if link is not None:
            link.click()
            d.switch_to.default_content()
            lines = None
            deadline = time.time() + 60
            while time.time() < deadline and not lines:
                d.switch_to.frame(d.find_element(By.ID, "report"))
                lines = d.execute_script("return document.querySelectorAll('svg.map line').length;")
                d.switch_to.default_content()
                time.sleep(0.1)
            linedefs = linedefs_of(data, "MAP01")
            print(f"MAP01: {lines} lines for {linedefs} linedefs")
            c.check(lines == linedefs, f"MAP01 draws {lines} lines for {linedefs} linedefs")
            d.save_screenshot(os.path.join(args.artefacts, "MAP01.png"))
        d.switch_to.default_content()
        no_console_errors("freedoom2")

        # A text file: an error on the page, the reason the command line gives.
        d.find_element(By.ID, "wad").send_keys(text)
        wait_for(d, "return document.getElementById('status').textContent.startsWith('notes.txt:')")
        error = d.find_element(By.ID, "error")
        cli = run([wadkit, "report", "notes.txt", "-o", os.path.join(work, "r")], work, ok=(0, 1))
        reason = cli.stderr.splitlines()[0] if cli.stderr else "?"
        print(f"text file: {error.text.splitlines()[:1]}")
        c.check(error.is_displayed() and reason in error.text,
                f"the text file shows {error.text!r}, not {reason!r}")
        same_findings("notes.txt")
        d.save_screenshot(os.path.join(args.artefacts, "text.png"))

        # The diff of two WADs, as JSON, against the command's.
        Select(d.find_element(By.ID, "diff-format")).select_by_visible_text("json")
        d.find_element(By.ID, "diff-before").send_keys(wad)
        d.find_element(By.ID, "diff-after").send_keys(other)
        wait_for(d, "return !document.getElementById('diff-result').hidden")
        shown = d.find_element(By.ID, "diff-output").get_attribute("textContent")
        cli = run([wadkit, "diff", "--format", "json", "freedoom2.wad", "changed.wad"], work,
                  ok=(1,))
        print(f"diff: {len(shown)} characters shown")
        c.check(shown == cli.stdout,
                f"the page's diff {shown[:200]!r} differs from {cli.stdout[:200]!r}")
        # The same as text, when the format is changed.
        Select(d.find_element(By.ID, "diff-format")).select_by_visible_text("text")
        cli = run([wadkit, "diff", "freedoom2.wad", "changed.wad"], work, ok=(1,))
        shown = wait_for(d, "const t = document.getElementById('diff-output').textContent;"
                         "return t.startsWith('{') ? null : t;")
        c.check(shown == cli.stdout, f"the page's text diff {shown!r} differs from {cli.stdout!r}")
        d.save_screenshot(os.path.join(args.artefacts, "diff.png"))

        # The page of `diff --report`, a picture changed: its pair of images, as the command's.
        d.find_element(By.ID, "diff-after").send_keys(picture_changed)
        wait_for(d, "return document.getElementById('diff-output').textContent.includes('TITLEPIC')")
        Select(d.find_element(By.ID, "diff-format")).select_by_visible_text("page with images")
        wait_for(d, "return !document.getElementById('report').hidden")
        d.switch_to.frame(d.find_element(By.ID, "report"))
        pairs = wait_for(d, "const p = Array.from(document.querySelectorAll('#lumps .pair'));"
                         "return p.length > 0 && !document.querySelector('img[data-file]') && "
                         "Array.from(document.images).every(i => i.complete) ? p.map(x => "
                         "[x.querySelector('h3').textContent, Array.from(x.querySelectorAll('img'))"
                         ".filter(i => i.naturalWidth > 0).length]) : null;")
        d.switch_to.default_content()
        print(f"diff page: {pairs}")
        c.check(pairs == [["TITLEPIC", 2]], f"the diff page shows {pairs}, not TITLEPIC's pair")

        # A WAD dropped on the page, as a file manager drops it, makes its report too.
        d.execute_script(
            "const dt = new DataTransfer(); dt.items.add(document.getElementById('diff-after')"
            ".files[0]); document.getElementById('open').dispatchEvent("
            "new DragEvent('drop', {dataTransfer: dt, bubbles: true, cancelable: true}));")
        dropped = wait_for(d, "const s = document.getElementById('status').textContent;"
                           "return s.startsWith('titlepic.wad: report made') ? s : null;")
        print(f"dropped: {dropped}")
        c.check(dropped is not None, "a dropped WAD made no report")
        no_console_errors("text file, diff and drop")

        record_requests()
        later = requests[len(loaded):]
        fetched = [u for u in later if not u.startswith(("data:", "blob:", "about:"))]
        print(f"after loading: {len(later)} requests, {len(fetched)} of them not data or blob")
        c.check(not fetched, f"requests after loading: {fetched[:10]}")
    finally:
        if driver is not None:
            driver.quit()
        shutil.rmtree(work, ignore_errors=True)

    if c.failures:
        print(f"{len(c.failures)} failed")
        return 1
    print("page checks passed; screenshots in", args.artefacts)
    return 0


if __name__ == "__main__":
    sys.exit(main())
