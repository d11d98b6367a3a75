#!/usr/bin/env python3
"""Lays out the browser build for serving: every file but the page gets its content hash in its
name (so it may be cached for good), the page names them, and each file gets .gz and .br copies
for browsers that take them. The fallback fonts of web/fonts.txt go into fonts/ beside them,
outside the data the page loads before its first frame: the page fetches one when a letter
needs it.

    web/publish.py BUILD_DIR SITE_DIR
"""
import gzip
import hashlib
import shutil
import sys
from pathlib import Path

try:
    import brotli
except ImportError:  # python3-brotli; without it only .gz copies are made
    brotli = None

WEB = Path(__file__).resolve().parent
BUILT = ["tarvo.js", "tarvo.wasm", "tarvo.data"]


def hashed(src: Path, site: Path, folder: str = "") -> str:
    data = src.read_bytes()
    name = f"{folder}{src.stem}.{hashlib.sha256(data).hexdigest()[:12]}{src.suffix}"
    (site / name).write_bytes(data)
    return name


def fallback_fonts() -> list:
    lines = (WEB / "fonts.txt").read_text().splitlines()
    return [Path(line) for line in lines if line.strip() and not line.startswith("#")]


def compress(path: Path) -> None:
    data = path.read_bytes()
    with gzip.open(str(path) + ".gz", "wb", compresslevel=9) as f:
        f.write(data)
    if brotli:
        Path(str(path) + ".br").write_bytes(brotli.compress(data, quality=9))


def main() -> int:
    if len(sys.argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    build, site = Path(sys.argv[1]), Path(sys.argv[2])
    if site.exists():
        shutil.rmtree(site)
    site.mkdir(parents=True)
    names = {n: hashed(build / n, site) for n in BUILT}
    page_js = hashed(WEB / "page.js", site)
    (site / "fonts").mkdir()
    for font in fallback_fonts():
        names["fonts/" + font.name] = hashed(font, site, "fonts/")
    files = ",".join(f'"{k}":"{v}"' for k, v in names.items() if k != "tarvo.js")
    page = (WEB / "index.html").read_text()
    page = page.replace('<script src="@PAGE_JS@"></script>',
                        f'<script>window.tarvoFiles = {{{files}}};</script>\n<script src="{page_js}"></script>')
    page = page.replace("@GAME_JS@", names["tarvo.js"])
    (site / "index.html").write_text(page)
    for f in sorted(p for p in site.rglob("*") if p.is_file()):
        compress(f)
    return 0


if __name__ == "__main__":
    sys.exit(main())
