"""Samples, pages and files as Jupyter shows them: pictures drawn by the viewer's drawing pass,
compared pixel for pixel with tcstool render, and the file's table."""

import copy
import html.parser
import io
import os
import pickle
import shutil
import subprocess
import sys

import numpy as np
import pytest
from PIL import Image

import quorlin
import tcsbytes
from conftest import tcstool, tool_info


def decoded(png):
    """The PNG's pixels as RGB, shape (height, width, 3)."""
    assert png is not None and png.startswith(b"\x89PNG\r\n\x1a\n")
    return np.asarray(Image.open(io.BytesIO(png)).convert("RGB"))


def rendered(path, k, tmp_path):
    """Page k of the file as tcstool render draws it."""
    out = tmp_path / f"render-{path.stem}-{k}.png"
    status, _ = tcstool("render", path, k, "-o", out)
    assert status in (0, 1) and out.exists()
    return np.asarray(Image.open(out).convert("RGB"))


def gradient(x, y):
    return (x * 37 + y * 11) % 256


# Records that show the drawing's corners: padded rows, the black-and-white threshold, no pixels
# at all, lines beyond the image, a label wider than the image, a hanzi label.
RECORDS = {
    "width 5, values 0, 1, 254, 255": tcsbytes.record(
        5, 3, b"A\0", lines=[(0, 0, 4, 2)], pixels=bytes([0, 1, 254, 255, 255] * 3)),
    "width 0": tcsbytes.record(0, 4, b"1\0", lines=[(0, 0, 3, 3)]),
    "height 0": tcsbytes.record(6, 0, b"2\0", lines=[(1, 1, 5, 0)]),
    "lines beyond the image": tcsbytes.record(8, 6, b"3\0", lines=[(0, 0, 60, 40), (7, 5, 200, 1)]),
    "label wider than the image": tcsbytes.record(3, 2, b"\xb0\xa1" * 20),
    "hanzi and digits": tcsbytes.record(40, 30, b"\xb0\xa1\xd6\xd0" + b"7\0", lines=[(5, 0, 5, 29)]),
}


@pytest.fixture(scope="module")
def one_record_files(tmp_path_factory):
    """Each record in a file of its own, and all of them in one file."""
    folder = tmp_path_factory.mktemp("drawing")
    alone = {}
    for k, (name, record) in enumerate(RECORDS.items()):
        alone[name] = folder / f"alone{k}.tcs"
        tcsbytes.write(alone[name], [record])
    together = folder / "together.tcs"
    tcsbytes.write(together, list(RECORDS.values()))
    return alone, together


def test_a_sample_draws_as_tcstool_renders_a_page_of_it_alone(one_record_files, tmp_path):
    alone, together = one_record_files
    with quorlin.open(together) as f:
        samples = list(f)
    assert len(samples) == len(RECORDS)
    for (name, path), sample in zip(alone.items(), samples):
        picture = decoded(sample._repr_png_())
        # The page layout: the gray copy at (20, 40), the black-and-white copy 20 to its right,
        # 40 rows below it for the label.
        assert picture.shape == (40 + sample.height + 40, 40 + 2 * sample.width, 3), name
        np.testing.assert_array_equal(picture, rendered(path, 1, tmp_path), err_msg=name)
        # A copy draws the same.
        np.testing.assert_array_equal(decoded(copy.deepcopy(sample)._repr_png_()), picture, err_msg=name)


def test_a_sample_shows_its_pixels_and_their_black_and_white_copy(one_record_files):
    _, together = one_record_files
    sample = quorlin.open(together)[0]
    picture = decoded(sample._repr_png_())
    gray = picture[40:43, 20:25]
    bw = picture[40:43, 45:50]
    # Away from the line from (0, 0) to (4, 2), which is red.
    assert gray[0, 3].tolist() == [255, 255, 255] and gray[2, 0].tolist() == [0, 0, 0]
    assert gray[2, 1].tolist() == [1, 1, 1]
    assert bw[2, 1].tolist() == [0, 0, 0] and bw[0, 3].tolist() == [255, 255, 255]
    assert (picture[..., 0] > 200).sum() > (picture[..., 1] > 200).sum()  # some red


@pytest.fixture(scope="module")
def cut_inside_pixels(tmp_path_factory):
    """Two records, the second cut inside its pixels with a line that runs below the rows held."""
    path = tmp_path_factory.mktemp("cut-drawing") / "cut-lines.tcs"
    tcsbytes.write(path, [tcsbytes.record(9, 4, b"1\0", lines=[(0, 0, 8, 3)]),
                          tcsbytes.record(12, 10, b"2\0", lines=[(0, 0, 11, 9), (2, 9, 10, 8)])])
    with open(path, "r+b") as out:
        out.truncate(os.path.getsize(path) - 70)
    return path


def test_every_page_draws_as_tcstool_renders_it(demo, seeds, cut_inside_pixels, tmp_path):
    for path in [demo, seeds / "many-lines.tcs", seeds / "cut.tcs", seeds / "damaged-middle.tcs",
                 cut_inside_pixels]:
        pages = tool_info(path)["pages"]
        assert pages >= 1
        with quorlin.open(path) as f:
            for k in range(1, pages + 1):
                page = f.page(k)
                assert isinstance(page, quorlin.Page) and page.number == k
                np.testing.assert_array_equal(decoded(page._repr_png_()), rendered(path, k, tmp_path),
                                              err_msg=f"{path.name} page {k}")


def test_a_sample_cut_short_draws_its_lines_over_the_rows_it_holds_after_pickling(cut_inside_pixels):
    cut = quorlin.open(cut_inside_pixels).page(1)[1]
    assert cut.height < 10
    picture = cut._repr_png_()
    assert decoded(pickle.loads(pickle.dumps(cut))._repr_png_()).tolist() == decoded(picture).tolist()


def test_a_page_is_the_list_of_its_samples(demo):
    with quorlin.open(demo) as f:
        page = f.page(2)
        records = [s.record for s in page]
        assert records == [6, 7, 8, 9, 10] and page == list(page) and page[1:3] == [page[1], page[2]]
        again = pickle.loads(pickle.dumps(page))
        assert isinstance(again, quorlin.Page) and again.number == 2
        assert [s.record for s in again] == records


def test_only_samples_of_their_own_shape_are_drawn(demo):
    sample = quorlin.open(demo)[0]
    assert quorlin.Sample._draw_page([]) is None
    with pytest.raises(TypeError, match="quorlin.Sample"):
        quorlin.Sample._draw_page([sample, "not a sample"])
    sample.image.shape = (sample.width, sample.height)
    with pytest.raises(ValueError, match="shape"):
        sample._repr_png_()


class _TableText(html.parser.HTMLParser):
    """The texts of a table's cells, row by row; the tags met."""

    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.rows, self.tags = [], []

    def handle_starttag(self, tag, attrs):
        self.tags.append(tag)
        if tag == "tr":
            self.rows.append([])
        elif tag in ("th", "td"):
            self.rows[-1].append("")

    def handle_data(self, data):
        self.rows[-1][-1] += data


def table_of(f):
    parser = _TableText()
    parser.feed(f._repr_html_())
    return parser


def test_a_file_shows_a_table_of_its_path_samples_pages_and_problems(demo, seeds, tmp_path):
    odd = tmp_path / 'a<b>&"c\'.tcs'
    shutil.copy(demo, odd)
    damaged = seeds / "damaged-middle.tcs"
    info = tool_info(damaged)
    first = info["problems"][0]
    cases = [
        (quorlin.open(odd), [["path", str(odd)], ["samples", "23"], ["pages", "5"], ["problems", "0"]]),
        (quorlin.open(os.fsencode(odd)), [["path", str(odd)], ["samples", "23"], ["pages", "5"],
                                          ["problems", "0"]]),
        (quorlin.open(damaged), [["path", str(damaged)], ["samples", "11"], ["pages", str(info["pages"])],
                                 ["problems", str(len(info["problems"]))],
                                 ["first problem", f"record {first['record']} at offset {first['offset']}: "
                                                   f"{first['what']}"]]),
    ]
    for f, rows in cases:
        table = table_of(f)
        assert table.rows == rows
        assert set(table.tags) == {"table", "tr", "th", "td"}  # the name's <b> is text
    closed = quorlin.open(odd)
    closed.close()
    assert table_of(closed).rows == [["path", str(odd)], ["state", "closed"]]
    gone = quorlin.open(odd)
    odd.unlink()
    rows = table_of(gone).rows
    assert rows[1][0] == "cannot be read" and "No such file" in rows[1][1]


def test_a_picture_larger_than_256_mib_is_not_drawn(tmp_path):
    # 30000 x 1100 pixels: a page of 60040 x 1180, 283 MB as RGB.
    path = tmp_path / "wide.tcs"
    tcsbytes.write(path, [tcsbytes.record(30000, 1100, pixels=bytes(30000 * 1100))])
    with quorlin.open(path) as f:
        assert f[0]._repr_png_() is None and f.page(1)._repr_png_() is None


START_UP = """
import ctypes, locale, sys
import quorlin, quorlin._quorlin as q
libc = ctypes.CDLL(None)
libc.getenv.restype = ctypes.c_char_p
before = locale.setlocale(locale.LC_ALL)
with quorlin.open(sys.argv[1]) as f:
    samples = list(f)
    f.page(1)
    len(f)
print(q._drawing_started())
png = samples[0]._repr_png_()
print(q._drawing_started(), png[:4] == b"\\x89PNG", libc.getenv(b"QT_QPA_PLATFORM").decode(),
      locale.setlocale(locale.LC_ALL) == before)
"""


@pytest.mark.parametrize("platform, expected", [(None, "offscreen"), ("minimal", "minimal")])
def test_qt_starts_at_the_first_picture_off_screen_unless_the_caller_chose(demo, platform, expected):
    env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM")}
    env["LANG"] = "C.UTF-8"
    if platform:
        env["QT_QPA_PLATFORM"] = platform
    done = subprocess.run([sys.executable, "-c", START_UP, str(demo)], capture_output=True, text=True,
                          env=env, timeout=120, check=False)
    assert done.returncode == 0, done.stderr[-2000:]
    assert done.stdout.split() == ["False", "True", "True", expected, "True"]


PAINTING = """
import os, sys
import quorlin
threads = lambda: len(os.listdir("/proc/self/task"))
with quorlin.open(sys.argv[1]) as f:
    small, large = f[0], f[1]
    small._repr_png_()
    started = threads()
    assert large._repr_png_() is not None and f.page(1)._repr_png_() is not None
    print(started, threads())
"""


def test_a_large_picture_starts_no_thread_once_drawing_has_begun(tmp_path):
    # Qt's painter hands large fills to helper threads; they are started with the first picture,
    # never while one is drawn, where one that cannot start would leave the painter waiting.
    path = tmp_path / "large.tcs"
    tcsbytes.write(path, [tcsbytes.record(4, 4, b"A\0"), tcsbytes.record(3000, 2000, pixels=bytes(3000 * 2000))])
    done = subprocess.run([sys.executable, "-c", PAINTING, str(path)], capture_output=True, text=True,
                          timeout=120, check=False)
    assert done.returncode == 0, done.stderr[-2000:]
    started, after = done.stdout.split()
    assert after == started
