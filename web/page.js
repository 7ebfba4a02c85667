// The page runs wadkit itself, compiled to WebAssembly, once for each command: the WAD is
// written into the program's memory file system, and what the command writes there or to its
// standard output is shown here. Nothing leaves the page.
"use strict";

const page = {
  wadkit: null,        // the program, made once
  out: [],             // bytes of standard output and error of the running command
  err: [],
  urls: new Map(),     // blob URLs of the report's files, by path
  current: "",         // the report's page shown, relative to /out
  times: {},           // of the last report, in milliseconds, for those who measure
};

const $ = (id) => document.getElementById(id);

function status(text) {
  $("status").textContent = text;
}

function showError(text) {
  const e = $("error");
  e.textContent = text;
  e.hidden = false;
}

function clearResults() {
  $("error").hidden = true;
  $("findings").hidden = true;
  $("diff-result").hidden = true;
  $("report").hidden = true;
  $("report-nav").hidden = true;
  $("report").srcdoc = "";
  page.urls.clear();
}

const decoder = new TextDecoder();
const blankPixel = "data:image/gif;base64,R0lGODlhAQABAIAAAAAAAP///yH5BAEAAAAALAAAAAABAAEAAAIBRAA7";

// Runs `wadkit args...` in /wad; the status and what it wrote.
function run(args) {
  page.out = [];
  page.err = [];
  const code = page.wadkit.callMain(args);
  return {
    code,
    out: decoder.decode(new Uint8Array(page.out)),
    err: decoder.decode(new Uint8Array(page.err)),
  };
}

// Removes what an earlier command left in the memory file system.
function removeTree(FS, path) {
  if (!FS.analyzePath(path).exists) {
    return;
  }
  for (const name of FS.readdir(path)) {
    if (name === "." || name === "..") {
      continue;
    }
    const child = path + "/" + name;
    if (FS.isDir(FS.stat(child).mode)) {
      removeTree(FS, child);
    } else {
      FS.unlink(child);
    }
  }
  FS.rmdir(path);
}

function freshFolders() {
  const FS = page.wadkit.FS;
  FS.chdir("/");
  removeTree(FS, "/wad");
  removeTree(FS, "/out");
  FS.mkdir("/wad");
  FS.chdir("/wad");
}

// A file's name as a path inside /wad: no slash, not . or ..
function safeName(name) {
  const n = name.replace(/[\/\0]/g, "_");
  return n === "" || n === "." || n === ".." ? "wad" : n;
}

async function bytesOf(file) {
  return new Uint8Array(await file.arrayBuffer());
}

// The report's file at `path` (relative to /out) as a data: URL, made once: a blob URL costs
// the browser a millisecond each to register, seconds for an IWAD's thousands of images.
function fileUrl(path) {
  let url = page.urls.get(path);
  if (url === undefined) {
    const FS = page.wadkit.FS;
    const full = "/out/" + path;
    if (!FS.analyzePath(full).exists) {
      return null;
    }
    const bytes = FS.readFile(full);
    let binary = "";
    for (let i = 0; i < bytes.length; i += 0x8000) {
      binary += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
    }
    url = (path.endsWith(".png") ? "data:image/png;base64," : "data:application/octet-stream;base64,") +
      btoa(binary);
    page.urls.set(path, url);
  }
  return url;
}

// Where a link of the page at `from` leads within the report: the path relative to /out and
// the fragment; null for a link outside it.
function resolve(href, from) {
  if (href.startsWith("#")) {
    return null;
  }
  const base = new URL(from, "https://report.invalid/");
  const to = new URL(href, base);
  if (to.origin !== base.origin) {
    return null;
  }
  return { path: decodeURIComponent(to.pathname.slice(1)), fragment: to.hash.slice(1) };
}

// Gives the page's images their data a small batch at a time, those in view first, so that the
// page answers meanwhile (batches of 200 held it for seconds); stops when another page is
// shown.
function fillImages(doc, path) {
  const all = Array.from(doc.querySelectorAll("img[data-file]"));
  const height = doc.defaultView.innerHeight;
  const inView = (img) => {
    const r = img.getBoundingClientRect();
    return r.bottom >= 0 && r.top <= height;
  };
  const queue = all.filter(inView).concat(all.filter((img) => !inView(img)));
  let next = 0;
  const batch = () => {
    if (page.current !== path || doc !== $("report").contentDocument) {
      return;
    }
    for (const end = Math.min(queue.length, next + 25); next < end; ++next) {
      const img = queue[next];
      const url = fileUrl(img.dataset.file);
      if (url) {
        img.src = url;
      }
      img.removeAttribute("data-file");
    }
    if (next < queue.length) {
      setTimeout(batch, 0);
    }
  };
  batch();
}

// Shows the report's page at `path`, its images from the memory file system and its links to
// other pages of the report kept inside the frame.
function showPage(path, fragment) {
  const FS = page.wadkit.FS;
  const html = FS.readFile("/out/" + path, { encoding: "utf8" });
  const doc = new DOMParser().parseFromString(html, "text/html");
  // The images are given their data after the page is shown, so that its summary does not
  // wait for thousands of them. Meanwhile each shows a blank pixel: without a source it would
  // lay out its alternative text, which took seconds for an IWAD.
  for (const img of doc.querySelectorAll("img[src]")) {
    const target = resolve(img.getAttribute("src"), path);
    if (target) {
      img.dataset.file = target.path;
      img.setAttribute("src", blankPixel);
    }
  }
  for (const a of doc.querySelectorAll("a[href]")) {
    const target = resolve(a.getAttribute("href"), path);
    if (target && target.path.endsWith(".html") && FS.analyzePath("/out/" + target.path).exists) {
      a.dataset.page = target.path;
      a.dataset.fragment = target.fragment;
    }
  }
  page.current = path;
  const frame = $("report");
  frame.onload = () => {
    const inner = frame.contentDocument;
    inner.addEventListener("click", (e) => {
      const a = e.target.closest("a");
      if (!a) {
        return;
      }
      if (a.dataset.page !== undefined) {
        e.preventDefault();
        showPage(a.dataset.page, a.dataset.fragment);
      } else if (a.getAttribute("href").startsWith("#")) {
        // A fragment of a document without an address of its own: scrolled to by hand.
        e.preventDefault();
        const to = inner.getElementById(decodeURIComponent(a.getAttribute("href").slice(1)));
        if (to) {
          to.scrollIntoView();
        }
      }
    });
    if (fragment) {
      const to = inner.getElementById(fragment);
      if (to) {
        to.scrollIntoView();
      }
    }
    if (path === "index.html" && page.times.started !== undefined && page.times.summary === undefined) {
      const started = page.times.started;
      page.times.summary = performance.now() - started;
      // The frame after the one that holds the summary: it has been painted by then.
      inner.defaultView.requestAnimationFrame(() => inner.defaultView.requestAnimationFrame(() => {
        page.times.painted = performance.now() - started;
      }));
    }
    fillImages(inner, path);
    frame.dispatchEvent(new CustomEvent("pageshown", { detail: path }));
  };
  frame.srcdoc = "<!DOCTYPE html>" + doc.documentElement.outerHTML;
  frame.hidden = false;
  $("report-nav").hidden = path === "index.html";
}

// The findings of `wadkit check --format json`: one object per line, or an array.
function findingsOf(json) {
  const text = json.trim();
  if (text === "") {
    return [];
  }
  const parsed = text.startsWith("[") || text.startsWith("{") && !text.includes("}\n{")
    ? JSON.parse(text)
    : text.split("\n").map((line) => JSON.parse(line));
  if (Array.isArray(parsed)) {
    return parsed;
  }
  return parsed.findings || [];
}

function showFindings(result) {
  $("check-json").textContent = result.out;
  const body = document.querySelector("#findings tbody");
  body.replaceChildren();
  let findings = [];
  try {
    findings = findingsOf(result.out);
  } catch (e) {
    findings = [];
  }
  for (const f of findings) {
    const tr = document.createElement("tr");
    const where = f.index === null || f.index === undefined ? "" : `${f.lump} (#${f.index})`;
    for (const cell of [f.check, f.severity, where, f.message]) {
      const td = document.createElement("td");
      td.textContent = cell;
      tr.append(td);
    }
    body.append(tr);
  }
  document.querySelector("#findings table").hidden = findings.length === 0;
  const notes = result.err.trim();
  $("verdict").textContent =
    (findings.length === 0 ? "No findings." : `${findings.length} finding${findings.length === 1 ? "" : "s"}.`) +
    (notes ? " " + notes : "");
  $("findings").hidden = false;
}

async function openWad(file) {
  const started = performance.now();
  page.times = { started, at: Date.now() };
  clearResults();
  status(`Reading ${file.name}…`);
  // Let the status show before the work, which holds the page until it ends.
  await new Promise((r) => setTimeout(r, 0));
  try {
    const bytes = await bytesOf(file);
    freshFolders();
    const name = safeName(file.name);
    page.wadkit.FS.writeFile(name, bytes);
    const report = run(["report", "-j", "1", name, "-o", "/out"]);
    const made = performance.now();
    if (!page.wadkit.FS.analyzePath("/out/index.html").exists) {
      showError(report.err.trim() || `wadkit report ${name}: status ${report.code}, no report made`);
      status(`${file.name}: no report`);
      return;
    }
    if (report.err.trim()) {
      showError(report.err.trim());
    }
    showPage("index.html", "");
    const shown = performance.now();
    const check = run(["check", "--format", "json", name]);
    showFindings(check);
    Object.assign(page.times, { report: made - started, shown: shown - started,
      total: performance.now() - started });
    status(`${file.name}: report made in ${(page.times.report / 1000).toFixed(2)} s, check in ` +
      `${((page.times.total - page.times.shown) / 1000).toFixed(2)} s`);
  } catch (e) {
    showError(`${file.name}: ${e && e.message ? e.message : e}`);
    status(`${file.name}: failed`);
  }
}

async function diffWads() {
  const before = $("diff-before").files[0];
  const after = $("diff-after").files[0];
  if (!before || !after) {
    return;
  }
  clearResults();
  status(`Comparing ${before.name} with ${after.name}…`);
  await new Promise((r) => setTimeout(r, 0));
  try {
    const [a, b] = await Promise.all([bytesOf(before), bytesOf(after)]);
    freshFolders();
    const FS = page.wadkit.FS;
    let nameA = safeName(before.name);
    let nameB = safeName(after.name);
    if (nameA === nameB) {
      // As one would name them on the command line: two folders.
      FS.mkdir("before");
      FS.mkdir("after");
      nameA = "before/" + nameA;
      nameB = "after/" + nameB;
    }
    FS.writeFile(nameA, a);
    FS.writeFile(nameB, b);
    const format = $("diff-format").value;
    // The page is that of `diff --report`, its images in before/ and after/.
    const r = run(format === "page" ? ["diff", "--report", "/out", nameA, nameB]
      : ["diff", "--format", format, nameA, nameB]);
    // As diff(1) has it: 0 the same, 1 different, more is trouble.
    if (r.code > 1) {
      showError(r.err.trim() || `wadkit diff: status ${r.code}`);
      status("diff failed");
      return;
    }
    if (r.err.trim()) {
      showError(r.err.trim());
    }
    $("diff-output").textContent = r.out === "" ? "(no differences)" : r.out;
    $("diff-result").hidden = false;
    if (format === "page" && FS.analyzePath("/out/index.html").exists) {
      showPage("index.html", "");
    }
    status(r.code === 0 ? `${before.name} and ${after.name} hold the same lumps` :
      `${before.name} and ${after.name} differ`);
  } catch (e) {
    showError(`diff: ${e && e.message ? e.message : e}`);
    status("diff failed");
  }
}

function whenDropped(zone, onFile) {
  zone.addEventListener("dragover", (e) => {
    e.preventDefault();
    zone.classList.add("over");
  });
  zone.addEventListener("dragleave", () => zone.classList.remove("over"));
  zone.addEventListener("drop", (e) => {
    e.preventDefault();
    zone.classList.remove("over");
    if (e.dataTransfer.files.length > 0) {
      onFile(e.dataTransfer.files);
    }
  });
}

async function start() {
  try {
    page.wadkit = await createWadkit({
      stdout: (c) => { if (c !== null) page.out.push(c); },
      stderr: (c) => { if (c !== null) page.err.push(c); },
      print: () => {},
      printErr: () => {},
    });
  } catch (e) {
    showError(`wadkit could not start: ${e && e.message ? e.message : e}`);
    status("");
    return;
  }
  $("wad").addEventListener("change", () => {
    if ($("wad").files[0]) {
      openWad($("wad").files[0]);
    }
  });
  $("diff-before").addEventListener("change", diffWads);
  $("diff-after").addEventListener("change", diffWads);
  $("diff-format").addEventListener("change", diffWads);
  $("report-home").addEventListener("click", (e) => {
    e.preventDefault();
    showPage("index.html", page.current.startsWith("maps/") ? "maps" : "");
  });
  whenDropped($("open"), (files) => openWad(files[0]));
  for (const [zone, id] of [[document.querySelector('[data-target="diff-before"]'), "diff-before"],
    [document.querySelector('[data-target="diff-after"]'), "diff-after"]]) {
    whenDropped(zone, (files) => {
      const dt = new DataTransfer();
      dt.items.add(files[0]);
      $(id).files = dt.files;
      diffWads();
    });
  }
  // The whole window takes a WAD too, which is where one tends to drop it.
  window.addEventListener("dragover", (e) => e.preventDefault());
  window.addEventListener("drop", (e) => e.preventDefault());
  for (const id of ["wad", "diff-before", "diff-after"]) {
    $(id).disabled = false;
  }
  status("Ready.");
}

start();
