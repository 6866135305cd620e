"""Changes, sources and verification from Python, against records built here byte by byte."""

import hashlib
import json
import os

import pytest

import quorlin
import tcsbytes
from conftest import tcstool


@pytest.fixture
def six(tmp_path):
    """Six records of their own sizes and labels; the records' bytes as a list."""
    records = [tcsbytes.record(4 + k, 3, label=bytes([0x31 + k, 0]), lines=[(k, 0, 1, 2)]) for k in range(6)]
    path = tmp_path / "six.tcs"
    tcsbytes.write(path, records)
    return path, records


def test_sample_sha256_is_that_of_the_records_bytes(six):
    path, records = six
    with quorlin.open(path) as f:
        assert [s.sha256 for s in f] == [hashlib.sha256(r).hexdigest() for r in records]


def test_changes_are_read_back_as_appended_and_bad_ones_refused(six, tmp_path):
    path, records = six
    log = tmp_path / "changes.jsonl"
    made = [
        {"op": "drop", "file": path, "record": 2, "sha256": hashlib.sha256(records[1]).hexdigest(), "reason": "blurred"},
        {"op": "relabel", "file": str(path), "record": 3, "sha256": hashlib.sha256(records[2]).hexdigest(), "label": "中Ａ"},
        {"op": "lines", "file": str(path), "record": 4, "sha256": hashlib.sha256(records[3]).hexdigest(), "lines": [(1, 2, 3, 4)]},
        {"op": "flag", "file": str(path), "record": 5, "sha256": hashlib.sha256(records[4]).hexdigest(), "flag": "worst"},
    ]
    quorlin.append_changes(log, made[:2])
    quorlin.append_changes(log, made[2:])
    read = quorlin.read_changes(log)
    assert [c["op"] for c in read] == ["drop", "relabel", "lines", "flag"]
    assert read[0]["file"] == str(path) and read[0]["reason"] == "blurred" and read[0]["author"]
    assert read[1]["label"] == "中Ａ" and "lines" not in read[1]
    assert read[2]["lines"] == [(1, 2, 3, 4)]
    assert [c["line"] for c in read] == [1, 2, 3, 4]
    table = quorlin.read_changes(log, frame=True)
    assert list(table["record"]) == [2, 3, 4, 5] and list(table.columns)[:4] == ["op", "file", "record", "sha256"]

    bad = dict(made[0], sha256="beef")
    with pytest.raises(ValueError, match="change 2: sha256: not 64 hexadecimal digits"):
        quorlin.append_changes(log, [made[0], bad])
    with pytest.raises(ValueError, match="label: character 1"):
        quorlin.append_changes(log, [dict(made[1], label="€")])
    assert len(quorlin.read_changes(log)) == 4  # nothing of a refused batch was appended


def test_apply_then_diff_and_sources_and_origins(six, tmp_path):
    path, records = six
    changes = [
        {"op": "drop", "file": path, "record": 1, "sha256": hashlib.sha256(records[0]).hexdigest()},
        {"op": "relabel", "file": path, "record": 4, "sha256": hashlib.sha256(records[3]).hexdigest(), "label": "Z"},
    ]
    out = tmp_path / "out.tcs"
    counts = quorlin.apply_changes(path, changes, out)
    assert counts == {"read": 6, "written": 5, "dropped": 1, "relabelled": 1, "relined": 0, "problems": 0}
    expected = records[1:3] + [tcsbytes.record(7, 3, label=b"Z\0", lines=[(3, 0, 1, 2)], pixels=records[3][-21:])] + records[4:]
    assert out.read_bytes() == tcsbytes.header() + b"".join(expected)

    with quorlin.open(out) as f:
        sources = f.sources
    assert [s["source_record"] for s in sources] == [2, 3, 4, 5, 6]
    assert {s["file"] for s in sources} == {os.path.abspath(path)}
    assert sources[2]["sha256"] == hashlib.sha256(expected[2]).hexdigest()
    assert quorlin.read_sources(out, frame=True)["offset"].tolist() == [s["offset"] for s in sources]
    with quorlin.open(path) as f:
        assert f.sources is None

    # diff finds the same changes, and they make the file again byte for byte.
    found = quorlin.diff(path, out, output=tmp_path / "d.jsonl")
    assert [(c["op"], c["record"]) for c in found] == [("drop", 1), ("relabel", 4)]
    again = tmp_path / "again.tcs"
    quorlin.apply_changes(path, tmp_path / "d.jsonl", again)
    assert again.read_bytes() == out.read_bytes()
    assert quorlin.verify(out) == []

    # A stale change is refused, with its place (its line, from a file), and nothing is written.
    with pytest.raises(ValueError, match="change 1: record 1 of .* has changed since"):
        quorlin.apply_changes(path, [dict(changes[1], record=1)], tmp_path / "no.tcs")
    stale = tmp_path / "stale.jsonl"
    quorlin.write_changes(stale, [changes[0], dict(changes[1], record=1)])
    stale.write_text("\n" + stale.read_text())
    with pytest.raises(ValueError, match="line 3: record 1 of .* has changed since"):
        quorlin.apply_changes(path, os.fsencode(stale), tmp_path / "no.tcs")
    assert not (tmp_path / "no.tcs").exists()

    torch = pytest.importorskip("torch")  # noqa: F841 (quorlin.torch needs it)
    from quorlin.torch import TcsDataset

    data = TcsDataset([out, path], with_origin=True)
    image, label, origin = data[2]
    assert label == "Ｚ" and origin == {"file": os.path.abspath(path), "record": 4, "offset": sources[2]["offset"]}
    assert data.__getitems__([5, 0])[0][2] == {"file": os.path.abspath(path), "record": 1, "offset": 40}


def test_verify_names_the_record_with_a_changed_byte(six, tmp_path):
    path, _ = six
    copy = tmp_path / "copy.tcs"
    assert tcstool("cat", path, "-o", copy, "--checksums")[0] == 0
    data = bytearray(copy.read_bytes())
    with quorlin.open(copy) as f:
        data[f[3].offset + 24] ^= 0x40  # a pixel of record 4 (its head is 22 bytes)
    copy.write_bytes(bytes(data))
    findings = quorlin.verify(copy)
    assert [(f["record"], f["kind"]) for f in findings] == [(4, "differs")]
    lines = [json.loads(line) for line in (tmp_path / "copy.tcs.sources.jsonl").read_text().splitlines()]
    assert lines[3]["source_record"] == 4
