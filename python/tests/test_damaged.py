"""Damaged files: the sound records only, the damage as tcstool info reports it, strict mode."""

import os
import shutil

import pytest

import quorlin
import tcsbytes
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


def test_a_negative_line_count_is_a_sound_record_without_lines(negative_lines):
    rows = [(1, 4, "１", 0), (2, 5, "２", 0), (3, 6, "３", 1), (4, 3, "４", 0)]
    with quorlin.open(negative_lines, strict=True) as f:
        assert f.problems == []
        assert len(f) == 4
        for read in [list(f), [f[i] for i in range(4)], f[:], f.page(1)]:
            assert [(s.record, s.width, s.label, len(s.lines)) for s in read] == rows
            assert all(s.lines.shape[1] == 4 and s.image.shape == (s.height, s.width) for s in read)


def cut_while_read(tmp_path):
    """30 records of 20,000 pixels, so that paging meets a cut where it reads (no read-ahead
    holds the bytes past it), two lines and a two-unit label each; the offsets of the records."""
    path = tmp_path / "shrinking.tcs"
    records = [tcsbytes.record(200, 100, b"%c\0%c\0" % (0x30 + k // 10, 0x30 + k % 10), lines=[(k, 1, 2, 3)] * 2)
               for k in range(1, 31)]
    return path, tcsbytes.write(path, records)


# Where the file is cut, given the offset of record 16; "open" cuts it after open() and before
# iteration begins, the others after seven samples.
CUTS_WHILE_READ = {
    "record-boundary": lambda at: at,
    "line-count": lambda at: at + 5,
    "lines": lambda at: at + 9,
    "pixels": lambda at: at + 32 + 5000,
    "open": lambda at: at,
}


@pytest.mark.parametrize("where", CUTS_WHILE_READ)
def test_iteration_of_a_file_cut_while_read_says_so(tmp_path, where):
    path, offsets = cut_while_read(tmp_path)
    length = path.stat().st_size
    cut = CUTS_WHILE_READ[where](offsets[15])
    with quorlin.open(path) as f:
        if where == "open":
            os.truncate(path, cut)
        it = iter(f)
        first = [next(it) for _ in range(7)]
        os.truncate(path, cut)
        with pytest.warns(RuntimeWarning, match="has become shorter while it was read") as warned:
            rest = list(it)
        assert len(warned) == 1 and str(path) in str(warned[0].message)
        assert [s.record for s in first + rest] == list(range(1, 16))
        problems = f.problems
        said = [p for p in problems if "now ends" in p[2]]
        assert said and all(p[:2] in [(0, cut), (16, offsets[15])] for p in said), problems
        assert all(f"it was {length} bytes long when it was opened" in p[2] for p in said)
        assert len(set(problems)) == len(problems)
        # Iterating again warns again, and adds no problem.
        with pytest.warns(RuntimeWarning, match="has become shorter while it was read"):
            assert len(list(f)) == 15
        assert f.problems == problems


@pytest.mark.parametrize("where", CUTS_WHILE_READ)
def test_strict_iteration_of_a_file_cut_while_read_raises(tmp_path, where):
    path, offsets = cut_while_read(tmp_path)
    length = path.stat().st_size
    cut = CUTS_WHILE_READ[where](offsets[15])
    with quorlin.open(path, strict=True) as f:
        if where == "open":
            os.truncate(path, cut)
        it = iter(f)
        first = [next(it) for _ in range(7)]
        os.truncate(path, cut)
        rest = []
        with pytest.raises(quorlin.DamagedFileError) as raised:
            for sample in it:
                rest.append(sample)
        assert [s.record for s in first + rest] == list(range(1, 16))
        assert f"it was {length} bytes long when it was opened" in raised.value.what


def test_problems_are_named_and_equal_to_plain_tuples(seeds):
    problems = quorlin.open(seeds / "damaged-middle.tcs").problems
    assert problems and all(type(p) is quorlin.Problem for p in problems)
    first = problems[0]
    assert (first.record, first.offset, first.what) == tuple(first) == first[:3]
    assert problems == [tuple(p) for p in problems]
