"""The module against the C++ reader (through tcstool) on the same files."""

import ast
import errno
import json
import os
import pathlib
import pickle
import pydoc
import shutil
import subprocess
import sys
import threading

import numpy as np
import pytest

import quorlin
import quorlin._state
import tcsbytes
from conftest import TCSTOOL, tool_export, tool_info, tool_page


def fields(sample):
    return (sample.record, sample.page, sample.offset, sample.width, sample.height, sample.label,
            sample.label_bytes, sample.lines.tolist(), sample.image.tobytes())


def test_every_sample_equals_the_tool_export(demo, tmp_path):
    exported = tool_export(demo, tmp_path / "export")
    with quorlin.open(demo) as f:
        samples = list(f)
    assert len(samples) == len(exported) == 23
    for sample, row in zip(samples, exported):
        assert (sample.record, sample.page, sample.offset) == (row["index"], row["page"], row["offset"])
        assert (sample.width, sample.height) == (row["width"], row["height"])
        assert sample.lines.tolist() == row["lines"]
        assert sample.label_bytes.hex() == row["label"]
        assert sample.label == row["text"]
        assert sample.image.shape == (sample.height, sample.width)
        np.testing.assert_array_equal(sample.image, row["pixels"])


def test_kept_images_and_views_survive_later_pages(demo, tmp_path):
    # Buffers of samples let go of are read into again; those still seen, whole or through a
    # view, never are.
    exported = tool_export(demo, tmp_path / "export")
    kept = {}
    with quorlin.open(demo) as f:
        for sample in f:
            if sample.record % 3 == 0:
                kept[sample.record] = sample.image
            elif sample.record % 3 == 1:
                kept[sample.record] = sample.image[::2, 1:].T
    for row in exported:
        expected = row["pixels"] if row["index"] % 3 == 0 else row["pixels"][::2, 1:].T
        if row["index"] % 3 != 2:
            np.testing.assert_array_equal(kept[row["index"]], expected)


def test_pages_equal_tcstool_page_in_any_order(demo):
    pages = tool_info(demo)["pages"]
    assert pages == 5
    expected = {k: tool_page(demo, k)["samples"] for k in range(1, pages + 1)}
    with quorlin.open(demo) as f:
        for indexed in [False, True]:  # paging forward, then through the index's page starts
            if indexed:
                assert len(f) == 23
            for k in [1, 3, 5, 2, 2, 4, 1]:
                shown = f.page(k)
                assert [(s.width, s.height, s.lines.tolist(), s.label_bytes.hex(), s.label) for s in shown] == [
                    (e["width"], e["height"], e["lines"], e["label"], e["text"]) for e in expected[k]]
                assert {s.page for s in shown} == {k}
            for beyond in [0, -1, pages + 1]:
                with pytest.raises(IndexError):
                    f.page(beyond)


def test_page_samples_are_the_iterated_ones(demo):
    with quorlin.open(demo) as f:
        iterated = [fields(s) for s in f]
        paged = [fields(s) for k in range(1, 6) for s in f.page(k)]
    assert paged == iterated


def test_random_access_in_both_directions_equals_iteration(demo):
    with quorlin.open(demo) as f:
        iterated = [fields(s) for s in f]
        assert len(f) == len(iterated) == 23
        assert [fields(f[i]) for i in range(len(f))] == iterated
        assert [fields(f[i]) for i in reversed(range(len(f)))] == iterated[::-1]
        assert [fields(f[-i]) for i in range(1, len(f) + 1)] == iterated[::-1]
        for part in [slice(None), slice(3, 11), slice(None, None, -4), slice(-5, None), slice(30, 40)]:
            assert [fields(s) for s in f[part]] == iterated[part]
        for outside in [23, -24, 10**12]:
            with pytest.raises(IndexError):
                f[outside]
        with pytest.raises(TypeError):
            f["1"]


def test_sample_arrays(demo):
    with quorlin.open(demo) as f:
        sample = next(iter(f))
    image = sample.image
    assert image.dtype == np.uint8 and image.flags.c_contiguous
    assert not image.flags.owndata and image.base is not None  # the reader's own buffer
    assert sample.image is image
    bw = sample.bw
    assert bw.shape == image.shape and bw.dtype == np.uint8
    np.testing.assert_array_equal(bw, np.where(image == 255, 255, 0))
    assert 0 < np.count_nonzero(bw == 0) < bw.size
    assert sample.lines.dtype == np.int32 and sample.lines.shape[1] == 4
    assert "record 1" in repr(sample)


def test_version_is_the_programs_version():
    done = subprocess.run([TCSTOOL, "--version"], capture_output=True, check=True, text=True)
    assert done.stdout.split() == ["tcstool", quorlin.__version__]


def test_file_properties(demo):
    info = tool_info(demo)
    with quorlin.open(demo) as f:
        assert (f.header_size, f.file_length, f.problems) == (info["header_size"], info["file_length"], [])
        assert f.path == str(demo) and not f.closed
    assert f.closed
    for use in [lambda: iter(f), lambda: f.page(1), lambda: f.problems]:
        with pytest.raises(ValueError):
            use()


@pytest.mark.parametrize("as_name", [
    lambda p: p, str, os.fsencode,
], ids=["PathLike", "str", "bytes"])
def test_names_that_are_not_utf8(demo, tmp_path, as_name):
    odd = tmp_path / os.fsdecode(b"gbk-\xd1\xf9\xb1\xbe.tcs")
    shutil.copy(demo, odd)
    with quorlin.open(as_name(odd)) as f:
        assert f.path == os.fspath(as_name(odd))
        assert len(list(f)) == 23


@pytest.mark.parametrize("name, error, code", [
    ("missing.tcs", FileNotFoundError, errno.ENOENT),
    (".", IsADirectoryError, errno.EISDIR),
])
def test_files_that_cannot_be_opened(tmp_path, name, error, code):
    path = tmp_path / name
    with pytest.raises(error) as raised:
        quorlin.open(path)
    assert raised.value.errno == code and raised.value.filename == str(path)
    assert raised.value.strerror == os.strerror(code)


def test_a_fifo_is_refused_without_waiting(tmp_path):
    fifo = tmp_path / "fifo.tcs"
    os.mkfifo(fifo)
    with pytest.raises(OSError, match="not a regular file"):
        quorlin.open(fifo)


@pytest.mark.parametrize("path, error", [(b"a\0b.tcs", ValueError), (12, TypeError), (None, TypeError)])
def test_bad_path_arguments(path, error):
    with pytest.raises(error):
        quorlin.open(path)


@pytest.mark.parametrize("kind, error", [
    ("file", FileNotFoundError),
    ("damaged", quorlin.DamagedFileError),
    ("argument", ValueError),
    ("memory", MemoryError),
    ("length", MemoryError),
    ("logic", RuntimeError),
])
def test_every_failure_reaches_python_one_way(kind, error):
    from quorlin import _quorlin
    with pytest.raises(error) as raised:
        _quorlin._raise_as(kind)
    assert type(raised.value) is error
    if error is FileNotFoundError:
        assert (raised.value.errno, raised.value.filename) == (errno.ENOENT, "/data/gone.tcs")
    if error is quorlin.DamagedFileError:
        assert (raised.value.record, raised.value.offset) == (2, 64)


def test_a_file_error_while_reading_names_the_path_as_given(tmp_path, demo):
    # Opened, then made unreadable: the read fails with the path the caller gave, in its type.
    path = tmp_path / "moved.tcs"
    shutil.copy(demo, path)
    for given in [str(path), bytes(path)]:
        f = quorlin.open(given)
        path.rename(tmp_path / "elsewhere.tcs")
        try:
            with pytest.raises(FileNotFoundError) as raised:
                len(f)
            assert raised.value.filename == given
        finally:
            (tmp_path / "elsewhere.tcs").rename(path)


PROTOCOLS = range(pickle.HIGHEST_PROTOCOL + 1)


@pytest.mark.parametrize("protocol", PROTOCOLS)
def test_pickle_reopens_the_file(demo, protocol):
    with quorlin.open(demo, strict=True) as f:
        copy = pickle.loads(pickle.dumps(f, protocol=protocol))
        assert (copy.path, copy.strict) == (f.path, True)
        assert [fields(s) for s in copy] == [fields(s) for s in f]


def test_a_file_pickled_as_the_class_and_its_state_still_loads(demo):
    f = quorlin.open(demo, skip_empty=True)
    len(f)
    # As a TcsFile pickled before it named a function to make it: the class, made with
    # __new__, and its state, given to __setstate__ (protocol 2: GLOBAL, NEWOBJ, the state, BUILD).
    cls = quorlin.TcsFile
    state = pickle.dumps(f.__getstate__(), protocol=2)[2:-1]
    kept = b"\x80\x02c%s\n%s\n)\x81%sb." % (cls.__module__.encode(), cls.__qualname__.encode(), state)
    again = pickle.loads(kept)
    assert type(again) is quorlin.TcsFile and again.__getstate__() == f.__getstate__()
    assert [fields(s) for s in again] == [fields(s) for s in f]


@pytest.mark.parametrize("protocol", PROTOCOLS)
def test_a_damaged_file_error_pickles_with_its_fields_or_its_message(protocol):
    for error, fields_and_text in [
        (quorlin.DamagedFileError(3, 120, "what"), (3, 120, "what", None, "record 3 (offset 120): what")),
        (quorlin.DamagedFileError(0, 0, "too short", "a.tcs"), (0, 0, "too short", "a.tcs", "a.tcs: header: too short")),
        (quorlin.DamagedFileError("a worker's message"), (None, None, None, None, "a worker's message")),
    ]:
        again = pickle.loads(pickle.dumps(error, protocol=protocol))
        assert type(again) is quorlin.DamagedFileError
        assert (again.record, again.offset, again.what, again.file, str(again)) == fields_and_text


@pytest.mark.parametrize("way", [f"pickle {p}" for p in PROTOCOLS] + ["copy", "deepcopy"])
def test_samples_pickle_and_copy_with_their_own_pixels(demo, way):
    import copy
    make = {"copy": copy.copy, "deepcopy": copy.deepcopy}.get(
        way, lambda s: pickle.loads(pickle.dumps(s, protocol=int(way.split()[1]))))
    with quorlin.open(demo) as f:
        samples = list(f)
    samples.append(quorlin.open(demo).page(1)[0])
    for sample in samples:
        twin = make(sample)
        assert type(twin) is quorlin.Sample and twin is not sample
        assert fields(twin) == fields(sample)
        np.testing.assert_array_equal(twin.bw, sample.bw)
        assert twin.image.flags.writeable and not np.shares_memory(twin.image, sample.image)
    samples[0].image[0, 0] ^= 0xFF
    assert fields(make(samples[0])) == fields(samples[0]), "the pixels as they are now"


def test_samples_pickled_in_another_process_arrive_equal(demo):
    code = ("import pickle, sys, quorlin\n"
            "with quorlin.open(sys.argv[1]) as f:\n"
            "    sys.stdout.buffer.write(pickle.dumps(list(f)))\n")
    env = dict(os.environ, PYTHONPATH=os.pathsep.join(sys.path))
    sent = subprocess.run([sys.executable, "-c", code, str(demo)], capture_output=True, check=True,
                          env=env).stdout
    with quorlin.open(demo) as f:
        assert [fields(s) for s in pickle.loads(sent)] == [fields(s) for s in f]


@pytest.mark.parametrize("state", [
    (1, 1, 40, 2, 2, b"", (), b"abc"),  # 3 pixel bytes for 2 x 2
    (1, 1, 40, -1, 2, b"", (), b""),
    (1, 1, 40, 1, 1, b"x" * 51, (), b"a"),  # a label longer than a record holds
    (1, 1, 40, 1, 1, b"", ((1, 2, 3),), b"a"),
    (1, 1, 40, 1, 1, b"", ((1, 2, 3, 4),) * 21, b"a"),
])
def test_a_sample_state_that_no_sample_has_is_refused(state):
    with pytest.raises(ValueError):
        quorlin.Sample._from_state(*state)


def test_a_file_used_after_fork_reopens_itself(demo):
    with quorlin.open(demo) as f:
        it = iter(f)
        before = [fields(next(it)) for _ in range(7)]
        expected_rest = [fields(s) for s in quorlin.open(demo)][7:]
        page3 = [fields(s) for s in f.page(3)]
        read_end, write_end = os.pipe()
        pid = os.fork()
        if pid == 0:  # the child: the parent's iterator and file, used on
            try:
                result = {"rest": [repr(x) for x in map(fields, it)],
                          "page3": [repr(x) for x in map(fields, f.page(3))]}
                os.write(write_end, json.dumps(result).encode())
            finally:
                os._exit(0)
        os.close(write_end)
        with os.fdopen(read_end, "rb") as pipe:
            result = json.loads(pipe.read())
        os.waitpid(pid, 0)
        assert result["rest"] == [repr(x) for x in expected_rest]
        assert result["page3"] == [repr(x) for x in page3]
        assert len(before) + len(result["rest"]) == 23


def test_threads_share_one_file(demo):
    with quorlin.open(demo) as f:
        expected = [fields(s) for s in f]
        results = [None] * 4

        def work(k):
            results[k] = [fields(s) for s in f] if k % 2 else [fields(s) for p in range(1, 6) for s in f.page(p)]

        threads = [threading.Thread(target=work, args=(k,)) for k in range(4)]
        for t in threads:
            t.start()
        for t in threads:
            t.join()
    assert results == [expected] * 4


def test_importing_quorlin_needs_neither_torch_nor_dask_nor_pandas():
    code = "import sys, quorlin; print('torch' in sys.modules, 'dask' in sys.modules, 'pandas' in sys.modules)"
    out = subprocess.run([sys.executable, "-c", code], capture_output=True, check=True, text=True).stdout
    assert out.split() == ["False", "False", "False"]


def test_help_and_stubs_describe_every_public_name():
    from quorlin import _quorlin
    text = pydoc.render_doc(quorlin, renderer=pydoc.plaintext)
    assert "with quorlin.open(" in text and "Opens a TCS file" in text
    stub = ast.parse((pathlib.Path(_quorlin.__file__).parent / "_quorlin.pyi").read_text())
    stubbed = {node.name: {member.name for member in node.body if isinstance(member, ast.FunctionDef)}
               for node in stub.body if isinstance(node, ast.ClassDef)}
    functions = {node.name for node in stub.body if isinstance(node, ast.FunctionDef)}
    assert {name for name in functions if not name.startswith("_")} == {"open", "meta_columns"}
    for name in ["Sample", "SampleIterator", "TcsFile"]:
        runtime = getattr(_quorlin, name)
        public = {member for member in vars(runtime) if not member.startswith("__")}
        assert public == {member for member in stubbed[name] if not member.startswith("__")}, name
        for member in public:
            assert getattr(runtime, member).__doc__, f"{name}.{member}"
    assert (pathlib.Path(quorlin.__file__).parent / "py.typed").exists()


def open_descriptors():
    return len(os.listdir("/proc/self/fd"))


def test_a_file_holds_a_descriptor_only_while_it_is_read(demo):
    before = open_descriptors()
    files = [quorlin.open(demo) for _ in range(20)]
    assert open_descriptors() == before
    assert [len(f) for f in files] == [23] * 20  # the index pass closes its file again
    assert open_descriptors() == before
    samples = [f[3] for f in files]
    assert open_descriptors() == before + 20  # each keeps its reader for the next f[i]
    for f in files:
        f.release()
    assert open_descriptors() == before
    assert [fields(f[3]) for f in files] == [fields(s) for s in samples]  # opened again on need
    for f in files:
        f.close()
    assert open_descriptors() == before


RSS_SCRIPT = """
import sys, quorlin

def rss():
    with open("/proc/self/status") as status:
        return next(int(line.split()[1]) * 1024 for line in status if line.startswith("VmRSS:"))

base = rss()
f = quorlin.open(sys.argv[1])
opened = rss() - base
sample = next(iter(f))
print(opened, rss() - base, sample.image.nbytes)
"""


def test_opening_reads_no_pixels_and_iterating_one_sample_at_a_time(tmp_path):
    # Five samples of 6 MB on the first page: open() reads none of them, the first sample only its own.
    path = tmp_path / "large.tcs"
    pixels = (np.arange(3000 * 2000) % 251).astype(np.uint8).tobytes()
    tcsbytes.write(path, [tcsbytes.record(3000, 2000, pixels=pixels)] * 5)
    done = subprocess.run([sys.executable, "-c", RSS_SCRIPT, str(path)], capture_output=True, text=True, check=True)
    opened, first, size = map(int, done.stdout.split())
    assert size == len(pixels)
    assert opened < size // 4, done.stdout
    assert first < 2 * size, done.stdout


def test_a_path_that_comes_to_name_another_file_is_not_read_in_its_place(demo, seeds, tmp_path):
    path = tmp_path / "moved.tcs"
    shutil.copy(demo, path)
    with quorlin.open(path) as f:
        assert len(f) == 23
        os.replace(shutil.copy(seeds / "sound.tcs", tmp_path / "new.tcs"), path)
        for use in [lambda: f[0], lambda: list(f), lambda: f.page(1)]:
            with pytest.raises(OSError) as raised:
                use()
            assert raised.value.errno == errno.ESTALE and raised.value.filename == str(path)


def test_an_iterator_whose_file_is_gone_raises_and_can_be_tried_again(demo, tmp_path):
    path = tmp_path / "away.tcs"
    shutil.copy(demo, path)
    with quorlin.open(path) as f:
        it = iter(f)
        os.rename(path, tmp_path / "aside.tcs")
        with pytest.raises(FileNotFoundError):
            next(it)
        os.rename(tmp_path / "aside.tcs", path)
        assert len(list(it)) == 23


@pytest.mark.parametrize("state", [
    ("PATH", "yes", None, False),
    (1, False, None, False),
    ("PATH", False, None, 1),
    ("PATH", False, 7, False),
    ["PATH", False],
    "PATH",
    ("PATH", False, [(0, 0, 0, 0), 40, 0, b"", b"", []], False),
    ("PATH", False, (("dev", 0, 0, 0), 40, 0, b"", b"", []), False),
    ("PATH", False, ((0, 0, 0, 0), "40", 0, b"", b"", []), False),
    ("PATH", False, ((0, 0, 0, 0), 40, 0, b"", b"", [(0, 0, 5, "what")]), False),
    ("PATH", False, ((0, 0, 0, 0), 40, 0, b"", b"", 7), False),
])
def test_a_pickled_file_state_of_wrong_types_is_refused(demo, state):
    given = str(demo)
    state = state.replace("PATH", given) if isinstance(state, str) else type(state)(
        given if part == "PATH" else part for part in state)
    with pytest.raises(ValueError, match="not a pickled TcsFile|not the state of a record index"):
        quorlin._state.tcs_file(state)


@pytest.mark.parametrize("counted", [True, False])
def test_a_file_that_grew_iterates_as_it_was_counted(tmp_path, counted):
    path = tmp_path / "growing.tcs"
    tcsbytes.write(path, [tcsbytes.record(3, 2, b"%c\0" % (0x30 + k % 10)) for k in range(40)])
    f = quorlin.open(path)
    if counted:
        assert len(f) == 40
    with open(path, "ab") as out:
        out.write(tcsbytes.record(4, 4) * 5)
    assert sum(1 for _ in f) == len(f) == 40
    assert [s.record for s in f][-1] == 40 and f.problems == []
    assert len(quorlin.open(path)) == sum(1 for _ in quorlin.open(path)) == 45
