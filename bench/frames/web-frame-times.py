#!/usr/bin/env python3
"""Drawn-frame times of the browser build in headless chromium over the first seconds of a page,
on the main screen (a named player's page opened again: the loading screen, then the main screen)
and the country and dish screens (offline, opened directly): the game's own frame-stats
(p50/p99/max of its drawn frames, from a frame's start to its present, the first frame included).

    bench/frames/web-frame-times.py [--runs N] [--seconds S]     (after scripts/web.sh --build-only)
"""
import argparse
import asyncio
import json
import os
import subprocess
import sys

root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, os.path.join(root, "tests", "web"))
from cdp import Browser  # noqa: E402
import browser_test  # noqa: E402

# Options of the page (?args=); the main screen is a named player's, whose page is opened again.
SCREENS = {
    "main": "",
    "country": "--offline --start-screen uiCountryGroup",
    "dish": "--offline --start-screen uiCountryMenus",
}
# Every animation frame's callback timed by the page, from its start: the slow ones are listed
# with when they ran (the game's frame-stats has no times of single frames).
TIME_FRAMES = """
window.tarvoSlowFrames = [];
const raf = window.requestAnimationFrame.bind(window);
window.requestAnimationFrame = (callback) => raf((t) => {
  const start = performance.now();
  callback(t);
  const took = performance.now() - start;
  if (took > 10) window.tarvoSlowFrames.push([start, took]);
});
"""


async def measure(url, seconds, named):
    browser = Browser(540, 960)
    try:
        page = await browser.page()
        await page.send("Emulation.setDeviceMetricsOverride", width=540, height=960, deviceScaleFactor=1, mobile=False)
        if named:
            await page.navigate(url)
            await page.wait_for("window.tarvo && window.tarvo.ready", 60)
            if not await browser_test.name_new_player(page, "Ana"):
                raise RuntimeError("the player could not be named")
            await asyncio.sleep(1.5)  # the record's copy in the browser's storage
        await page.send("Page.addScriptToEvaluateOnNewDocument", source=TIME_FRAMES)
        await page.navigate(url)
        await page.wait_for("window.tarvo && window.tarvo.ready && performance.getEntriesByName('tarvo-first-frame').length", 60)
        first = await page.eval("performance.getEntriesByName('tarvo-first-frame')[0].startTime")
        await page.wait_for(f"performance.now() > {first + seconds * 1000}", seconds + 30)
        stats = (await page.eval("tarvo.live('frame-stats')")).strip()
        slow = await page.eval("window.tarvoSlowFrames")
        await page.close()
        return first, stats, slow
    finally:
        browser.stop()


async def main(args):
    site = os.path.join(root, "build-web", "site")
    server = subprocess.Popen([os.path.join(root, "build", "tarvo-server"), "--plain-http", "--port", "0", "--web", site,
                               "--data-dir", os.path.join(args.work, "server")], stdout=subprocess.PIPE, text=True)
    try:
        url = server.stdout.readline().split("listening on ")[1].split(" ")[0]
        for name, options in SCREENS.items():
            for run in range(args.runs):
                page = f"{url}/?args={options.replace(' ', '%20')}" if options else url + "/"
                first, stats, slow = await measure(page, args.seconds, named=not options)
                line = next((l for l in stats.splitlines() if l.startswith("frame time")), stats)
                drawn = next((l for l in stats.splitlines() if l.startswith("frames drawn")), "")
                print(f"{name} run {run + 1}: first frame {first:.0f} ms; {line}; {drawn}")
                print("  frames over 10 ms (after the first frame: took):",
                      ", ".join(f"{t - first:+.0f}: {took:.0f} ms" for t, took in slow) or "none")
    finally:
        server.terminate()
        server.wait(10)
    print("load average:", " ".join(open("/proc/loadavg").read().split()[:3]))


if __name__ == "__main__":
    parser = argparse.ArgumentParser()
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--seconds", type=float, default=5)
    parser.add_argument("--work", default="/tmp/tarvo-web-frames")
    sys.exit(asyncio.run(main(parser.parse_args())))
