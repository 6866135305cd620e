"""tcstool serve over HTTP: what it prints, what it refuses, and that it goes on serving."""

import json
import pathlib
import re
import socket
import subprocess
import time
import urllib.parse

import pytest

from conftest import TCSTOOL, Server, make_tcs, tcstool


def serving(server):
    """The server still answers a sound request."""
    status, _, body = server.get("/api/files")
    return status == 200 and b'"files"' in body


def test_first_lines_port_and_sigint(serve, demo):
    server = serve(demo)
    assert 0 < server.port < 65536
    assert re.fullmatch(rf"ssh -N -L {server.port}:127\.0\.0\.1:{server.port} \S+", server.second_line)
    # The port is the one listened on, on both loopback addresses.
    socket.create_connection(("127.0.0.1", server.port), timeout=5).close()
    try:
        socket.create_connection(("::1", server.port), timeout=5).close()
    except OSError:
        pass  # a machine without IPv6 serves on 127.0.0.1 alone
    assert serving(server)
    status, out, err = server.stop()
    assert status == 0
    assert server.token not in out + err  # the first line is the only place it is printed


def test_two_servers_each_have_their_own_token(serve, demo):
    first, second = serve(demo), serve(demo)
    assert first.token != second.token and first.port != second.port
    assert first.get("/api/files", headers={"Authorization": f"token {second.token}"}, token=False)[0] == 403


def test_the_token_in_the_address_becomes_a_strict_cookie(serve, demo):
    server = serve(demo)
    status, headers, _ = server.get(f"/?token={server.token}", token=False)
    assert status == 303 and headers["Location"] == "/"
    cookie = headers["Set-Cookie"]
    assert "HttpOnly" in cookie and "SameSite=Strict" in cookie
    name_value = cookie.split(";")[0]
    assert name_value.endswith("=" + server.token)
    status, headers, body = server.get("/", token=False, headers={"Cookie": name_value})
    assert status == 200 and b"<!DOCTYPE html>" in body
    assert "default-src 'self'" in headers["Content-Security-Policy"]


@pytest.mark.parametrize("case", [
    "no token", "wrong token", "wrong cookie", "token of another length",
    "foreign host", "host without port", "rebinding name",
    "post foreign origin", "post with the cookie and no origin", "post null origin",
])
def test_refused_with_403(serve, demo, case):
    server = serve(demo)
    port, token = server.port, server.token
    cookie = {"Cookie": f"quorlin-token-{port}={token}"}
    request = {
        "no token": dict(method="GET", path="/api/files", token=False),
        "wrong token": dict(method="GET", path="/api/files", token=False,
                            headers={"Authorization": "token " + "0" * 64}),
        "wrong cookie": dict(method="GET", path="/api/files", token=False,
                             headers={"Cookie": f"quorlin-token-{port}={'1' * 64}"}),
        "token of another length": dict(method="GET", path=f"/api/files?token={token[:32]}", token=False),
        "foreign host": dict(method="GET", path="/api/files", host=f"evil.example:{port}"),
        "host without port": dict(method="GET", path="/api/files", host="127.0.0.1"),
        "rebinding name": dict(method="GET", path="/api/files", token=False, headers=cookie,
                               host=f"attacker.example:{port}"),
        "post foreign origin": dict(method="POST", path="/api/changes", body=b"{}",
                                    headers={"Origin": "http://evil.example"}),
        "post with the cookie and no origin": dict(method="POST", path="/api/changes", body=b"{}",
                                                    token=False, headers=cookie),
        "post null origin": dict(method="POST", path="/api/changes", body=b"{}", token=False,
                                 headers={**cookie, "Origin": "null"}),
    }[case]
    status, _, body = server.request(request.pop("method"), request.pop("path"), **request)
    assert status == 403
    assert body == b"forbidden\n"  # nothing else: no file name, no sample
    assert serving(server)


@pytest.mark.parametrize("path", [
    "/../../etc/passwd", "/api/../../etc/passwd", "/api/samples/0/1/../../../../etc/passwd",
    "/etc/passwd", "/api/files/..", "/api/samples/1/1", "/api/samples/0/0", "/api/samples/0/24",
    "/api/samples/-1/1", "/api/samples/0/1/x.png", "/api/samples/0/1/image.png/x",
    "/api/samples/%2e%2e/1", "/api/pages/0/0.png", "/api/pages/0/6.png", "/api/pages/0/1",
    "/api/samples/0x0/1", "/app.js/..", "/index.html", "/favicon.ico",
])
def test_anything_but_the_files_by_id_is_404(serve, demo, path):
    server = serve(demo)
    connection = socket.create_connection(("127.0.0.1", server.port), timeout=10)
    connection.sendall(f"GET {path} HTTP/1.1\r\nHost: 127.0.0.1:{server.port}\r\n"
                       f"Authorization: token {server.token}\r\nConnection: close\r\n\r\n".encode())
    answer = b""
    while chunk := connection.recv(65536):
        answer += chunk
    assert answer.startswith(b"HTTP/1.1 404"), (path, answer[:200])
    assert b"root:" not in answer
    assert serving(server)


def test_pictures_are_the_bytes_export_and_render_write(serve, demo, tmp_path):
    server = serve(demo)
    tcstool("export", demo, "-o", tmp_path / "export")
    for record in (1, 12, 23):
        status, headers, body = server.get(f"/api/samples/0/{record}/image.png")
        assert status == 200 and headers["Content-Type"] == "image/png"
        assert body == (tmp_path / "export" / f"{record:06d}.png").read_bytes()
    tcstool("render", demo, 3, "-o", tmp_path / "page3.png")
    status, _, body = server.get("/api/pages/0/3.png")
    assert status == 200 and body == (tmp_path / "page3.png").read_bytes()
    status, headers, body = server.get("/api/samples/0/12/drawn.png")
    assert status == 200 and body.startswith(b"\x89PNG\r\n\x1a\n")


def test_pictures_carry_a_strong_etag_and_are_not_sent_again(serve, demo):
    server = serve(demo)
    for path in ("/api/samples/0/5/image.png", "/api/samples/0/5/drawn.png", "/api/pages/0/1.png"):
        status, headers, body = server.get(path)
        etag = headers["ETag"]
        assert status == 200 and re.fullmatch(r'"[^"]+"', etag)  # strong: no W/
        assert re.fullmatch(r"private, max-age=\d+", headers["Cache-Control"])
        status, headers, again = server.get(path, headers={"If-None-Match": etag})
        assert status == 304 and again == b"" and headers["ETag"] == etag
        assert server.get(path, headers={"If-None-Match": '"other"'})[0] == 200
    tags = {server.get(p)[1]["ETag"] for p in ("/api/samples/0/5/image.png", "/api/samples/0/6/image.png",
                                                "/api/samples/0/5/drawn.png")}
    assert len(tags) == 3


def test_a_picture_changes_its_etag_when_the_file_changes(serve, tmp_path):
    path = tmp_path / "f.tcs"
    make_tcs("demo", path)
    first = serve(path).get("/api/samples/0/1/image.png")[1]["ETag"]
    path.write_bytes(path.read_bytes())  # a new time of last writing
    assert serve(path).get("/api/samples/0/1/image.png")[1]["ETag"] != first


def test_oversized_requests_are_refused(serve, demo):
    server = serve(demo)
    status, _, _ = server.get("/api/files", headers={"X-Padding": "x" * 100_000})
    assert status in (413, 431)
    status, _, _ = server.request("POST", "/api/changes", body=b"x" * 200_000)
    assert status == 413
    assert serving(server)


def test_clients_cut_off_or_slow_cost_only_their_connections(serve, demo):
    server = serve(demo)
    stalled = []
    for k in range(60):
        s = socket.create_connection(("127.0.0.1", server.port), timeout=10)
        # Half a request line, half the headers, half a body: then nothing more.
        s.sendall([b"GET /api/fi", f"GET /api/files HTTP/1.1\r\nHost: 127.0.0.1:{server.port}\r\n".encode(),
                   f"POST /api/changes HTTP/1.1\r\nHost: 127.0.0.1:{server.port}\r\nAuthorization: token "
                   f"{server.token}\r\nContent-Length: 1000\r\n\r\n{{\"op\"".encode()][k % 3])
        stalled.append(s)
    started = time.monotonic()
    assert serving(server)
    for s in stalled[::2]:
        s.close()  # cut off part way
    assert serving(server)
    garbage = socket.create_connection(("127.0.0.1", server.port), timeout=10)
    garbage.sendall(b"\x16\x03\x01\x02\x00\x01\x00\x01\xfc\x03\x03" + bytes(range(256)) * 4 + b"\r\n\r\n")
    garbage.recv(4096)  # the library answers or closes: either way, only this connection
    garbage.close()
    assert serving(server)
    assert time.monotonic() - started < 10
    for s in stalled[1::2]:
        s.close()


def test_the_first_samples_are_served_while_the_files_are_read(serve, tmp_path):
    make_tcs("small", tmp_path / "a.tcs", "--count", 1000)
    make_tcs("small", tmp_path / "big.tcs", "--count", 1_000_000)
    server = serve(tmp_path / "a.tcs", tmp_path / "big.tcs", indexed=False)
    deadline = time.monotonic() + 60
    while True:
        status, _, body = server.get("/api/samples?from=0&count=10")
        answer = json.loads(body)
        if len(answer["samples"]) == 10:
            break
        assert status == 200 and time.monotonic() < deadline
        time.sleep(0.01)
    # The first samples are served while a million more are still being read.
    assert answer["complete"] is False and answer["total"] < 1_001_000


def test_a_host_other_than_loopback_is_refused_without_allow_remote(demo):
    done = subprocess.run([TCSTOOL, "serve", demo, "--port", "0", "--host", "192.0.2.1"],
                          capture_output=True, timeout=30)
    assert done.returncode == 2 and done.stdout == b""
    assert b"--allow-remote" in done.stderr
    # Allowed, it warns first; this address is none of the machine's, so it cannot listen.
    done = subprocess.run([TCSTOOL, "serve", demo, "--port", "0", "--host", "192.0.2.1", "--allow-remote"],
                          capture_output=True, timeout=30)
    assert b"not encrypted" in done.stderr
    assert done.returncode == 2 and done.stdout == b""


def test_the_interface_lists_files_samples_and_filters(serve, demo, tmp_path):
    server = serve(demo)
    files = json.loads(server.get("/api/files")[2])
    assert files["files"][0]["samples"] == 23 and files["files"][0]["pages"] == 5
    answer = json.loads(server.get("/api/samples?from=20&count=10")[2])
    assert answer["total"] == 23 and [s["record"] for s in answer["samples"]] == [21, 22, 23]
    kept = re.search(r"kept (\d+) of", tcstool("select", demo, "-o", tmp_path / "w.tcs", "--width", "100..250",
                                               "--lines", "3..")).group(1)
    answer = json.loads(server.get("/api/samples?width=100..250&lines=3..&count=100")[2])
    assert answer["total"] == int(kept)
    assert all(100 <= s["width"] <= 250 for s in answer["samples"])
    status, _, body = server.get("/api/samples?width=abc")
    assert status == 400 and b"error" in body
    status, _, body = server.get("/api/samples?q=%28")
    assert status == 400
    details = json.loads(server.get("/api/samples/0/3")[2])
    page = json.loads(tcstool("page", demo, 1, "--json"))["samples"][2]
    assert details["lines"] == page["lines"] and details["text"] == page["text"]


def test_stats_and_plot_are_those_of_tcstool_stats(serve, demo, tmp_path):
    server = serve(demo)
    served = json.loads(server.get("/api/stats")[2])
    expected = json.loads(tcstool("stats", demo, "--json", "--plot", tmp_path / "plot.png"))
    for key in ("samples", "pages", "width", "height", "line_count", "label_length", "characters",
                "distinct_characters", "gb2312_level1", "gb2312_level2", "other_characters", "problem_count"):
        assert served[key] == expected[key], key
    status, headers, body = server.get("/api/stats/plot.png")
    assert status == 200 and body == (tmp_path / "plot.png").read_bytes()


def copy_of_demo(demo, tmp_path):
    path = tmp_path / "demo.tcs"
    path.write_bytes(demo.read_bytes())
    return path


def post_change(server, change, **kwargs):
    return server.request("POST", "/api/changes", body=json.dumps(change).encode(),
                          headers={"Content-Type": "application/json"}, **kwargs)


def test_a_change_is_checked_completed_and_appended(serve, demo, tmp_path):
    path = copy_of_demo(demo, tmp_path)
    server = serve(path, "--author", "reviewer")
    changes = tmp_path / "demo.tcs.changes.jsonl"  # beside the first file, by default
    sha256 = json.loads(server.get("/api/samples/0/4")[2])["sha256"]
    status, _, body = post_change(server, {"op": "drop", "file": 0, "record": 4, "sha256": sha256,
                                           "author": "someone else", "time": "2000-01-01T00:00:00Z"})
    assert status == 200, body
    [line] = [json.loads(l) for l in changes.read_text().splitlines()]
    assert line["op"] == "drop" and line["record"] == 4 and line["sha256"] == sha256
    assert line["file"] == str(path)  # as given to serve, and so to apply
    assert line["author"] == "reviewer" and re.fullmatch(r"\d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ", line["time"])
    assert line["time"] != "2000-01-01T00:00:00Z"
    refusals = [
        ({"op": "drop", "file": 0, "record": 5, "sha256": sha256}, 409),  # another record's hash: stale
        ({"op": "drop", "file": 0, "record": 5, "sha256": "zz"}, 400),
        ({"op": "relabel", "file": 0, "record": 5, "sha256": sha256}, 400),  # no label
        ({"op": "explode", "file": 0, "record": 5, "sha256": sha256}, 400),
        ({"op": "drop", "file": 1, "record": 5, "sha256": sha256}, 404),
        ({"op": "drop", "file": "../../etc/passwd", "record": 5, "sha256": sha256}, 404),
        ({"op": "drop", "file": 0, "record": 99, "sha256": sha256}, 404),
    ]
    for change, expected in refusals:
        assert post_change(server, change)[0] == expected, change
    assert server.request("POST", "/api/changes", body=b"{not json")[0] == 400
    assert len(changes.read_text().splitlines()) == 1  # nothing refused was appended
    marked = json.loads(server.get("/api/samples?changed=dropped")[2])
    assert marked["total"] == 1 and marked["samples"][0]["record"] == 4
    counts = json.loads(server.get("/api/changes/counts")[2])
    assert counts["changes"] == 1 and counts["dropped"] == 1
    assert serving(server)


def test_a_flag_is_taken_back_by_the_flag_cleared(serve, demo, tmp_path):
    server = serve(copy_of_demo(demo, tmp_path))
    steps = [  # (record, flag word, records flagged after it)
        (4, "check", [4]),
        (4, "cleared", []),
        (5, "blurred", [5]),
        (5, "cleared", []),
        (5, "check", [5]),
        (4, "Cleared", [4, 5]),  # the word is exact
    ]
    for record, word, flagged in steps:
        sha256 = json.loads(server.get(f"/api/samples/0/{record}")[2])["sha256"]
        assert post_change(server, {"op": "flag", "flag": word, "file": 0, "record": record, "sha256": sha256})[0] == 200
        assert json.loads(server.get("/api/changes/counts")[2])["flagged"] == len(flagged), (record, word)
        listed = json.loads(server.get("/api/samples?changed=flagged")[2])
        assert [sample["record"] for sample in listed["samples"]] == flagged, (record, word)


def test_a_change_to_a_record_rewritten_since_is_stale(serve, demo, tmp_path):
    path = copy_of_demo(demo, tmp_path)
    server = serve(path)
    sha256 = json.loads(server.get("/api/samples/0/2")[2])["sha256"]
    details = json.loads(server.get("/api/samples/0/2")[2])
    data = bytearray(path.read_bytes())
    last = details["offset"] + details["size"] - 1  # the record's last pixel
    data[last] ^= 0xFF
    with open(path, "r+b") as f:  # rewritten in place: the same file, its bytes changed
        f.write(bytes(data))
    status, _, body = post_change(server, {"op": "drop", "file": 0, "record": 2, "sha256": sha256})
    assert status == 409 and json.loads(body)["sha256"] != sha256


def test_the_download_is_what_apply_writes(serve, demo, tmp_path):
    path = copy_of_demo(demo, tmp_path)
    server = serve(path)
    for record, change in ((3, {"op": "drop"}), (7, {"op": "relabel", "label": "新标签"}), (9, {"op": "flag", "flag": "blurred"})):
        sha256 = json.loads(server.get(f"/api/samples/0/{record}")[2])["sha256"]
        assert post_change(server, {**change, "file": 0, "record": record, "sha256": sha256})[0] == 200
    status, headers, body = server.get("/api/download")
    assert status == 200 and "attachment" in headers["Content-Disposition"]
    done = subprocess.run([TCSTOOL, "apply", path, "--changes", tmp_path / "demo.tcs.changes.jsonl",
                           "-o", tmp_path / "applied.tcs", "--no-sources"], capture_output=True)
    assert done.returncode == 0, done.stderr
    assert body == (tmp_path / "applied.tcs").read_bytes()
    assert json.loads(tcstool("info", tmp_path / "applied.tcs", "--json"))["records"] == 22


def test_predictions_beside_the_labels(serve, demo, tmp_path):
    rows = [json.loads(line) for line in tcstool("page", demo, 1, "--json").splitlines()[:1]][0]["samples"]
    labels = [s["text"] for s in rows]  # records 1 to 5
    predictions = tmp_path / "p.jsonl"
    read = [labels[0], "X" + labels[1][1:], labels[2], labels[3][:-1], labels[4]]
    predictions.write_text("".join(json.dumps({"record": r + 1, "text": t}) + "\n" for r, t in enumerate(read)))
    server = serve(demo, "--predictions", predictions)
    assert json.loads(server.get("/api/files")[2])["predictions"] is True
    differ = json.loads(server.get("/api/samples?differs=1")[2])
    assert [s["record"] for s in differ["samples"]] == [2, 4]
    assert json.loads(server.get("/api/samples?differs=0")[2])["total"] == 3
    details = json.loads(server.get("/api/samples/0/2")[2])
    assert details["prediction"] == read[1] and details["prediction_errors"] == 1
    assert details["prediction_differs"] == [True] + [False] * (len(read[1]) - 1)
    assert "prediction" not in json.loads(server.get("/api/samples/0/6")[2])
    # A predictions file that is not one is refused before anything is served.
    predictions.write_text('{"record": "one", "text": "x"}\n')
    done = subprocess.run([TCSTOOL, "serve", demo, "--port", "0", "--predictions", predictions],
                          capture_output=True, timeout=30)
    assert done.returncode == 2 and done.stdout == b"" and b"line 1" in done.stderr


def test_a_pattern_the_engine_gives_up_on_is_refused_and_the_server_serves_on(serve, tmp_path):
    import sys
    sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[2] / "python" / "tests"))
    import tcsbytes
    # Enough samples for the search to be split over threads; labels of 25 x's, against which
    # the pattern backtracks past the engine's limits.
    record = tcsbytes.record(1, 1, label=b"x\0" * 25, pixels=b"\x80")
    path = tmp_path / "x.tcs"
    tcsbytes.write(path, [record] * 70000)
    server = serve(path)
    status, _, body = server.get("/api/samples?count=0&q=" + urllib.parse.quote("(x*)*\\d"))
    assert status == 400 and b"regular expression" in body
    assert json.loads(server.get("/api/samples?count=1&q=x")[2])["total"] == 70000
