#!/usr/bin/env python3
"""Runs the command blocks of a guide as a reader would type them, on this machine's loopback.

    run_blocks.py GUIDE.md SOURCE_DIR BUILD_DIR

Every fenced block is taken by its language:
  sh      run with bash (-euo pipefail) from the source folder; the block must exit 0 within its
          time. What it leaves running in the background is stopped afterwards.
  nginx   a site: wrapped in a minimal nginx.conf and checked with `nginx -t`.
  ini     a systemd unit (its first line names it: "# NAME.service"): checked with
          `systemd-analyze verify`, the programs it starts taken from the build.
  text, anything else: shown output, not run.
A block is left out when the line before it is <!-- not run: REASON -->.

So that the blocks can run beside other tests, each run gets a home folder of its own (~ and
/home/me in the blocks stand for it), the fixed ports the guide uses (8443, 9443, 9444, ...)
become free ones, and `build/` stands for the build folder under test.
"""

import os
import re
import shutil
import signal
import socket
import subprocess
import sys
import tempfile

FENCE = re.compile(r"^```(\w*)\s*$")
SKIP = re.compile(r"^<!--\s*not run:.*-->\s*$")
PORT = re.compile(r"(?<![\d.])(8443|9443|9444|9445|9464|9090|8080)(?!\d)")
TIMEOUT = 120


def blocks(path):
    """(first line number, language, text) of every block not marked to be left out."""
    out, lang, start, body, skip_next = [], None, 0, [], False
    with open(path, encoding="utf-8") as f:
        lines = f.read().split("\n")
    previous = ""
    for n, line in enumerate(lines, 1):
        m = FENCE.match(line)
        if lang is None and m:
            lang, start, body = m.group(1) or "text", n, []
            skip_next = bool(SKIP.match(previous.strip()))
        elif lang is not None and line.startswith("```"):
            if not skip_next:
                out.append((start, lang, "\n".join(body) + "\n"))
            lang = None
        elif lang is not None:
            body.append(line)
        if line.strip():
            previous = line
    return out


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class Run:
    def __init__(self, source, build):
        self.source, self.build = source, build
        self.work = tempfile.mkdtemp(prefix="tarvo-docs-")
        os.chmod(self.work, 0o755)  # a database server run as its own user reaches its folder in it
        self.home = os.path.join(self.work, "home")
        os.makedirs(self.home)
        self.ports = {}
        self.env = {k: v for k, v in os.environ.items() if not k.startswith("XDG_")}
        self.env["HOME"] = self.home
        self.env["TMPDIR"] = self.work  # mktemp -d in a block lands here, and so do its servers' files

    def localize(self, text):
        text = text.replace("/home/me", self.home)
        text = re.sub(r"(?<![\w/.-])build/", self.build.rstrip("/") + "/", text)
        return PORT.sub(lambda m: str(self.ports.setdefault(m.group(1), free_port())), text)

    def sh(self, text):
        # The output goes to a file: what the block leaves running in the background keeps a
        # pipe open, and the block's end is its shell's.
        with tempfile.TemporaryFile(mode="w+", dir=self.work) as log:
            p = subprocess.Popen(["bash", "-euo", "pipefail", "-c", self.localize(text)], cwd=self.source,
                                 env=self.env, stdout=log, stderr=subprocess.STDOUT, start_new_session=True)
            try:
                status = p.wait(timeout=TIMEOUT)
            except subprocess.TimeoutExpired:
                status = None
            try:
                os.killpg(p.pid, signal.SIGTERM)  # what the block left running
            except ProcessLookupError:
                pass
            p.wait()
            self.reap()
            log.seek(0)
            out = log.read() + ("" if status is not None else "(no end after %d s)\n" % TIMEOUT)
        return status == 0, out

    def reap(self):
        """Stops the daemons a block that failed half-way left behind: every process named by a
        pid file under the run's folder (PostgreSQL's postmaster.pid, Redis's, nginx's)."""
        for folder, _, files in os.walk(self.work):
            for name in files:
                if not name.endswith(".pid"):
                    continue
                try:
                    with open(os.path.join(folder, name)) as f:
                        pid = int(f.readline().strip())
                    os.kill(pid, signal.SIGTERM)
                except (OSError, ValueError):
                    pass

    def nginx(self, text):
        conf = os.path.join(self.work, "nginx.conf")
        with open(conf, "w") as f:
            f.write("pid %s/nginx.pid;\nerror_log %s/error.log;\nevents {}\nhttp {\n%s}\n"
                    % (self.work, self.work, self.localize(text)))
        p = subprocess.run(["nginx", "-t", "-q", "-p", self.work, "-c", conf], capture_output=True, text=True)
        return p.returncode == 0, p.stdout + p.stderr

    def unit(self, text):
        first = text.split("\n", 1)[0]
        m = re.match(r"#\s*(\S+\.service)", first)
        if not m:
            return False, "the unit's first line does not name it (# NAME.service)"
        root = os.path.join(self.work, "root")
        units = os.path.join(root, "etc/systemd/system")
        os.makedirs(units, exist_ok=True)
        for prog in re.findall(r"^Exec\w*=[-@+!:]*(/\S+)", text, re.M):
            target = os.path.join(root, prog.lstrip("/"))
            os.makedirs(os.path.dirname(target), exist_ok=True)
            built = os.path.join(self.build, os.path.basename(prog))
            if not os.path.exists(target):
                os.symlink(built if os.path.exists(built) else shutil.which(os.path.basename(prog)) or "/bin/true",
                           target)
        path = os.path.join(units, m.group(1))
        with open(path, "w") as f:
            f.write(text)
        p = subprocess.run(["systemd-analyze", "verify", "--man=no", "--root=" + root, path],
                           capture_output=True, text=True)
        return p.returncode == 0, p.stdout + p.stderr


def main():
    if len(sys.argv) != 4:
        print(__doc__.strip().split("\n")[2].strip(), file=sys.stderr)
        return 2
    guide, source, build = sys.argv[1:]
    run = Run(os.path.abspath(source), os.path.abspath(build))
    checks = {"sh": run.sh, "nginx": run.nginx, "ini": run.unit}
    needs = {"nginx": "nginx", "ini": "systemd-analyze"}
    failed = ran = 0
    try:
        for line, lang, text in blocks(guide):
            check = checks.get(lang)
            if not check:
                continue
            if lang in needs and not shutil.which(needs[lang]):
                print("%s:%d: %s block not checked: %s is not installed" % (guide, line, lang, needs[lang]))
                continue
            ok, out = check(text)
            ran += 1
            if not ok:
                failed += 1
                print("%s:%d: the %s block failed:\n%s" % (guide, line, lang, out.rstrip()))
    finally:
        shutil.rmtree(run.work, ignore_errors=True)
    print("%s: %d blocks run, %d failed" % (guide, ran, failed))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
