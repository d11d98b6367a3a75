#!/usr/bin/env python3
"""The browser build in Debian's chromium, headless, against a local cloud server serving it:
the first frame, the tutorial level played with the pointer and a finger, Escape and the arrow
keys, the record kept across a reload, two profiles as two devices on one leaderboard, a browser
without storage, a screenshot against the native headless one, the Retry line of a server that
does not answer, and scenario scripts run in the page against their native output.
The goal figures (transfer size, first frame, frame times) are printed, not judged.

    browser_test.py --server BUILD/tarvo-server --tarvo BUILD/tarvo --site build-web/site \\
                    --scenarios tests/scenarios --work DIR
"""
import argparse
import asyncio
import base64
import contextlib
import json
import os
import shutil
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from cdp import Browser  # noqa: E402
import png  # noqa: E402

WIDTH, HEIGHT = 540, 960
# Scenario scripts the page runs through window.tarvo.script; their output must be the native one.
SCENARIOS = ["startup", "play-tutorial-by-keys", "play-solve-by-drags", "escape-closes-its-screen", "name-enter"]
# The page's picture against the native headless one of the same screen: the same drawing code,
# another rasterizer under it (the page's canvas) and a window's real-time animations against the
# nearest native moment. Measured: about 20; most of it is the tutorial hint's bubble, which sits
# some pixels apart in the page (the rest of the picture differs by about 1).
RMSE_BOUND = 24.0
# The browser build's headless backend against the native one, frame for frame: the same software
# rasterizer; measured about 8.5, nearly all of it the hint's bubble as above.
HEADLESS_BOUND = 10.0
CLOCK = ["--now", "2026-05-01T12:00:00", "--seed", "1"]
FIXED = ["--offline", *CLOCK]
KEYS = {"Tab": ("Tab", 9), "ArrowRight": ("ArrowRight", 39), "Escape": ("Escape", 27), "Enter": ("Enter", 13)}

args = None
failures = []


def check(ok, what):
    print(("ok   " if ok else "FAIL ") + what, flush=True)
    if not ok:
        failures.append(what)
    return ok


class Server:
    """tarvo-server over plain HTTP on a free loopback port, serving the page beside the API; or,
    with games=True, as the local server the window uses: HTTPS for the games, the page and the
    API over plain HTTP on a port of their own, one store behind both."""

    def __init__(self, name, games=False):
        self.dir = os.path.join(args.work, name)
        shutil.rmtree(self.dir, ignore_errors=True)
        # The games trust the authority in their user folder's server/ (cloud.caFile).
        data = os.path.join(self.dir, "user", "server") if games else self.dir
        listen = ["--web-port", "0"] if games else ["--plain-http"]
        self.proc = subprocess.Popen([args.server, *listen, "--port", "0", "--web", args.site, "--data-dir", data],
                                     stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        line = self.proc.stdout.readline()
        if games and "page on http://" in line:
            self.url = line.split("page on ")[1].strip().rstrip("/")
            line = self.proc.stdout.readline()
            self.port = int(line.split("listening on https://")[1].split(" ")[0].rsplit(":", 1)[1])
        elif not games and "listening on http://" in line:
            self.url = line.split("listening on ")[1].split(" ")[0]
        else:
            raise RuntimeError("the server did not start: " + line)
        # Its request lines are read away so it never blocks on a full pipe.
        self.drain = asyncio.get_event_loop().run_in_executor(None, self.proc.stdout.read)

    def stop(self):
        self.proc.terminate()
        self.proc.wait(10)


@contextlib.asynccontextmanager
async def session(name, games=False):
    """A server of its own and a browser with a fresh profile (a new device) for one case."""
    server = Server(name, games)
    browser = Browser(WIDTH, HEIGHT)
    try:
        yield server, browser
    finally:
        browser.stop()
        server.stop()


async def open_page(browser, url):
    page = await browser.page()
    await page.send("Emulation.setDeviceMetricsOverride", width=WIDTH, height=HEIGHT, deviceScaleFactor=1, mobile=False)
    await page.navigate(url)
    await page.wait_for("window.tarvo && window.tarvo.ready && performance.getEntriesByName('tarvo-first-frame').length > 0", 60)
    return page


async def dump(page):
    out = await page.eval("tarvo.live('dump')")
    return json.loads(out.strip().splitlines()[-1])


async def where(page, what):
    out = (await page.eval(f"tarvo.live({json.dumps('where ' + what)})")).strip()
    if not out.startswith("{"):
        raise RuntimeError(f"where {what}: {out}")
    j = json.loads(out)
    ratio = await page.eval("devicePixelRatio")
    return [(p[0] / ratio, p[1] / ratio) for p in (j["from"], j["to"])]


async def wait_dump(page, test, seconds=20):
    end = time.monotonic() + seconds
    while True:
        d = await dump(page)
        if test(d):
            return d
        if time.monotonic() > end:
            return d
        await asyncio.sleep(0.2)


async def tap(page, path):
    (x, y), _ = await where(page, path)
    await page.tap(x, y)


async def key(page, name):
    code, keycode = KEYS[name]
    await page.key(name, code, keycode)


async def figures(page, label):
    first = await page.eval("performance.getEntriesByName('tarvo-first-frame')[0].startTime")
    transfer = await page.eval("""(() => {
        const nav = performance.getEntriesByType('navigation')[0];
        return performance.getEntriesByType('resource').reduce((s, r) => s + r.transferSize, nav.transferSize); })()""")
    print(f"figure {label}: first frame {first:.0f} ms after navigation, {transfer / 1e6:.2f} MB transferred", flush=True)


async def enter_tutorial_level(page, finger=False):
    """From the attempt notice of the first level (?args=--level 0 0 0) into its play, by the
    mouse or by a finger."""
    d = await wait_dump(page, lambda d: "uiNotice" in d["stack"])
    if not check("uiNotice" in d["stack"], "the level's attempt notice opens"):
        return False
    if finger:
        (x, y), _ = await where(page, "uiNotice/card/play")
        await page.touch_tap(x, y)
        d = await wait_dump(page, lambda d: "uiNotice" not in d["stack"], 5)
        if not check("uiNotice" not in d["stack"], "a finger's tap plays the level"):
            return False
    else:
        await tap(page, "uiNotice/card/play")
    await asyncio.sleep(4.5)  # the level's entrance runs in real time in a window
    return True


async def tutorial_by_pointer_and_reload():
    async with session("server-tutorial") as (server, browser):
        page = await open_page(browser, server.url + "/?args=--level%200%200%200")
        await figures(page, "page load")
        shot = os.path.join(args.work, "first-frame.png")
        await page.screenshot(shot)
        check(png.colours(png.read_png(shot)) > 50, "the first frame is drawn")
        if not await enter_tutorial_level(page):
            return
        (x0, y0), (x1, y1) = await where(page, "piece 0 3 0")
        await page.drag(x0, y0, x1, y1, steps=16)
        d = await wait_dump(page, lambda d: "uiPass" in d["stack"], 15)
        check(d["base"] == "uiGame" and "uiPass" in d["stack"], "the tutorial level is passed by a drag of the pointer")
        print("figure level frames:", (await page.eval("tarvo.live('frame-stats')")).strip().replace("\n", "; "))
        # The record is written every second and copied to the browser's storage at once; a
        # copy begun as the page goes is not waited for by the browser, so the player's moment
        # on the pass screen is given here.
        await asyncio.sleep(1.5)
        record = (await dump(page))["data"]
        await page.navigate(server.url + "/")
        await page.wait_for("window.tarvo && window.tarvo.ready", 60)
        await asyncio.sleep(1)
        again = (await dump(page))["data"]
        if not check(first_item(record)["stars"][0] == 3 and first_item(again) == first_item(record),
                     "a reload finds the record kept"):
            print("  before:", json.dumps(record)[:400], "\n  after: ", json.dumps(again)[:400])
        await page.close()


# The browser's storage refusing writes from now on, as a full one does: each write's
# transaction is aborted, and its requests fail.
FILL_STORAGE = """(() => {
    const put = IDBObjectStore.prototype.put;
    IDBObjectStore.prototype.put = function (...args) {
        const request = put.apply(this, args);
        this.transaction.abort();
        return request;
    };
})()"""
STORAGE_TOLD = "Progress is not kept in this browser"


async def escape_and_arrows():
    async with session("server-keys") as (server, browser):
        page = await open_page(browser, server.url + "/?args=--level%200%200%200")
        if not await enter_tutorial_level(page, finger=True):
            return
        await page.eval(FILL_STORAGE)  # the pass below writes the record
        await key(page, "Escape")
        d = await wait_dump(page, lambda d: "uiPause" in d["stack"], 5)
        check("uiPause" in d["stack"], "Escape in a level opens the pause screen")
        await key(page, "Escape")
        d = await wait_dump(page, lambda d: "uiPause" not in d["stack"], 5)
        check("uiPause" not in d["stack"], "Escape on the pause screen plays on")
        await key(page, "Tab")
        for _ in range(3):
            await key(page, "ArrowRight")
        d = await wait_dump(page, lambda d: "uiPass" in d["stack"], 15)
        check("uiPass" in d["stack"], "Tab and the arrow keys solve the tutorial level")
        told = lambda d: d["labels"].get("uiError/card/error", "").startswith(STORAGE_TOLD)
        d = await wait_dump(page, told, 10)
        check(told(d), "storage that refuses the record's write is told")
        d = await wait_dump(page, lambda d: not told(d), 10)
        await key(page, "Escape")  # the pass screen goes back to the dish
        d = await wait_dump(page, lambda d: told(d) or d["base"] != "uiGame", 10)
        await asyncio.sleep(2)
        again = await dump(page)
        check(d["base"] != "uiGame" and not told(d) and not told(again),
              "and once: the game plays on, its later writes told nothing more")
        await page.close()


async def server_down_then_retry():
    async with session("server-down") as (server, browser):
        page = await browser.page()
        await page.send("Emulation.setDeviceMetricsOverride", width=WIDTH, height=HEIGHT, deviceScaleFactor=1, mobile=False)
        # The page loads; every cloud call fails as if the server were down.
        await page.send("Network.enable")
        await page.send("Network.setBlockedURLs", urls=["*/default/*"])
        await page.navigate(server.url + "/")
        await page.wait_for("window.tarvo && window.tarvo.ready", 60)
        d = await wait_dump(page, lambda d: d["labels"].get("uiEnter/unreachable") == "Cannot reach the kitchen server", 60)
        check(d["labels"].get("uiEnter/unreachable") == "Cannot reach the kitchen server",
              "a server that does not answer gives \"Cannot reach the kitchen server\"")
        await page.send("Network.setBlockedURLs", urls=[])
        await tap(page, "uiEnter/retry")
        d = await wait_dump(page, lambda d: d["base"] == "uiMain", 30)
        check(d["base"] == "uiMain", "Retry reaches the server once it answers")
        await page.close()


async def name_new_player(page, name):
    """On a new device's first start: the name typed and submitted, the opening story read."""
    d = await wait_dump(page, lambda d: d["base"] == "uiMain" and "uiName" in d["stack"], 30)
    if "uiName" not in d["stack"]:
        return False
    if not name.isascii():  # letters no key of the test's keyboard makes, as an input method gives them
        await page.eval(f"tarvo.live({json.dumps('type ' + name)})")
    for ch in name if name.isascii() else "":
        code = "Key" + ch.upper()
        await page.send("Input.dispatchKeyEvent", type="keyDown", key=ch, text=ch, code=code, windowsVirtualKeyCode=ord(ch.upper()))
        await page.send("Input.dispatchKeyEvent", type="keyUp", key=ch, code=code, windowsVirtualKeyCode=ord(ch.upper()))
        await asyncio.sleep(0.05)
    await key(page, "Enter")
    for _ in range(10):  # the story's pages, a tap on its continue control each
        d = await wait_dump(page, lambda d: "uiName" not in d["stack"], 5)
        if "uiPlot" not in d["stack"]:
            break
        await tap(page, "uiPlot/card/next")
        await asyncio.sleep(0.8)
    ok = d["labels"].get("uiMain/chef/name") == name and "uiPlot" not in d["stack"]
    if not ok:
        print("  after naming:", d["base"], d["stack"], {k: v for k, v in d["labels"].items() if k.startswith(("uiMain/chef", "uiPlot"))})
    return ok


# The page's font fetches wait until releaseFonts(): what is drawn while a face is on its way.
HOLD_FONTS = """(() => {
    const fetchNow = window.fetch;
    const held = new Promise((go) => { window.releaseFonts = go; });
    window.fetch = (url, ...rest) => String(url).includes("fonts/") ? held.then(() => fetchNow(url, ...rest))
                                                                    : fetchNow(url, ...rest);
})()"""
# The page's font fetches fail, as from a site without them.
FAIL_FONTS = """(() => {
    const fetchNow = window.fetch;
    window.fetch = (url, ...rest) => String(url).includes("fonts/") ? Promise.reject(new Error("no such font here"))
                                                                    : fetchNow(url, ...rest);
})()"""
# A name in Chinese and Thai: neither is in the page's packed fonts.
FAR_NAME = "李娜 สมใจ"


async def crop_around(page, path, name, half_width=110, half_height=22):
    (x, y), _ = await where(page, path)
    shot = os.path.join(args.work, name)
    await page.screenshot(shot)
    _, _, rows = png.read_png(shot)
    x, y = int(x), int(y)
    part = [row[max(0, x - half_width):x + half_width] for row in rows[max(0, y - half_height):y + half_height]]
    return len(part[0]), len(part), part


async def far_name_drawn_once_its_fonts_arrive(page, d):
    """The first player's name on the second device's leaderboard: boxes while its faces are
    fetched (the page plays on), then the name's own letters."""
    label = next((k for k, v in d["labels"].items() if v == FAR_NAME and k.startswith("uiOrder/")), None)
    if not check(label is not None, "the leaderboard shows the name in Chinese and Thai"):
        return
    await asyncio.sleep(1)
    waiting = await crop_around(page, label, "far-name-waiting.png")
    pending = await page.eval("[...Module.tarvoFonts.states.values()].filter((s) => s === 1).length")
    check(pending >= 1 and png.colours(waiting) > 2, "while its faces are on their way the name is drawn (as boxes)")
    await page.eval("releaseFonts()")
    await page.wait_for("Module.tarvoFonts.arrived >= 2 && ![...Module.tarvoFonts.states.values()].includes(1)", 60)
    await asyncio.sleep(1)
    drawn = await crop_around(page, label, "far-name-drawn.png")
    failed = await page.eval("[...Module.tarvoFonts.states.values()].filter((s) => s === 2).length")
    arrived = await page.eval("Module.tarvoFonts.arrived")
    difference = png.rmse(waiting, drawn)
    print(f"figure far name: {arrived} faces fetched, picture difference {difference:.1f}", flush=True)
    check(failed == 0 and difference > 8, "once the faces arrive the name is drawn again in its own letters")


async def two_devices_one_leaderboard():
    # Two profiles are two devices: each names itself and has its own record; the second sees
    # the first on the leaderboard, which comes only through the cloud API. The first one's name
    # is in scripts whose fonts the page fetches only when they are needed.
    async with session("server-devices") as (server, first):
        page = await open_page(first, server.url + "/")
        await page.eval(FAIL_FONTS)
        named = await name_new_player(page, FAR_NAME)
        states = await page.eval("[...Module.tarvoFonts.states.values()]")
        check(named and states and all(state == 2 for state in states),
              "the first device names its player, its name's faces failing to come (it plays on with boxes)")
        await page.close()
        second = Browser(WIDTH, HEIGHT)
        try:
            page = await open_page(second, server.url + "/")
            check(await name_new_player(page, "Bo"), "the second device names its own player")
            # A page cannot quit: Escape on the main screen neither asks to quit nor warns of it.
            await key(page, "Escape")
            await asyncio.sleep(1)
            d = await dump(page)
            check(d["base"] == "uiMain" and "uiQuit" not in d["stack"] and
                  not any("quit" in v.lower() for v in d["labels"].values()), "Escape on the main screen does nothing")
            await page.eval(HOLD_FONTS)
            await tap(page, "uiMain/order")
            d = await wait_dump(page, lambda d: FAR_NAME in d["labels"].values() and "uiOrder" in d["stack"], 15)
            names = {v for k, v in d["labels"].items() if k.startswith("uiOrder/") and k.endswith("/name")}
            check({FAR_NAME, "Bo"} <= names, "the second device's leaderboard ranks both players")
            check(d["labels"].get("uiOrder/card/self/name") == "Bo", "the second device's own line is its own player")
            await far_name_drawn_once_its_fonts_arrive(page, d)
            await page.close()
        finally:
            second.stop()


async def storage_refused_plays_on():
    async with session("server-nostorage") as (server, browser):
        page = await browser.page()
        await page.send("Emulation.setDeviceMetricsOverride", width=WIDTH, height=HEIGHT, deviceScaleFactor=1, mobile=False)
        # A browser that gives pages no storage (as some private windows do).
        await page.send("Page.addScriptToEvaluateOnNewDocument",
                        source="Object.defineProperty(window, 'indexedDB', {value: undefined});")
        await page.navigate(server.url + "/")
        await page.wait_for("window.tarvo && window.tarvo.ready", 60)
        told = lambda d: d["labels"].get("uiError/card/error", "").startswith("Progress is not kept in this browser")
        d = await wait_dump(page, told, 10)
        check(told(d), "a browser without storage is told once that progress is not kept")
        d = await wait_dump(page, lambda d: d["base"] == "uiMain", 30)
        check(d["base"] == "uiMain", "and the game plays on")
        await page.close()


class NativeGame:
    """The desktop game, headless, against the server as the window talks to it (HTTPS, its
    authority in the user folder), driven line by line so real time passes for the network."""

    def __init__(self, server, extra):
        user = os.path.join(server.dir, "user")
        settings = os.path.join(server.dir, "settings.json")
        open(settings, "w").write(json.dumps({"cloud": {"port": server.port}}))
        self.proc = subprocess.Popen([args.tarvo, "--headless", "--user-dir", user, "--settings", settings, *CLOCK,
                                      *extra, "--script", "-"], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                     stderr=subprocess.DEVNULL, text=True)
        self.device = lambda: open(os.path.join(user, "device-id")).read().strip()

    def run(self, lines):
        """Runs script lines, then a dump: the dump."""
        self.proc.stdin.write(lines + "\ndump\n")
        self.proc.stdin.flush()
        return json.loads(self.proc.stdout.readline())

    def close(self):
        self.proc.stdin.close()
        self.proc.wait(30)


def first_item(record):
    return {k: record["countries"][0]["menus"][0][k] for k in ("stars", "fresh")}


# The page's link for another device, from its link button.
CARRY_LINK = "document.getElementById('carry').click(), document.getElementById('carry-link').value"


async def window_and_page_share_a_record():
    # The window's game passes the tutorial level and its record reaches the server; a browser
    # opened with the window's device id (the link scripts/web.sh prints) plays that record.
    async with session("server-shared", games=True) as (server, browser):
        game = NativeGame(server, ["--level", "0", "0", "0"])
        try:
            d = game.run("tap uiNotice/card/play\nwait 1.6\ndrag 0 3 0\nwait 2.5")
            check("uiPass" in d["stack"], "the window's game passes the tutorial level")
            d = game.run("wait 301")  # the record goes to the server every 300 s of play
            end = time.monotonic() + 20
            while d["data"]["svrSaveNum"] < d["data"]["saveNum"] and time.monotonic() < end:
                await asyncio.sleep(0.2)
                d = game.run("frames 1")
            if not check(d["data"]["svrSaveNum"] == d["data"]["saveNum"], "the window's record reaches the server"):
                return
            saved = first_item(d["data"])
        finally:
            game.close()
        # This browser has been a device of its own before: that id and record are set aside.
        page = await open_page(browser, f"{server.url}/?before")
        await asyncio.sleep(1.5)  # its device id copied to the browser's storage
        own = (await page.eval(CARRY_LINK)).split("#device=")[1]
        await page.navigate(f"{server.url}/#device={game.device()}")
        await page.wait_for("window.tarvo && window.tarvo.ready", 60)
        d = await wait_dump(page, lambda d: d["base"] == "uiMain" and first_item(d["data"]) == saved, 30)
        check(first_item(d["data"]) == saved and saved["stars"][0] == 3,
              "the page opened with the window's device id plays the window's record")
        check(await page.eval("location.hash") == "", "the device id is taken off the page's address")
        aside = await page.eval(f"FS.readdir('/home/web_user/.local/share/tarvo/device-before-{own}')")
        check(own != game.device() and {"device-id", "prefs.sqlite"} <= set(aside),
              "what the browser had as its own device is kept aside")
        # The page's own link for another device carries the same id.
        link = await page.eval(CARRY_LINK)
        check(link == f"{server.url}/#device={game.device()}", "the page's link for another device names its record")
        await page.screenshot(os.path.join(args.work, "carry-card.png"))
        await page.close()


def native_output(script_text, extra, work):
    """What `tarvo --headless` prints for a script, as the scenario runner starts it."""
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    path = os.path.join(work, "script.txt")
    open(path, "w").write(script_text)
    r = subprocess.run([args.tarvo, "--headless", "--user-dir", os.path.join(work, "user"), *FIXED, *extra,
                        "--script", path], capture_output=True, text=True, timeout=300)
    return r.returncode, r.stdout


async def screenshot_against_native():
    async with session("server-shot") as (server, browser):
        opts = FIXED + ["--start-screen", "uiCountryGroup"]
        page = await open_page(browser, server.url + "/?args=" + "%20".join(opts))
        await asyncio.sleep(2)
        web_shot = os.path.join(args.work, "web-countries.png")
        await page.screenshot(web_shot)
        # The same screen drawn by the browser build's headless backend, frame for frame as natively.
        page_headless = (await page.eval("""(() => {
            const r = tarvo.script("wait 2\\nscreenshot /tmp/countries.png\\n",
                                   ["--user-dir", "/tmp/shot/user", ...%s]);
            return btoa(String.fromCharCode(...FS.readFile("/tmp/countries.png"))); })()""" % json.dumps(opts)))
        await page.close()
        headless_shot = os.path.join(args.work, "web-headless-countries.png")
        open(headless_shot, "wb").write(base64.b64decode(page_headless))
        # The window runs in real time: natively, pictures at a range of moments around the
        # page's, of which the nearest in its animations is compared.
        work = os.path.join(args.work, "native-shot")
        moments = [1.5 + 0.1 * i for i in range(16)]
        script = "".join(f"wait 0.1\nscreenshot {work}/at-{i}.png\n" for i in range(len(moments)))
        native_output("wait 1.4\n" + script, ["--start-screen", "uiCountryGroup"], work)
        web = png.read_png(web_shot)
        window_diff = min(png.rmse(web, png.read_png(f"{work}/at-{i}.png")) for i in range(len(moments)))
        headless_diff = png.rmse(png.read_png(headless_shot), png.read_png(f"{work}/at-5.png"))
        print(f"figure screenshot: RMSE {window_diff:.2f} page canvas (bound {RMSE_BOUND}), "
              f"{headless_diff:.2f} page headless (bound {HEADLESS_BOUND}) against the native headless picture")
        check(window_diff < RMSE_BOUND, "the page's canvas shows the country screen as the native game draws it")
        check(headless_diff < HEADLESS_BOUND, "the browser build draws the country screen frame for frame as natively")


async def scenarios_in_the_page():
    async with session("server-scripts") as (server, browser):
        page = await browser.page()
        await page.navigate(server.url + "/?script")
        await page.wait_for("window.tarvo && window.tarvo.ready", 60)
        for i, name in enumerate(SCENARIOS):
            text = open(os.path.join(args.scenarios, name + ".script")).read()
            first = text.splitlines()[0] if text else ""
            extra = first[len("# args:"):].split() if first.startswith("# args:") else []
            code, want = native_output(text, extra, os.path.join(args.work, "native-" + name))
            got = await page.eval(f"tarvo.script({json.dumps(text)}, {json.dumps(['--user-dir', f'/tmp/run-{i}/user', *FIXED, *extra])})")
            same = got["status"] == code and got["output"] == want
            if not check(same, f"the scenario {name} prints in the page what it prints natively"):
                print(f"  native ({code}): {want[:600]}\n  page ({got['status']}): {got['output'][:600]}\n  {got['errors'][:600]}")
        await page.close()


async def main():
    cases = (window_and_page_share_a_record, tutorial_by_pointer_and_reload, escape_and_arrows, server_down_then_retry,
             two_devices_one_leaderboard, storage_refused_plays_on, screenshot_against_native, scenarios_in_the_page)
    for case in cases:
        if args.only and case.__name__ not in args.only:
            continue
        try:
            await case()
        except Exception as e:  # one broken case reports and the others still run
            check(False, f"{case.__name__}: {type(e).__name__}: {e}")
    return 1 if failures else 0


if __name__ == "__main__":
    parser = argparse.ArgumentParser()
    for a in ("--server", "--tarvo", "--site", "--scenarios", "--work"):
        parser.add_argument(a, required=True)
    parser.add_argument("--only", nargs="*", help="run only these cases (by their function names)")
    args = parser.parse_args()
    os.makedirs(args.work, exist_ok=True)
    sys.exit(asyncio.run(main()))
