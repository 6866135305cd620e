#!/usr/bin/python3
"""tcstool serve's measures, run by quorlin-bench (make bench).

    serve_bench.py DATA_DIR TCSTOOL

DATA_DIR holds big.tcs (1 GiB) and million.tcs (1,000,000 small samples). The server is held
to two cores (taskset); the clients run on others. Each measure prints one line in the
harness's format; the exit status is the number of measures that miss their target.
"""
import http.client
import io
import json
import multiprocessing
import os
import random
import re
import signal
import socket
import statistics
import subprocess
import sys
import threading
import time
from concurrent.futures import ThreadPoolExecutor
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

SERVER_CORES = "0,1"
misses = 0


def report_ratio(name, baseline_name, subject, baseline, target):
    """subject and baseline in seconds; PASS when subject / baseline <= target."""
    global misses
    ratio = subject / baseline
    ok = ratio <= target
    misses += 0 if ok else 1
    print("%-44s %11s | %-34s %11s | ratio %5.2f | target <= %4.2f | %s" % (
        name, "%.3f s" % subject, baseline_name, "%.3f s" % baseline, ratio, target, "PASS" if ok else "MISS"),
        flush=True)


def report_limit(name, figure, value, limit, unit):
    global misses
    ok = value <= limit
    misses += 0 if ok else 1
    print("%-44s %s | limit %s %s | %s" % (name, figure, limit, unit, "PASS" if ok else "MISS"), flush=True)


def report_floor(name, figure, value, floor, unit):
    global misses
    ok = value >= floor
    misses += 0 if ok else 1
    print("%-44s %s | at least %s %s | %s" % (name, figure, floor, unit, "PASS" if ok else "MISS"), flush=True)


def drop_from_cache(path):
    with open(path, "rb") as f:
        os.fsync(f.fileno())
        os.posix_fadvise(f.fileno(), 0, 0, os.POSIX_FADV_DONTNEED)


class Serve:
    def __init__(self, tcstool, path):
        self.started = time.perf_counter()
        self.process = subprocess.Popen(["taskset", "-c", SERVER_CORES, tcstool, "serve", "--port", "0", path],
                                        stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        line = self.process.stdout.readline().decode()
        match = re.match(r"http://127\.0\.0\.1:(\d+)/\?token=([0-9a-f]+)", line)
        self.port, self.token = int(match.group(1)), match.group(2)

    def connection(self):
        return http.client.HTTPConnection("127.0.0.1", self.port, timeout=60)

    def get(self, connection, path):
        connection.request("GET", path, headers={"Host": f"127.0.0.1:{self.port}",
                                                 "Authorization": f"token {self.token}"})
        response = connection.getresponse()
        body = response.read()
        assert response.status == 200, (path, response.status, body[:200])
        return body

    def wait_indexed(self):
        c = self.connection()
        while not json.loads(self.get(c, "/api/files"))["complete"]:
            time.sleep(0.02)

    def peak_mib(self):
        # taskset execs tcstool, so the process is the server itself.
        with open(f"/proc/{self.process.pid}/status") as status:
            for line in status:
                if line.startswith("VmHWM:"):
                    return int(line.split()[1]) / 1024

    def stop(self):
        self.process.send_signal(signal.SIGINT)
        self.process.wait(30)


def grid(server, start, count=60, connections=6):
    """What the page does for one screen: the samples from `start`, then their images over six
    connections, as a browser fetches them."""
    first = server.connection()
    samples = json.loads(server.get(first, f"/api/samples?from={start}&count={count}"))["samples"]
    paths = [f"/api/samples/{s['file']}/{s['record']}/image.png" for s in samples]
    local = threading.local()

    def fetch(path):
        if not hasattr(local, "c"):
            local.c = server.connection()
        return len(server.get(local.c, path))

    with ThreadPoolExecutor(connections) as pool:
        sizes = list(pool.map(fetch, paths))
    assert len(sizes) == count and all(sizes)


# The peer: http.server with PIL, one process a core (SO_REUSEPORT), a thread a connection,
# reading the samples with the quorlin package and making the same gray PNGs.
def python_peer(path, port, ready):
    import numpy as np  # noqa: F401
    import quorlin
    from PIL import Image

    local = threading.local()

    class Handler(BaseHTTPRequestHandler):
        protocol_version = "HTTP/1.1"

        def log_message(self, *args):
            pass

        def do_GET(self):
            if not hasattr(local, "f"):
                local.f = quorlin.open(path)
            index = int(self.path.split("/")[4]) - 1
            buffer = io.BytesIO()
            Image.fromarray(local.f[index].image).save(buffer, "PNG")
            body = buffer.getvalue()
            self.send_response(200)
            self.send_header("Content-Type", "image/png")
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            self.wfile.write(body)

    class Server(ThreadingHTTPServer):
        def server_bind(self):
            self.socket.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEPORT, 1)
            super().server_bind()

    server = Server(("127.0.0.1", port), Handler)
    ready.set()
    server.serve_forever()


def hammer(port, token, records, results):
    c = http.client.HTTPConnection("127.0.0.1", port, timeout=60)
    for record in records:
        c.request("GET", f"/api/samples/0/{record}/image.png",
                  headers={"Host": f"127.0.0.1:{port}", "Authorization": f"token {token}"})
        r = c.getresponse()
        assert r.status == 200 and r.read()
    results.put(len(records))


def tiles_per_second(port, token, total, clients=8, seed=1):
    """Distinct random records (nothing cached) from `clients` processes at once."""
    rng = random.Random(seed)
    records = [rng.randrange(1, 1_000_000) for _ in range(total)]
    results = multiprocessing.Queue()
    workers = [multiprocessing.Process(target=hammer, args=(port, token, records[k::clients], results))
               for k in range(clients)]
    started = time.perf_counter()
    for w in workers:
        w.start()
    for w in workers:
        w.join()
    elapsed = time.perf_counter() - started
    assert sum(results.get() for _ in workers) == total
    return elapsed


def client_cores():
    cores = sorted(os.sched_getaffinity(0) - {0, 1})
    if cores:
        os.sched_setaffinity(0, cores)


def main():
    data, tcstool = sys.argv[1], sys.argv[2]
    big, million = os.path.join(data, "big.tcs"), os.path.join(data, "million.tcs")
    client_cores()

    # First grid of images on the 1 GiB file, from the start of serve: cold, then warm.
    for label, cold in (("cold", True), ("warm", False)):
        times = []
        for _ in range(3):
            if cold:
                drop_from_cache(big)
            server = Serve(tcstool, big)
            while True:  # the page asks until the first samples are read
                try:
                    grid(server, 0)
                    break
                except (AssertionError, KeyError):
                    time.sleep(0.005)
            times.append(time.perf_counter() - server.started)
            server.stop()
        limit = 1.0 if cold else 0.3
        report_limit(f"serve: first grid, 1 GiB file ({label})", "median %.3f s" % statistics.median(times),
                     statistics.median(times), limit, "s")

    server = Serve(tcstool, million)
    started = time.perf_counter()
    server.wait_indexed()
    print("%-44s %.3f s | report" % ("serve: index of 1,000,000 samples", time.perf_counter() - started), flush=True)
    report_limit("serve: resident memory, 1,000,000 samples", "peak %.1f MiB" % server.peak_mib(),
                 round(server.peak_mib(), 1), round(200 + 32 * 1_000_000 / 2**20, 1), "MiB")

    # Jump to any place of the million: its screen of samples and their images.
    rng = random.Random(7)
    jumps = []
    for _ in range(40):
        start = rng.randrange(0, 1_000_000 - 60)
        t = time.perf_counter()
        grid(server, start)
        jumps.append(time.perf_counter() - t)
    p95 = statistics.quantiles(jumps, n=20)[-1]
    report_limit("serve: jump to a sample, 95th percentile", "%.1f ms" % (p95 * 1e3), round(p95 * 1e3, 1), 150, "ms")

    # A label search over the million, to its count: a new pattern each time (none cached).
    c = server.connection()
    searches = []
    for pattern in ("３", "^坍", "猾$", "徊.", "[０-９]{2}"):
        t = time.perf_counter()
        answer = json.loads(server.get(c, "/api/samples?count=0&q=" + urllib_quote(pattern)))
        searches.append(time.perf_counter() - t)
        assert answer["complete"]
    report_limit("serve: label search over 1,000,000 samples", "median %.3f s" % statistics.median(searches),
                 round(statistics.median(searches), 3), 0.5, "s")

    frames_per_second(server, million)

    # Tiles a second on two cores, side by side with the Python peer on the same two cores.
    total = 4000
    ours = tiles_per_second(server.port, server.token, total)
    server.stop()
    peer_port = free_port()
    ready = [multiprocessing.Event() for _ in range(2)]
    peers = [multiprocessing.Process(target=python_peer, args=(million, peer_port, ready[k])) for k in range(2)]
    for p in peers:
        p.start()
        os.sched_setaffinity(p.pid, {0, 1})
    for r in ready:
        r.wait(60)
    theirs = tiles_per_second(peer_port, "none", total)
    for p in peers:
        p.terminate()
        p.join()
    report_floor("serve: tiles served a second, 2 cores", "%.0f a second" % (total / ours), total / ours, 2000,
                 "a second")
    report_ratio("serve: 4000 tiles, 8 clients, 2 cores", "http.server + PIL, 2 processes", ours, theirs, 0.2)
    return misses


SCROLL = """
const done = arguments[arguments.length - 1];
const grid = document.getElementById('grid');
let frames = 0, longest = 0, last = performance.now();
const started = last;
function step(now) {
  frames += 1; longest = Math.max(longest, now - last); last = now;
  grid.scrollTop += 480;  // five rows a frame: a fast scroll through the million
  if (now - started < 3000) requestAnimationFrame(step);
  else done({frames, seconds: (now - started) / 1000, longest,
             tiles: document.querySelectorAll('#grid .tile').length});
}
requestAnimationFrame(step);
"""


def frames_per_second(server, path):
    """The page in headless Chromium scrolled through the million for three seconds."""
    import shutil
    import tempfile
    from selenium import webdriver
    from selenium.webdriver.chrome.service import Service
    from selenium.webdriver.common.by import By
    from selenium.webdriver.support.ui import WebDriverWait

    profile = tempfile.mkdtemp()
    options = webdriver.ChromeOptions()
    options.binary_location = shutil.which("chromium") or "/usr/bin/chromium"
    for flag in ("--headless", "--disable-gpu", "--disable-quic", "--no-first-run", "--disable-sync",
                 "--disable-background-networking", "--disable-component-update", f"--user-data-dir={profile}",
                 "--window-size=1280,900"):
        options.add_argument(flag)
    if os.geteuid() == 0:
        options.add_argument("--no-sandbox")
    driver = webdriver.Chrome(service=Service(shutil.which("chromedriver") or "/usr/bin/chromedriver"),
                              options=options)
    try:
        driver.set_script_timeout(60)
        driver.get(f"http://127.0.0.1:{server.port}/?token={server.token}")
        WebDriverWait(driver, 60).until(
            lambda d: d.find_element(By.TAG_NAME, "body").get_attribute("data-ready") == "true")
        result = driver.execute_async_script(SCROLL)
    finally:
        driver.quit()
        shutil.rmtree(profile, ignore_errors=True)
    fps = result["frames"] / result["seconds"]
    report_floor("serve: frames a second, scrolling the million", "%.1f a second (longest frame %.0f ms)" % (
        fps, result["longest"]), round(fps, 1), 55, "a second")


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def urllib_quote(text):
    from urllib.parse import quote
    return quote(text)


if __name__ == "__main__":
    sys.exit(main())
