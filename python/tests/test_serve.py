"""quorlin.serve starts tcstool serve, shows its link and stops it."""

import json
import os
import urllib.request

import pytest

import quorlin


def test_serve_gives_the_address_and_stops(demo, capsys):
    server = quorlin.serve(demo, tcstool=os.environ.get("QUORLIN_TCSTOOL"))
    try:
        assert server.running and server.url.startswith(f"http://127.0.0.1:{server.port}/?token=")
        assert capsys.readouterr().out.strip() == server.url  # shown once, outside a notebook
        assert server.ssh.startswith(f"ssh -N -L {server.port}:127.0.0.1:{server.port} ")
        token = server.url.split("token=")[1]
        request = urllib.request.Request(f"http://127.0.0.1:{server.port}/api/files",
                                         headers={"Authorization": f"token {token}"})
        files = json.load(urllib.request.urlopen(request, timeout=30))["files"]
        assert files[0]["name"].endswith("demo.tcs")
        assert "href" in server._repr_html_()
    finally:
        assert server.stop() == 0
    assert not server.running and "stopped" in repr(server)


def test_serve_says_why_it_cannot_start(tmp_path):
    with pytest.raises(RuntimeError, match="no TCS files"):
        quorlin.serve(tmp_path, tcstool=os.environ.get("QUORLIN_TCSTOOL"), show=False)
