"""A small client of the browser's DevTools protocol: starts Debian's chromium headless with a
fresh profile, opens pages and drives them (script evaluation, pointer and key events,
screenshots), over python3-websockets."""
import asyncio
import base64
import json
import os
import shutil
import subprocess
import tempfile
import time
import urllib.request

import websockets

CHROMIUM_FLAGS = [
    "--headless=new", "--disable-gpu", "--disable-background-networking", "--disable-component-update",
    "--disable-sync", "--no-first-run", "--no-default-browser-check", "--mute-audio",
    "--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--remote-debugging-port=0",
    "--remote-allow-origins=*", "--hide-scrollbars",
]


def find_chromium():
    return shutil.which("chromium") or shutil.which("chromium-browser")


class Page:
    def __init__(self, ws):
        self.ws = ws
        self.next_id = 0
        self.waiting = {}
        self.console = []
        self.reader = asyncio.ensure_future(self._read())

    async def _read(self):
        async for text in self.ws:
            msg = json.loads(text)
            if "id" in msg and msg["id"] in self.waiting:
                self.waiting.pop(msg["id"]).set_result(msg)
            elif msg.get("method") == "Runtime.consoleAPICalled":
                args = msg["params"]["args"]
                self.console.append(" ".join(str(a.get("value", a.get("description", ""))) for a in args))
            elif msg.get("method") == "Runtime.exceptionThrown":
                d = msg["params"]["exceptionDetails"]
                self.console.append("exception: " + d.get("exception", {}).get("description", d.get("text", "")))

    async def send(self, method, **params):
        self.next_id += 1
        fut = asyncio.get_running_loop().create_future()
        self.waiting[self.next_id] = fut
        await self.ws.send(json.dumps({"id": self.next_id, "method": method, "params": params}))
        msg = await asyncio.wait_for(fut, 120)
        if "error" in msg:
            raise RuntimeError(f"{method}: {msg['error']}")
        return msg.get("result", {})

    async def eval(self, expression, timeout=60):
        r = await self.send("Runtime.evaluate", expression=expression, awaitPromise=True, returnByValue=True,
                            timeout=timeout * 1000)
        if "exceptionDetails" in r:
            raise RuntimeError(f"{expression[:80]}: {json.dumps(r['exceptionDetails'])[:2000]}")
        return r["result"].get("value")

    async def wait_for(self, expression, seconds=30):
        """Waits (in real time) until expression is true; returns its value."""
        end = time.monotonic() + seconds
        while True:
            v = await self.eval(expression)
            if v:
                return v
            if time.monotonic() > end:
                raise TimeoutError(f"{expression} still false after {seconds} s; console: {self.console[-20:]}")
            await asyncio.sleep(0.1)

    async def navigate(self, url):
        await self.send("Page.navigate", url=url)

    async def reload(self):
        await self.send("Page.reload", ignoreCache=False)

    async def screenshot(self, path):
        r = await self.send("Page.captureScreenshot", format="png")
        with open(path, "wb") as f:
            f.write(base64.b64decode(r["data"]))

    async def mouse(self, kind, x, y, held=True):
        await self.send("Input.dispatchMouseEvent", type=kind, x=x, y=y, button="left" if held else "none",
                        buttons=1 if held and kind != "mouseReleased" else 0, clickCount=1, pointerType="mouse")

    async def point(self, x, y):
        """The mouse comes to rest at x, y as a hand moves it there (no button down)."""
        await self.mouse("mouseMoved", x, y, held=False)
        await asyncio.sleep(0.05)

    async def tap(self, x, y):
        await self.point(x, y)
        await self.mouse("mousePressed", x, y)
        await asyncio.sleep(0.1)
        await self.mouse("mouseReleased", x, y)

    async def touch_tap(self, x, y):
        """A finger down and up at x, y."""
        await self.send("Input.dispatchTouchEvent", type="touchStart", touchPoints=[{"x": x, "y": y}])
        await asyncio.sleep(0.1)
        await self.send("Input.dispatchTouchEvent", type="touchEnd", touchPoints=[])

    async def drag(self, x0, y0, x1, y1, steps=12):
        await self.point(x0, y0)
        await self.mouse("mousePressed", x0, y0)
        for i in range(1, steps + 1):
            await asyncio.sleep(0.03)
            await self.mouse("mouseMoved", x0 + (x1 - x0) * i / steps, y0 + (y1 - y0) * i / steps)
        await asyncio.sleep(0.05)
        await self.mouse("mouseReleased", x1, y1)

    async def key(self, key, code, keycode):
        for kind in ("rawKeyDown", "keyUp"):
            await self.send("Input.dispatchKeyEvent", type=kind, key=key, code=code, windowsVirtualKeyCode=keycode,
                            nativeVirtualKeyCode=keycode)
            await asyncio.sleep(0.05)

    async def close(self):
        self.reader.cancel()
        await self.ws.close()


class Browser:
    """chromium --headless=new with a profile of its own (a second Browser is a second device)."""

    def __init__(self, width=540, height=960):
        self.profile = tempfile.mkdtemp(prefix="tarvo-chromium-")
        flags = CHROMIUM_FLAGS + [f"--user-data-dir={self.profile}", f"--window-size={width},{height}"]
        if os.geteuid() == 0:
            flags.append("--no-sandbox")  # chromium refuses to run as root with its sandbox
        self.proc = subprocess.Popen([find_chromium(), *flags, "about:blank"], stdout=subprocess.DEVNULL,
                                     stderr=subprocess.DEVNULL)
        port_file = os.path.join(self.profile, "DevToolsActivePort")
        end = time.monotonic() + 30
        while not (os.path.exists(port_file) and open(port_file).read().count("\n") >= 1):
            if time.monotonic() > end or self.proc.poll() is not None:
                self.stop()
                raise RuntimeError("chromium did not start")
            time.sleep(0.05)
        self.port = int(open(port_file).read().split("\n")[0])

    async def page(self):
        # The page target chromium opened with about:blank.
        with urllib.request.urlopen(f"http://127.0.0.1:{self.port}/json/list", timeout=10) as r:
            targets = json.loads(r.read())
        url = next(t["webSocketDebuggerUrl"] for t in targets if t["type"] == "page")
        page = Page(await websockets.connect(url, max_size=64 * 1024 * 1024))
        await page.send("Page.enable")
        await page.send("Runtime.enable")
        return page

    def stop(self):
        if self.proc.poll() is None:
            self.proc.terminate()
            try:
                self.proc.wait(10)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait()
        shutil.rmtree(self.profile, ignore_errors=True)
