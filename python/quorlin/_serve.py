"""quorlin.serve: `tcstool serve` started from Python (a notebook), with its link."""

from __future__ import annotations

import atexit
import os
import re
import shutil
import signal
import subprocess
from typing import IO, Iterable, List, Optional, Union, cast

PathLike = Union[str, "os.PathLike[str]"]

_FIRST_LINE = re.compile(r"^http://[^/]+:(\d+)/\?token=[0-9a-f]+$")
_running: List["Server"] = []


class Server:
    """A running `tcstool serve`: `url` (the address with its token, to open once), `port`,
    `ssh` (the command that brings the port to another machine) and `stop()`. Used as a context
    manager, it stops at the end of the block; it stops when Python ends, too."""

    def __init__(self, process: "subprocess.Popen[bytes]", url: str, port: int, ssh: str) -> None:
        self.process = process
        self.url = url
        self.port = port
        self.ssh = ssh

    def stop(self, timeout: float = 30) -> int:
        """Ends the server (SIGINT, as Ctrl+C does) and waits for it; its exit status."""
        if self.process.poll() is None:
            self.process.send_signal(signal.SIGINT)
            try:
                self.process.wait(timeout)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        if self in _running:
            _running.remove(self)
        return cast(int, self.process.returncode)

    @property
    def running(self) -> bool:
        return self.process.poll() is None

    def __enter__(self) -> "Server":
        return self

    def __exit__(self, *exc: object) -> None:
        self.stop()

    def __repr__(self) -> str:
        state = "running" if self.running else "stopped"
        return f"<quorlin.Server on port {self.port}, {state}>"

    def _repr_html_(self) -> str:
        from html import escape

        if not self.running:
            return f"<p>Quorlin server on port {self.port}: stopped</p>"
        return (f'<p>Quorlin: <a href="{escape(self.url)}" target="_blank" rel="noopener noreferrer">'
                f"{escape(self.url)}</a><br><code>{escape(self.ssh)}</code></p>")


def _tcstool(given: Optional[PathLike]) -> str:
    found = os.fspath(given) if given else os.environ.get("QUORLIN_TCSTOOL") or shutil.which("tcstool")
    if not found:
        raise FileNotFoundError("tcstool not found: install Quorlin, or give tcstool=PATH")
    return found


def serve(paths: Union[PathLike, Iterable[PathLike]], *, port: int = 0, changes: Optional[PathLike] = None,
          author: Optional[str] = None, recursive: bool = False, tcstool: Optional[PathLike] = None,
          show: bool = True) -> Server:
    """Starts `tcstool serve` on the TCS files and folders `paths` and gives the running Server.

    It listens on 127.0.0.1 (and ::1) only, on `port` (0: one the system picks), and every
    request needs the token in `url`. With `show` the link is shown (in Jupyter, as a link;
    elsewhere printed). `changes` and `author` are those of the curation (tcstool serve
    --changes, --author). Raises RuntimeError, with what tcstool said, when it cannot start."""
    if isinstance(paths, (str, os.PathLike)):
        paths = [paths]
    command = [_tcstool(tcstool), "serve", "--port", str(int(port))]
    if changes is not None:
        command += ["--changes", os.fspath(changes)]
    if author is not None:
        command += ["--author", author]
    if recursive:
        command.append("--recursive")
    command += ["--", *[os.fspath(p) for p in paths]]
    process = subprocess.Popen(command, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    stdout = cast(IO[bytes], process.stdout)
    first = stdout.readline().decode("utf-8", "replace").rstrip("\n")
    match = _FIRST_LINE.match(first)
    if not match:
        process.kill()
        _, err = process.communicate()
        raise RuntimeError("tcstool serve did not start: " + err.decode("utf-8", "replace").strip())
    ssh = stdout.readline().decode("utf-8", "replace").rstrip("\n")
    server = Server(process, first, int(match.group(1)), ssh)
    _running.append(server)
    if show:
        try:
            from IPython import get_ipython
            from IPython.display import HTML, display

            if get_ipython() is not None:
                display(HTML(server._repr_html_()))
            else:
                print(server.url)
        except ImportError:
            print(server.url)
    return server


@atexit.register
def _stop_all() -> None:
    for server in list(_running):
        server.stop()
