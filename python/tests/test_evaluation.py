"""Predictions judged from Python: the same figures as tcstool eval, the predictions as a table,
and the worst samples as a gallery whose tiles are the samples as the viewer draws them."""

import io
import json
import math

import numpy as np
import pytest
from PIL import Image

import quorlin
import tcsbytes
from conftest import tcstool

# 中文 as GB 2312, digits as single-byte units (shown in full width).
LABELS = [b"\xd6\xd0\xce\xc4", b"1\x002\x00", b"A\x00B\x00C\x00", b"\xd6\xd0"]
TEXTS = ["中x文", "12", "ABD", None]  # an insertion, exact, a substitution, no prediction


@pytest.fixture()
def judged(tmp_path):
    path = tmp_path / "a.tcs"
    tcsbytes.write(path, [tcsbytes.record(6 + 2 * k, 5, label) for k, label in enumerate(LABELS)])
    predictions = tmp_path / "p.jsonl"
    predictions.write_text("".join(
        json.dumps({"file": str(path), "record": k + 1, "text": t, "score": 0.5 + k / 10}, ensure_ascii=False) + "\n"
        for k, t in enumerate(TEXTS) if t is not None), encoding="utf-8")
    return path, predictions


def test_the_figures_are_those_of_tcstool_eval(judged):
    path, predictions = judged
    report = quorlin.evaluate(path, predictions)
    status, out = tcstool("eval", path, "--predictions", predictions, "--json")
    assert status == 0
    assert report.summary == json.loads(out)
    assert (report.summary["samples"], report.summary["unpredicted"], report.summary["characters"]) == (3, 1, 7)
    assert report.ar == pytest.approx(5 / 7) and report.cr == pytest.approx(6 / 7)
    assert report.exact == pytest.approx(1 / 3)
    # The same predictions from a table (a score left out is NaN there) and from dicts.
    table = quorlin.read_predictions(predictions)
    table.loc[0, "score"] = math.nan
    assert quorlin.evaluate(path, table.drop(columns=["line"])).summary == report.summary
    rows = [{"record": k + 1, "text": t} for k, t in enumerate(TEXTS) if t]
    assert quorlin.evaluate(path, rows).summary["cr"] == report.cr


def test_the_predictions_as_a_table(judged, tmp_path):
    _, predictions = judged
    table = quorlin.read_predictions(predictions)
    assert list(table.columns) == ["file", "record", "text", "score", "line"]
    assert table["record"].tolist() == [1, 2, 3] and table["text"].tolist() == TEXTS[:3]
    plain = quorlin.read_predictions(predictions, frame=False)
    assert plain["line"] == [1, 2, 3]
    bad = tmp_path / "bad.jsonl"
    bad.write_text('{"record": 1, "text": "x"}\n{"record": 2, "text": null}\n')
    with pytest.raises(ValueError, match='line 2: "text" is not a string'):
        quorlin.read_predictions(bad)
    with pytest.raises(ValueError, match="line 2"):
        quorlin.evaluate(judged[0], bad)


def test_unmatched_predictions_are_named_and_left_out(judged):
    path, _ = judged
    report = quorlin.evaluate(path, [{"record": 2, "text": "12"}, {"record": 9, "text": "x"}])
    assert report.summary["samples"] == 1
    assert report.unmatched == [f"line 2: {path} has no record 9"]


def decoded(png):
    return np.asarray(Image.open(io.BytesIO(png)).convert("RGB"))


def test_the_worst_are_a_gallery_of_the_samples_as_drawn(judged):
    path, predictions = judged
    report = quorlin.evaluate(path, predictions, worst=2, samples=True)
    table = report.worst_table()
    assert table["record"].tolist() == [1, 3]  # one error each, the earlier first
    assert table["predicted"].tolist() == ["中x文", "ABD"] and table["errors"].tolist() == [1, 1]
    assert report.samples_table(frame=False)["record"] == [1, 2, 3]
    gallery = report.worst
    assert isinstance(gallery, quorlin.Gallery) and [s.record for s in gallery] == [1, 3]
    # Each tile is the sample's own picture, pixel for pixel, in the grid from the corner.
    picture = decoded(gallery._repr_png_())
    first = decoded(gallery[0]._repr_png_())
    h, w, _ = first.shape
    assert (picture[16:16 + h, 16:16 + w] == first).all()
    # The predicted text with what differs marked: the inserted x, the substituted D.
    captions = gallery.captions()
    assert captions[0][0] == [("record 1", False)]
    assert captions[0][2][1:] == [("中", False), ("x", True), ("文", False)]
    assert captions[1][2][1:] == [("A", False), ("B", False), ("D", True)]
    # Red only where something is marked.
    red = (picture[..., 0] > 150) & (picture[..., 1] < 60) & (picture[..., 2] < 60)
    assert red.any()
    exact = quorlin.Gallery([gallery[1]], ["ABC"])
    assert exact.captions()[0][2][1:] == [("A", False), ("B", False), ("C", False)]
    with quorlin.open(path) as f:
        plain = f[0:4]  # a list of samples read from a file is a gallery already
        assert isinstance(plain, quorlin.Gallery) and isinstance(f[[2, 0]], quorlin.Gallery)
        assert len(plain.captions()[0]) == 2 and plain._repr_png_() is not None
        with pytest.raises(ValueError):
            quorlin.Gallery(f[0:2], ["x"])


def test_a_deletion_is_marked_where_it_was(judged):
    path, _ = judged
    with quorlin.open(path) as f:
        sample = f[0]  # 中文
        runs = quorlin.Gallery([sample], ["文"]).captions()[0][2]
    assert runs == [("→ ", False), ("_", True), ("文", False)]


def test_the_worst_flagged_in_a_changes_file(judged, tmp_path):
    path, predictions = judged
    review = tmp_path / "review.jsonl"
    for _ in range(2):  # appended to, never replaced
        report = quorlin.evaluate(path, predictions, worst=2, flags=review)
    changes = quorlin.read_changes(review)
    assert [c["op"] for c in changes] == ["flag"] * 4
    assert [c["record"] for c in changes] == report.worst_table(frame=False)["record"] * 2
    assert {c["file"] for c in changes} == {str(path)}
    with quorlin.open(path) as f:
        assert [c["sha256"] for c in changes[:2]] == [f[r - 1].sha256 for r in (1, 3)]
    before = path.read_bytes()
    with pytest.raises(ValueError, match="one of the files read"):
        quorlin.evaluate(path, predictions, worst=2, flags=path)
    assert path.read_bytes() == before
