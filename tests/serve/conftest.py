"""A tcstool serve process for each test that asks for one, and a headless Chromium."""

import http.client
import json
import os
import pathlib
import re
import shutil
import signal
import subprocess
import tempfile
import time

import pytest

MAKE_TCS = os.environ.get("QUORLIN_MAKE_TCS", "make-tcs")
TCSTOOL = os.environ.get("QUORLIN_TCSTOOL", "tcstool")
FIRST_LINE = re.compile(r"^http://127\.0\.0\.1:(\d+)/\?token=([0-9a-f]{64})$")


def make_tcs(*args):
    subprocess.run([MAKE_TCS, *map(str, args)], check=True, stdout=subprocess.DEVNULL)


def tcstool(*args):
    done = subprocess.run([TCSTOOL, *map(str, args)], capture_output=True, check=False)
    assert done.returncode in (0, 1), done.stderr.decode()
    return done.stdout.decode()


class Server:
    """tcstool serve on a port the system picks; ended by SIGINT when the test ends."""

    def __init__(self, *args, cwd=None):
        self.process = subprocess.Popen(
            [TCSTOOL, "serve", "--port", "0", *map(str, args)],
            stdout=subprocess.PIPE, stderr=subprocess.PIPE, cwd=cwd)
        self.first_line = self.process.stdout.readline().decode().rstrip("\n")
        match = FIRST_LINE.match(self.first_line)
        assert match, (self.first_line, self.process.stderr.read().decode() if self.process.poll() is not None else "")
        self.port = int(match.group(1))
        self.token = match.group(2)
        self.second_line = self.process.stdout.readline().decode().rstrip("\n")
        self.url = self.first_line

    def request(self, method, path, body=None, headers=None, token=True, host=None):
        """The status, headers and body of one request on a connection of its own."""
        connection = http.client.HTTPConnection("127.0.0.1", self.port, timeout=30)
        sent = {"Host": host or f"127.0.0.1:{self.port}"}
        if token:
            sent["Authorization"] = f"token {self.token}"
        sent.update(headers or {})
        connection.putrequest(method, path, skip_host=True, skip_accept_encoding=True)
        for name, value in sent.items():
            connection.putheader(name, value)
        if body is not None:
            connection.putheader("Content-Length", str(len(body)))
        connection.endheaders(body)
        response = connection.getresponse()
        data = response.read()
        connection.close()
        return response.status, response.headers, data

    def wait_indexed(self):
        """Waits until every file has been read."""
        deadline = time.monotonic() + 60
        while not json.loads(self.get("/api/files")[2])["complete"]:
            assert time.monotonic() < deadline
            time.sleep(0.05)
        return self

    def get(self, path, **kwargs):
        return self.request("GET", path, **kwargs)

    def stop(self):
        """SIGINT; the exit status and what it printed after the first two lines."""
        if self.process.poll() is None:
            self.process.send_signal(signal.SIGINT)
        out, err = self.process.communicate(timeout=30)
        return self.process.returncode, out.decode(), err.decode()


@pytest.fixture
def serve():
    servers = []

    def start(*args, indexed=True, **kwargs):
        server = Server(*args, **kwargs)
        servers.append(server)
        return server.wait_indexed() if indexed else server

    yield start
    for server in servers:
        server.stop()


@pytest.fixture(scope="session")
def demo(tmp_path_factory) -> pathlib.Path:
    """23 strings on 5 pages, labels of hanzi and single-byte digits."""
    path = tmp_path_factory.mktemp("demo") / "demo.tcs"
    make_tcs("demo", path)
    return path


@pytest.fixture
def browser():
    """Headless Chromium through chromedriver, with a profile of its own."""
    from selenium import webdriver
    from selenium.webdriver.chrome.service import Service

    profile = tempfile.mkdtemp(prefix="quorlin-chromium-")
    options = webdriver.ChromeOptions()
    options.binary_location = shutil.which("chromium") or "/usr/bin/chromium"
    for flag in ("--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
                 "--disable-background-networking", "--disable-component-update", "--disable-sync",
                 "--disable-dev-shm-usage", f"--user-data-dir={profile}", "--window-size=1200,900"):
        options.add_argument(flag)
    if os.geteuid() == 0:
        options.add_argument("--no-sandbox")  # Chromium refuses to start as root with its sandbox
    driver = webdriver.Chrome(service=Service(shutil.which("chromedriver") or "/usr/bin/chromedriver"),
                              options=options)
    driver.set_script_timeout(30)
    yield driver
    driver.quit()
    shutil.rmtree(profile, ignore_errors=True)
