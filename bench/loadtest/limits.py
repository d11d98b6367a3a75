#!/usr/bin/env python3
"""The server's resource bounds, measured on loopback against a server of its own:

  bench/loadtest/limits.py memory [--build DIR] [--connections N] [--body-mib M] [--parallel P]
      N connections (5,000) each send one request with an M MiB body (4) and stay open; prints
      the server's peak resident memory (VmHWM) and what it holds once all have sent.
  bench/loadtest/limits.py hostile [--build DIR] [--connections N] [--parallel P] [--kinds K,...]
                               [--buffer-mb N]
      N connections (20,000, less what this process's descriptor limit allows) in four equal
      kinds that each hold what they can: idle after the handshake, slow senders (a 60,000-byte
      body begun), non-readers (a small receive window, four reads of a 2 MB answer asked for)
      and huge heads (15,000 bytes of a head, unfinished); prints the server's peak resident
      memory against --buffer-mb + 64 MB + 16 KiB a connection, and its memory every second
      for 10 s after they all close.
  bench/loadtest/limits.py fd-limit [--build DIR] [--nofile N] [--idle S]
      the server under `prlimit --nofile=N:N` (128) is filled with connections until its
      descriptors run out; prints its CPU while it sits there, whether a further client waits,
      and how long that client waits once ten others leave.

Every run is bounded in connections and time and stops by itself.
"""
import argparse
import json
import os
import re
import resource
import shutil
import socket
import ssl
import subprocess
import sys
import tempfile
import threading
import time

KEY = "LimitsBenchKey0123456789abcdefghijklmno"
HZ = os.sysconf("SC_CLK_TCK")


def status_kib(pid, field):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith(field + ":"):
                return int(line.split()[1])
    return 0


def cpu_seconds(pid):
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / HZ


def open_fds(pid):
    return len(os.listdir(f"/proc/{pid}/fd"))


class Server:
    def __init__(self, build, args, wrapper=()):
        self.dir = tempfile.mkdtemp(prefix="tarvo-limits-")
        settings = os.path.join(self.dir, "settings.json")
        with open(settings, "w") as f:
            json.dump({"cloud": {"apiKey": KEY, "gatewayDomain": "localhost"}}, f)
        self.log = os.path.join(self.dir, "server.log")
        cmd = list(wrapper) + [os.path.join(build, "tarvo-server"), "--port", "0", "--data-dir",
                               os.path.join(self.dir, "data"), "--settings", settings] + list(args)
        self.proc = subprocess.Popen(cmd, stdout=open(self.log, "w"), stderr=subprocess.STDOUT)
        deadline = time.time() + 20
        self.port = 0
        while time.time() < deadline and not self.port:
            m = re.search(r"listening on https://[^ ]*:(\d+)", open(self.log).read())
            if m:
                self.port = int(m.group(1))
            elif self.proc.poll() is not None:
                break
            time.sleep(0.05)
        if not self.port:
            self.stop()
            sys.exit("limits: the server did not start:\n" + open(self.log).read())
        self.tls = ssl.create_default_context(cafile=os.path.join(self.dir, "data", "ca.pem"))

    def connect(self, timeout=10):
        raw = socket.create_connection(("127.0.0.1", self.port), timeout=timeout)
        return self.tls.wrap_socket(raw, server_hostname="localhost")

    def stop(self):
        if self.proc.poll() is None:
            self.proc.terminate()
            try:
                self.proc.wait(timeout=15)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait()
        shutil.rmtree(self.dir, ignore_errors=True)


def read_status(sock):
    """The status of one answer, reading its head and its Content-Length body."""
    data = b""
    while b"\r\n\r\n" not in data:
        chunk = sock.recv(16384)
        if not chunk:
            return 0
        data += chunk
    head, _, rest = data.partition(b"\r\n\r\n")
    m = re.search(rb"content-length:\s*(\d+)", head, re.I)
    need = int(m.group(1)) if m else 0
    while len(rest) < need:
        chunk = sock.recv(16384)
        if not chunk:
            break
        rest += chunk
    return int(head.split(b" ")[1])


def sample_peak(pid, done, peak):
    """Keeps the largest resident memory of the process in peak[0] until done is set."""
    while not done.is_set():
        try:
            peak[0] = max(peak[0], status_kib(pid, "VmRSS"))
        except OSError:
            return
        time.sleep(0.05)


def raise_own_fd_limit(need):
    soft, hard = resource.getrlimit(resource.RLIMIT_NOFILE)
    if soft < need:
        resource.setrlimit(resource.RLIMIT_NOFILE, (min(hard, max(need, soft)), hard))
    if resource.getrlimit(resource.RLIMIT_NOFILE)[0] < need:
        sys.exit(f"limits: {need} descriptors needed, the hard limit is {hard}")


def memory(a):
    raise_own_fd_limit(a.connections + 256)
    server = Server(a.build, ["--idle-seconds", "600", "--request-seconds", "60"])
    pid = server.proc.pid
    body = b"data=" + b"x" * (a.body_mib * 1024 * 1024 - 5)
    # No key: the whole body is read, then answered 401; the connection stays open.
    request = (b"POST /default/tarvo-save-playerdata HTTP/1.1\r\nHost: localhost\r\n"
               b"Content-Type: application/x-www-form-urlencoded\r\n"
               b"Content-Length: " + str(len(body)).encode() + b"\r\n\r\n") + body
    kept, statuses, lock = [], {}, threading.Lock()
    next_index = [0]
    peak = [0]
    deadline = time.time() + a.seconds

    def sender():
        while time.time() < deadline:
            with lock:
                if next_index[0] >= a.connections:
                    return
                next_index[0] += 1
            try:
                s = server.connect()
                s.sendall(request)
                st = read_status(s)
            except OSError as e:
                st = type(e).__name__
                s = None
            with lock:
                statuses[st] = statuses.get(st, 0) + 1
                if s is not None:
                    kept.append(s)

    done = threading.Event()
    threads = [threading.Thread(target=sender) for _ in range(a.parallel)]
    watch = threading.Thread(target=sample_peak, args=(pid, done, peak))
    start = time.time()
    watch.start()
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    took = time.time() - start
    time.sleep(1)
    done.set()
    watch.join()
    hwm = status_kib(pid, "VmHWM")
    rss = status_kib(pid, "VmRSS")
    fds = open_fds(pid)
    print(f"memory connections={a.connections} body_mib={a.body_mib} parallel={a.parallel} "
          f"seconds={took:.1f} statuses={dict(sorted((str(k), v) for k, v in statuses.items()))} "
          f"kept_open={len(kept)} server_fds={fds}")
    print(f"memory peak_rss_mb={max(hwm, peak[0]) / 1024:.0f} rss_after_mb={rss / 1024:.0f}")
    for s in kept:
        s.close()
    server.stop()


def hostile(a):
    soft = resource.getrlimit(resource.RLIMIT_NOFILE)[1]
    raise_own_fd_limit(min(soft, a.connections + 300))
    n = min(a.connections, resource.getrlimit(resource.RLIMIT_NOFILE)[0] - 300)
    buffer_mb = a.buffer_mb
    server = Server(a.build, ["--idle-seconds", "600", "--request-seconds", "600", "--buffer-mb", str(buffer_mb)])
    pid = server.proc.pid
    key = b"x-api-key: " + KEY.encode() + b"\r\n"
    form = b"uid=big&data=%7B%7D" + b"%0A" * 1000000
    s = server.connect()
    s.sendall(b"POST /default/tarvo-save-playerdata HTTP/1.1\r\nHost: localhost\r\n" + key +
              b"Content-Type: application/x-www-form-urlencoded\r\nContent-Length: " +
              str(len(form)).encode() + b"\r\n\r\n" + form)
    if read_status(s) != 200:
        sys.exit("limits: the large record was not saved")
    s.close()
    get = b"GET /default/tarvo-get-playerdata?uid=big HTTP/1.1\r\nHost: localhost\r\n" + key + b"\r\n"
    slow = (b"POST /default/tarvo-save-playerdata HTTP/1.1\r\nHost: localhost\r\n" + key +
            b"Content-Type: application/x-www-form-urlencoded\r\nContent-Length: 60000\r\n\r\n" + b"x" * 1000)
    huge = b"GET /default/tarvo-get-grade?uid=a HTTP/1.1\r\nHost: localhost\r\nx-pad: " + b"p" * 15000
    kinds = {"idle": b"", "slow": slow, "non-reader": get * 4, "huge-head": huge}
    names = [k for k in a.kinds.split(",") if k in kinds] or list(kinds)
    held, failed, lock = [], {}, threading.Lock()
    next_index = [0]
    peak = [0]
    done = threading.Event()

    def opener():
        while True:
            with lock:
                if next_index[0] >= n:
                    return
                i = next_index[0]
                next_index[0] += 1
            kind = names[i % len(names)]
            try:
                raw = socket.socket()
                if kind == "non-reader":
                    raw.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, 4096)
                raw.settimeout(30)
                raw.connect(("127.0.0.1", server.port))
                c = server.tls.wrap_socket(raw, server_hostname="localhost")
                if kinds[kind]:
                    c.sendall(kinds[kind])
                with lock:
                    held.append(c)
            except OSError as e:
                with lock:
                    failed[type(e).__name__] = failed.get(type(e).__name__, 0) + 1

    watch = threading.Thread(target=sample_peak, args=(pid, done, peak))
    watch.start()
    start = time.time()
    threads = [threading.Thread(target=opener) for _ in range(a.parallel)]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    took = time.time() - start
    time.sleep(2)
    rss_held = status_kib(pid, "VmRSS")
    goal = buffer_mb + 64 + 16 * len(held) / 1024
    print(f"hostile connections={n} held={len(held)} failed={failed} opened_in_s={took:.1f} "
          f"load={os.getloadavg()[0]:.1f}")
    for s in held:
        s.close()
    after = []
    for _ in range(10):
        time.sleep(1)
        after.append(status_kib(pid, "VmRSS") // 1024)
    done.set()
    watch.join()
    peak_mb = max(peak[0], status_kib(pid, "VmHWM")) / 1024
    print(f"hostile peak_rss_mb={peak_mb:.0f} held_rss_mb={rss_held / 1024:.0f} goal_mb={goal:.0f} "
          f"({'within' if peak_mb <= goal else 'PAST'} the goal)")
    print("hostile rss_mb after they closed, each second: " + " ".join(str(x) for x in after))
    server.stop()


def fd_limit(a):
    server = Server(a.build, ["--event-threads", "16", "--threads", "2", "--idle-seconds", "600",
                              "--request-seconds", "600"],
                    wrapper=[shutil.which("prlimit") or sys.exit("limits: prlimit is not installed"),
                             f"--nofile={a.nofile}:{a.nofile}", "--"])
    pid = server.proc.pid
    # Plain sockets hold the slots (no handshake needed): connect until the server stops taking
    # (its descriptors run out, or its connection cap, kept below them, is reached).
    held = []
    most, still = 0, 0
    for _ in range(a.nofile * 2):
        s = socket.create_connection(("127.0.0.1", server.port), timeout=5)
        held.append(s)
        time.sleep(0.002)
        fds = open_fds(pid)
        still = still + 1 if fds <= most else 0
        most = max(most, fds)
        if fds >= a.nofile or still >= 20:
            break
    # Those the server never took wait in its backlog, ahead of the further client: let them go.
    for s in held[len(held) - still:]:
        s.close()
    del held[len(held) - still:]
    time.sleep(0.5)
    fds = open_fds(pid)
    # A further client: it waits (in the backlog) while the server is full.
    answer = {}

    def late():
        t0 = time.time()
        try:
            s = server.connect(timeout=60)
            s.sendall(b"GET /default/tarvo-get-grade?uid=late HTTP/1.1\r\nHost: localhost\r\n"
                      b"x-api-key: " + KEY.encode() + b"\r\n\r\n")
            answer["status"] = read_status(s)
            s.close()
        except OSError as e:
            answer["status"] = type(e).__name__
        answer["at"] = time.time()
        answer["waited"] = time.time() - t0

    t = threading.Thread(target=late)
    t.start()
    time.sleep(0.5)
    c0, w0 = cpu_seconds(pid), time.time()
    time.sleep(a.idle)
    c1, w1 = cpu_seconds(pid), time.time()
    waiting = "status" not in answer
    log = open(server.log).read()
    said = re.findall(r"tarvo-server: (no file descriptor left|the connection cap is reached)", log)
    print(f"fd-limit nofile={a.nofile} held={len(held)} server_fds={fds} log_lines={len(said)} "
          f"({said[0] if said else 'none'})")
    print(f"fd-limit idle_cpu_percent={100 * (c1 - c0) / (w1 - w0):.2f} over {w1 - w0:.1f} s; "
          f"late client waiting={'yes' if waiting else 'no'}")
    left = time.time()
    for s in held[:10]:
        s.close()
    t.join(timeout=30)
    if "at" in answer:
        print(f"fd-limit after 10 left: late client status={answer['status']} "
              f"answered_after_s={answer['at'] - left:.3f}")
    else:
        print("fd-limit after 10 left: late client NOT answered within 30 s")
    for s in held[10:]:
        s.close()
    server.stop()


def main():
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("mode", choices=["memory", "hostile", "fd-limit"])
    p.add_argument("--build", default="build")
    p.add_argument("--connections", type=int, default=5000)
    p.add_argument("--body-mib", type=int, default=4)
    p.add_argument("--parallel", type=int, default=32)
    p.add_argument("--seconds", type=float, default=240, help="bound on the sending phase")
    p.add_argument("--nofile", type=int, default=128)
    p.add_argument("--buffer-mb", type=int, default=256, help="hostile: the server's --buffer-mb")
    p.add_argument("--kinds", default="idle,slow,non-reader,huge-head", help="hostile: the kinds of connection, in turn")
    p.add_argument("--idle", type=float, default=3)
    a = p.parse_args()
    a.connections = max(1, min(a.connections, 20000))
    a.body_mib = max(1, min(a.body_mib, 4))
    a.parallel = max(1, min(a.parallel, 256))
    a.seconds = max(1, min(a.seconds, 600))
    a.nofile = max(48, min(a.nofile, 4096))
    a.idle = max(0.5, min(a.idle, 60))
    {"memory": memory, "hostile": hostile, "fd-limit": fd_limit}[a.mode](a)


if __name__ == "__main__":
    main()
