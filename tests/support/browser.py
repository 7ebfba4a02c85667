"""What the tests that drive headless Chromium share: the skip (status 77) where the browser,
its driver, Selenium or a WAD is absent, the browser started as they start it, and a WAD's
directory read independently of the programs under test."""

import importlib.util
import os
import struct
import subprocess
import sys

SKIP = 77
CHROMIUM = "/usr/bin/chromium"
CHROMEDRIVER = "/usr/bin/chromedriver"


def skip(reason):
    print(f"skipped: {reason}")
    sys.exit(SKIP)


def need_browser(*wads):
    for tool in (CHROMIUM, CHROMEDRIVER):
        if not os.access(tool, os.X_OK):
            skip(f"{tool} is not installed (apt-get install chromium chromium-driver)")
    if importlib.util.find_spec("selenium") is None:
        skip("python3-selenium is not installed")
    for wad in wads:
        if not os.path.exists(wad):
            skip(f"{wad} is not installed (apt-get install freedoom)")


def start_browser(work, logs=("browser",)):
    """Headless Chromium with its profile in work, recording the logs named ("browser" for the
    console, "performance" for every request)."""
    from selenium import webdriver
    from selenium.webdriver.chrome.service import Service
    options = webdriver.ChromeOptions()
    options.binary_location = CHROMIUM
    for flag in ("--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
                 "--disable-background-networking", "--disable-component-update",
                 "--disable-sync", "--window-size=1280,900",
                 "--user-data-dir=" + os.path.join(work, "profile")):
        options.add_argument(flag)
    if os.geteuid() == 0:
        options.add_argument("--no-sandbox")
    options.set_capability("goog:loggingPrefs", {log: "ALL" for log in logs})
    return webdriver.Chrome(service=Service(CHROMEDRIVER), options=options)


def console_errors(driver):
    return [e for e in driver.get_log("browser") if e.get("level") == "SEVERE"]


def directory(data):
    """The WAD's directory: (name, offset, size) for each entry."""
    count, start = struct.unpack_from("<ii", data, 4)
    entries = []
    for i in range(count):
        offset, size, raw = struct.unpack_from("<ii8s", data, start + 16 * i)
        entries.append((raw.split(b"\0")[0].decode("latin-1"), offset, size))
    return entries


def run(argv, cwd=None, ok=(0,)):
    r = subprocess.run(argv, cwd=cwd, capture_output=True, text=True, timeout=300)
    if r.returncode not in ok:
        sys.exit(f"{' '.join(argv)}: status {r.returncode}\n{r.stdout}\n{r.stderr}")
    return r
