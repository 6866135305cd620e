"""quorlin.TcsWriter and quorlin.write: samples built from values read back equal, values the
format cannot hold are refused with no file left, and copying samples gives the file back."""

import os
import pickle

import numpy as np
import pytest

import quorlin
import tcsbytes
from conftest import tool_info

GRAY = np.arange(6, dtype=np.uint8).reshape(2, 3)

ROUND_TRIPS = [
    # (name, image, label, lines, label as read back)
    ("empty label, no lines", GRAY, "", [], ""),
    ("25 units, 20 lines", GRAY, "中" * 25, [(k, 2 * k, 65535, 0) for k in range(20)], "中" * 25),
    ("single-byte units", GRAY, "A1~", [(1, 2, 3, 4)], "Ａ１～"),
    ("hanzi and full-width forms", GRAY, "手写１", [], "手写１"),
    ("a 0 x 0 image", np.zeros((0, 0), np.uint8), "字", [], "字"),
    ("a 1 x 32767 image", np.full((32767, 1), 200, np.uint8), "", [], ""),
    ("an image of any strides", np.arange(40, dtype=np.uint8).reshape(5, 8)[::2, 1::3], "x", [], "ｘ"),
]


def test_samples_built_from_values_read_back_equal(tmp_path):
    path = tmp_path / "built.tcs"
    with quorlin.TcsWriter(path) as w:
        for _, image, label, lines, _ in ROUND_TRIPS:
            w.write(image, label, lines)
        assert not path.exists(), "the file appears only when the block ends"
        assert w.samples_written == len(ROUND_TRIPS)
    with quorlin.open(path, strict=True) as f:
        assert f.header_size == 36
        samples = list(f)
    assert len(samples) == len(ROUND_TRIPS)
    for sample, (name, image, _, lines, shown) in zip(samples, ROUND_TRIPS):
        assert np.array_equal(sample.image, image), name
        assert sample.label == shown, name
        assert sample.lines.reshape(-1, 4).tolist() == [list(line) for line in lines], name


@pytest.mark.parametrize(
    "image, label, lines, message",
    [
        (GRAY, "", [(0, 0, 0, 0)] * 21, "sample 1: 21 ground-truth lines; a record holds at most 20"),
        (GRAY, "€", [], "sample 1: character 1 of the label '€', '€' (U+20AC), has no GB 2312 code"),
        (GRAY, "a\tb", [], "'\\t' (U+0009), has no GB 2312 code"),
        (GRAY, "中" * 26, [], "sample 1: the label has 26 units; a record holds at most 25"),
        (GRAY, "", [(0, 0, 65536, 0)], "sample 1: line 1 has x2 = 65536, outside 0 to 65535"),
        (GRAY, "", [(-1, 0, 0, 0)], "sample 1: line 1 has x1 = -1, outside 0 to 65535"),
        # Values beyond 32 bits named as given, not as narrowed or wrapped.
        (GRAY, "", [(0, 2**40, 0, 0)], "sample 1: line 1 has y1 = 1099511627776, outside 0 to 65535"),
        (GRAY, "", [(0, 0, -(2**40), 0)], "sample 1: line 1 has x2 = -1099511627776, outside 0 to 65535"),
        (
            GRAY,
            "",
            np.array([(0, 0, 0, 2**64 - 1)], np.uint64),
            "sample 1: line 1 has y2 = 18446744073709551615, outside 0 to 65535",
        ),
        (np.zeros((1, 32768), np.uint8), "", [], "sample 1: width 32768 is outside 0 to 32767"),
        (GRAY.astype(np.int16), "", [], "2-D numpy array of uint8"),
        (np.zeros(6, np.uint8), "", [], "2-D numpy array of uint8"),
        (GRAY, "", [(1, 2, 3)], "rows of four integers"),
        (GRAY, "", [(1.5, 2, 3, 4)], "rows of four integers"),
    ],
)
def test_values_the_format_cannot_hold_are_refused_and_no_file_is_left(tmp_path, image, label, lines, message):
    path = tmp_path / "refused.tcs"
    with pytest.raises(ValueError, match=None) as raised:
        with quorlin.TcsWriter(path) as w:
            w.write(image, label, lines)
    assert message in str(raised.value)
    assert os.listdir(tmp_path) == []


def test_an_exception_in_the_block_leaves_no_file(tmp_path):
    path = tmp_path / "half.tcs"
    with pytest.raises(KeyError):
        with quorlin.TcsWriter(path) as w:
            w.write(GRAY, "一")
            raise KeyError("stop")
    assert os.listdir(tmp_path) == []


GENERATED_RECORDS = [
    tcsbytes.record(3 + k, 2, label=b"7\0\xb0\xa1~\0"[: 2 * (k % 4)], lines=[(k, 1, 2, 3)] * (k % 3))
    for k in range(12)
]
# A negative line count (top bit set) is sound: no lines follow, and the count is kept as stored.
NEGATIVE_COUNT_RECORDS = [
    tcsbytes.record(2, 3, line_count=-1),
    tcsbytes.record(1, 1, lines=[(1, 2, 3, 4)]),
    tcsbytes.record(4, 1, label=b"\xb0\xa1", line_count=-32768),
    tcsbytes.record(0, 0, line_count=0),
]


@pytest.mark.parametrize("records", [GENERATED_RECORDS, NEGATIVE_COUNT_RECORDS], ids=["generated", "negative counts"])
def test_copying_every_sample_gives_the_file_byte_for_byte(tmp_path, records):
    source = tmp_path / "source.tcs"
    tcsbytes.write(source, records, header_size=50)
    with quorlin.open(source, strict=True) as f:
        assert quorlin.write(tmp_path / "all.tcs", f, header=f) == len(records)
        with quorlin.TcsWriter(tmp_path / "one-by-one.tcs", header=f) as w:
            for sample in f:
                w.write(sample)
        unpickled = pickle.loads(pickle.dumps(list(f)))
        assert quorlin.write(tmp_path / "unpickled.tcs", unpickled, header=f) == len(records)
    for name in ("all.tcs", "one-by-one.tcs", "unpickled.tcs"):
        assert (tmp_path / name).read_bytes() == source.read_bytes(), name


def test_a_state_without_a_stored_line_count_still_loads_and_bad_counts_are_refused(tmp_path):
    source = tmp_path / "source.tcs"
    tcsbytes.write(source, NEGATIVE_COUNT_RECORDS[:2])
    with quorlin.open(source) as f:
        negative, with_line = f[0], f[1]
    rebuild, state = negative.__reduce__()
    assert state[8][5] == -1
    # A state of an earlier version: its stored form ends before the count, and it writes a 0.
    earlier = rebuild(*state[:8], state[8][:5])
    quorlin.write(tmp_path / "earlier.tcs", [earlier])
    assert (tmp_path / "earlier.tcs").read_bytes()[36:] == tcsbytes.record(2, 3, line_count=0)
    _, lined = with_line.__reduce__()
    for bad in [state[:8] + (state[8][:5] + (1,),), state[:8] + (state[8][:5] + (-32769,),),
                lined[:8] + (lined[8][:5] + (-1,),)]:
        with pytest.raises(ValueError, match="not the state of a Sample"):
            rebuild(*bad)


def test_samples_and_values_mix_and_headers_are_kept_or_refused(tmp_path):
    source = tmp_path / "source.tcs"
    tcsbytes.write(source, [tcsbytes.record(2, 2)], header_size=40)
    with quorlin.open(source) as f:
        first = f[0]
        written = quorlin.write(tmp_path / "mixed.tcs", [first, (GRAY, "二"), (GRAY, "三", [(1, 1, 2, 2)])],
                                header=tcsbytes.header(40))
    assert written == 3
    data = (tmp_path / "mixed.tcs").read_bytes()
    assert data.startswith(tcsbytes.header(40) + tcsbytes.record(2, 2))
    with quorlin.open(tmp_path / "mixed.tcs") as f:
        assert [s.label for s in f] == ["１", "二", "三"]

    with pytest.raises(ValueError, match="size field says"):
        quorlin.TcsWriter(tmp_path / "x.tcs", header=tcsbytes.header(40)[:38] + b"\0\0\0")
    with pytest.raises(TypeError):
        quorlin.write(tmp_path / "x.tcs", [42])
    assert not (tmp_path / "x.tcs").exists()


def test_file_system_errors_are_os_errors_and_no_input_is_written_over(tmp_path):
    source = tmp_path / "source.tcs"
    tcsbytes.write(source, [tcsbytes.record(2, 2)])
    before = source.read_bytes()
    with quorlin.open(source) as f:
        with pytest.raises(OSError) as raised:
            quorlin.write(source, f, header=f)
    assert raised.value.filename == str(source)
    assert source.read_bytes() == before

    with pytest.raises(FileNotFoundError) as missing:
        quorlin.write(tmp_path / "no-such-folder" / "x.tcs", [])
    assert missing.value.errno == 2

    os.symlink(tmp_path / "elsewhere.tcs", tmp_path / "link.tcs")
    with pytest.raises(OSError):
        quorlin.write(tmp_path / "link.tcs", [])
    assert not (tmp_path / "elsewhere.tcs").exists()


def test_a_sample_whose_image_was_reshaped_or_resized_writes_what_its_memory_holds(tmp_path):
    source = tmp_path / "source.tcs"
    tcsbytes.write(source, [tcsbytes.record(3, 2), tcsbytes.record(0, 0), tcsbytes.record(4, 1)], header_size=36)
    with quorlin.open(source) as f:
        reshaped, empty, strided = list(f)
    reshaped.image.shape = (3, 2)  # the same bytes, another shape
    quorlin.write(tmp_path / "reshaped.tcs", [reshaped], header=tcsbytes.header(36))
    assert (tmp_path / "reshaped.tcs").read_bytes() == tcsbytes.header(36) + tcsbytes.record(3, 2)
    # An array of its own memory that grew, and one that no longer lies row after row, are
    # refused: their bytes are not the record's.
    empty.image.resize((2, 2), refcheck=False)
    strided.image.shape = (2, 2)
    strided.image.strides = (1, 2)
    for sample, message in ((empty, "4 pixels given for a 0 x 0 image"), (strided, "0 pixels given")):
        with pytest.raises(ValueError, match=message):
            quorlin.write(tmp_path / "refused.tcs", [sample])
    assert not (tmp_path / "refused.tcs").exists()


def test_a_sound_record_of_any_single_byte_units_is_copied_as_it_stands(tmp_path):
    # A unit whose second byte is zero holds a single-byte character, whatever its first byte.
    source = tmp_path / "single-byte.tcs"
    tcsbytes.write(source, [tcsbytes.record(3, 2, b" \0\x7f\0\xa0\0\xff\0"), tcsbytes.record(2, 2, b"\0\0A\0")])
    assert tool_info(source)["problems"] == []
    with quorlin.open(source) as f:
        assert f.problems == []
        assert quorlin.write(tmp_path / "copy.tcs", f, header=f) == 2
    assert (tmp_path / "copy.tcs").read_bytes() == source.read_bytes()
    # A space is printable ASCII, stored as a single-byte unit like the others.
    assert quorlin.label_units(" A~") == b" \0A\0~\0"
    quorlin.write(tmp_path / "space.tcs", [(GRAY, "1 2")])
    with quorlin.open(tmp_path / "space.tcs") as f:
        assert f.problems == [] and f[0].label_units == b"1\0 \0002\0"


@pytest.mark.parametrize("change", ["replaced", "written over"])
def test_the_header_copied_from_a_file_is_the_one_it_was_opened_with(tmp_path, change):
    path = tmp_path / "source.tcs"
    tcsbytes.write(path, [tcsbytes.record(2, 2)], header_size=40)
    f = quorlin.open(path)
    other = bytearray(path.read_bytes())
    other[4:12] = b"another!"
    if change == "replaced":
        (tmp_path / "other.tcs").write_bytes(other)
        os.replace(tmp_path / "other.tcs", path)
    else:
        with open(path, "r+b") as out:
            out.write(other)
    quorlin.write(tmp_path / "out.tcs", [(GRAY, "1")], header=f)
    assert (tmp_path / "out.tcs").read_bytes()[:40] == tcsbytes.header(40)
    # A header that cannot be used says so, naming the file.
    (tmp_path / "photo.tcs").write_bytes(b"\xff\xd8\xff\xe0" + bytes(100))
    with pytest.raises(ValueError, match="photo.tcs: the header cannot be copied: header size -520103681"):
        quorlin.write(tmp_path / "none.tcs", [], header=quorlin.open(tmp_path / "photo.tcs"))
