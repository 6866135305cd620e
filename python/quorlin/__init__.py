"""Samples of TCS files as numpy arrays, read by the Quorlin viewer's own reader.

    import quorlin

    with quorlin.open("sample01.tcs") as f:
        for sample in f:
            print(sample.record, sample.label, sample.image.shape)

quorlin.open(path, strict=False) gives a TcsFile: iterate it for its sound samples in file
order, index it (len(f), f[i], f[i:j]) for random access, f.page(k) for a page as the viewer
shows it and f.problems for what is damaged (Problem named tuples: record, offset, what).
Opening reads only the header; the file is opened again when it is used (f.release() closes
what it holds between calls). Iteration over a file that has become shorter ends where it now
ends, with a RuntimeWarning and the place in f.problems. A Sample carries image (numpy uint8,
shape (height, width)), bw, label, label_bytes, lines (numpy int32, shape (n, 4): x1, y1, x2,
y2), record, page, offset, width and height; it can be pickled and copied (the copy has its own
pixels).

In Jupyter a Sample shows itself as the viewer draws it, a Page (what f.page(k) gives: a list
of its samples) as `tcstool render` draws the page, and a TcsFile as a short table. Drawing
needs no display: Qt is started off screen on the first picture, never at import.

quorlin.TcsWriter(path, header=None) writes a TCS file, whole or not at all: samples read
from any file (copied as they stand) or made from an image, a str label and lines;
quorlin.write(path, samples, header=None) writes an iterable of them.

quorlin.read_meta(path) gives a file's sound samples as a pandas DataFrame without their pixels
(file, record, offset, width, height, line_count, label, label_length); quorlin.meta_columns(path)
the same columns as numpy arrays, without pandas.

quorlin.evaluate(paths, predictions) judges a model's predictions against the labels as
`tcstool eval` does (AR, CR, CER, the share read exactly, by file and label length, the worst
samples as a Gallery: one picture, each sample captioned with what the model read);
quorlin.read_predictions(path) gives a predictions file as a pandas DataFrame.

Curation: quorlin.read_changes(path, frame=False), append_changes, write_changes,
apply_changes(files, changes, output), diff(a, b), read_sources(path) and verify(path) work on
changes files and sources files as tcstool apply, diff and verify do; TcsFile.sources gives a
file's sources (None without a sources file) and Sample.sha256 the digest a change names a
record by.

quorlin.serve(paths) starts `tcstool serve` on the files (loopback only, a token in its address)
and shows the link; the Server it gives has url, ssh and stop().

quorlin.torch (TcsDataset, collate_images) and quorlin.dask.read_tcs build on it; they are
imported on their own, so importing quorlin needs neither PyTorch nor Dask (nor pandas).
"""

from ._curation import append_changes, apply_changes, diff, read_changes, read_sources, verify, write_changes
from ._errors import DamagedFileError, Problem
from ._evaluation import Evaluation, Gallery, evaluate, read_predictions
from ._meta import read_meta
from ._page import Page
from ._quorlin import Sample, SampleIterator, TcsFile, __version__, meta_columns, open
from ._serve import Server, serve
from ._writer import TcsWriter, label_units, write

__all__ = [
    "DamagedFileError",
    "Evaluation",
    "Gallery",
    "Page",
    "Problem",
    "Sample",
    "SampleIterator",
    "Server",
    "TcsFile",
    "TcsWriter",
    "__version__",
    "append_changes",
    "apply_changes",
    "diff",
    "evaluate",
    "label_units",
    "meta_columns",
    "open",
    "read_changes",
    "read_meta",
    "read_predictions",
    "read_sources",
    "serve",
    "verify",
    "write",
    "write_changes",
]
