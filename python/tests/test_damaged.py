"""Damaged files: the sound records only, the damage as tcstool info reports it, strict mode."""

import shutil

import pytest

import quorlin
from conftest import tool_export, tool_info, tool_page

SEEDS = ["sound.tcs", "many-lines.tcs", "negative-label.tcs", "cut.tcs", "bad-header.tcs",
         "damaged-middle.tcs"]


def truncated(demo, folder, name, keep):
    """The demo file cut after `keep(offsets)` bytes, offsets being its records' offsets."""
    with quorlin.open(demo) as f:
        offsets = [s.offset for s in f]
    path = folder / name
    shutil.copy(demo, path)
    with open(path, "r+b") as out:
        out.truncate(keep(offsets))
    return path


CUTS = {
    "inside-header": lambda o: 20,
    "header-only": lambda o: o[0],
    "record-words": lambda o: o[3] + 3,
    "line-count": lambda o: o[3] + 5,
    "lines": lambda o: o[3] + 9,
    "pixels": lambda o: o[4] - 10,
    "between-records": lambda o: o[4],
}


def damaged_files(seeds, demo, folder):
    return [seeds / name for name in SEEDS] + [
        truncated(demo, folder, f"{name}.tcs", keep) for name, keep in CUTS.items()]


@pytest.fixture(scope="module")
def cases(seeds, demo, tmp_path_factory):
    return damaged_files(seeds, demo, tmp_path_factory.mktemp("cut"))


def test_problems_and_sound_records_equal_the_tools(cases, tmp_path):
    for k, path in enumerate(cases):
        info = tool_info(path)
        exported = tool_export(path, tmp_path / f"export{k}")
        with quorlin.open(path) as f:
            assert f.problems == [(p["record"], p["offset"], p["what"]) for p in info["problems"]], path.name
            samples = list(f)
        assert [s.record for s in samples] == [row["index"] for row in exported], path.name
        assert [s.offset for s in samples] == [row["offset"] for row in exported], path.name
        assert all(s.image.tobytes() == row["pixels"].tobytes() for s, row in zip(samples, exported))


def test_strict_raises_at_the_first_problem(cases):
    for path in cases:
        problems = tool_info(path)["problems"]
        if not problems:
            with quorlin.open(path, strict=True) as f:
                assert f.problems == []
            continue
        first = problems[0]
        with pytest.raises(quorlin.DamagedFileError) as raised:
            quorlin.open(path, strict=True)
        error = raised.value
        assert (error.record, error.offset, error.what) == (first["record"], first["offset"], first["what"])
        assert isinstance(error, ValueError) and first["what"] in str(error)


def test_damaged_records_are_shown_on_their_page_and_left_out_of_iteration(seeds):
    path = seeds / "damaged-middle.tcs"
    with quorlin.open(path) as f:
        assert [s.record for s in f] == [1, 2, 3, 4, 5, 6, 8, 9, 10, 11, 12]
        page2 = f.page(2)
        assert [s.record for s in page2] == [6, 7, 8, 9, 10]
        assert [len(s.lines) for s in page2] == [len(e["lines"]) for e in tool_page(path, 2)["samples"]]
        assert len(page2[1].lines) == 20  # the lines a sample holds
        assert f.problems[0][:2] == (7, page2[1].offset)
