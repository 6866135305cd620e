#!/usr/bin/python3
"""The fastest numpy parser of TCS files a user would write by hand for a data set.

    numpy_vector_parser.py FILE     prints the number of samples and of label characters

The whole file read with np.fromfile (mapped, for the columns without pixels), one walk over the record heads that fills an offset
table (the only step that goes record by record: each record's size is in its head), and then
everything else in bulk: the labels gathered, normalized and decoded in one go, the images
views of the file's array. It assumes a sound file. The Python benchmarks compare the quorlin
package with it.
"""
import struct
import sys

import numpy as np

MAX_UNITS = 25


def index(data):
    """The offset table of a sound file held in `data` (uint8): per record its offset, line
    count, label start and unit count, height, width and pixel start, as int64 arrays."""
    (pos,) = struct.unpack_from("<i", data, 0)
    end = len(data)
    unpack_h = struct.Struct("<h").unpack_from
    unpack_hh = struct.Struct("<hh").unpack_from
    offsets, counts, units, heights, widths = [], [], [], [], []
    while pos < end:
        offsets.append(pos)
        (count,) = unpack_h(data, pos + 4)
        counts.append(count)
        pos += 6 + 8 * max(count, 0)
        (unit_count,) = unpack_h(data, pos)
        units.append(unit_count)
        pos += 2 + 2 * unit_count
        height, width = unpack_hh(data, pos)
        heights.append(height)
        widths.append(width)
        pos += 4 + width * height
    table = {
        "offset": np.array(offsets, np.int64),
        "line_count": np.array(counts, np.int64),
        "units": np.array(units, np.int64),
        "height": np.array(heights, np.int64),
        "width": np.array(widths, np.int64),
    }
    table["label_start"] = table["offset"] + 8 + 8 * np.maximum(table["line_count"], 0)
    table["pixel_start"] = table["label_start"] + 2 * table["units"] + 4
    return table


def labels(data, table):
    """Every label as text, normalized as the viewer shows it, decoded in one call."""
    n = len(table["offset"])
    width = 2 * MAX_UNITS
    columns = np.arange(width)
    # Units past a label's end read as zero, which ends the label.
    places = table["label_start"][:, None] + columns[None, :]
    inside = columns[None, :] < 2 * table["units"][:, None]
    units = np.where(inside, data[np.minimum(places, len(data) - 1)], 0).astype(np.uint8)
    units = units.reshape(n, MAX_UNITS, 2)
    first, second = units[:, :, 0], units[:, :, 1]
    single = (second == 0) & (first != 0)
    tilde = single & (first == 0x7E)
    other = single & ~tilde
    normalized = units.copy()
    normalized[:, :, 0] = np.where(tilde, 0xA1, np.where(other, 0xA3, first))
    normalized[:, :, 1] = np.where(tilde, 0xAB, np.where(other, first | 0x80, second))
    flat = normalized.reshape(n, width)
    # Up to the first zero byte; a newline between labels (no GB 2312 byte is one).
    zero = flat == 0
    lengths = np.where(zero.any(axis=1), zero.argmax(axis=1), width)
    keep = columns[None, :] < lengths[:, None]
    joined = np.full((n, width + 1), 0x0A, np.uint8)
    joined[:, :width] = flat
    joined[:, :width][~keep] = 0
    joined = joined[np.concatenate([keep, np.ones((n, 1), bool)], axis=1)]
    return joined.tobytes().decode("gb2312", "replace").split("\n")[:n]


def lines(data, table):
    """Every record's lines as one (total, 4) int32 array of x1, y1, x2, y2 rows, and where each
    record's rows begin in it."""
    counts = np.maximum(table["line_count"], 0)
    firsts = np.concatenate([[0], np.cumsum(counts)])
    within = np.arange(firsts[-1]) - np.repeat(firsts[:-1], counts)
    places = np.repeat(table["offset"] + 6, counts) + 8 * within
    values = data[places[:, None] + np.arange(8)[None, :]].view("<u2").reshape(-1, 4)
    return values[:, [1, 0, 3, 2]].astype(np.int32), firsts


def read_tcs(path):
    """Every sample as a dict: offset, lines (x1, y1, x2, y2 rows), label text and image; the
    lines and the image are views of arrays made once."""
    data = np.fromfile(path, dtype=np.uint8)
    table = index(data)
    texts = labels(data, table)
    all_lines, firsts = lines(data, table)
    firsts = firsts.tolist()
    offsets = table["offset"].tolist()
    heights = table["height"].tolist()
    widths = table["width"].tolist()
    starts = table["pixel_start"].tolist()
    for k, text in enumerate(texts):
        start, height, width = starts[k], heights[k], widths[k]
        yield {"offset": offsets[k], "lines": all_lines[firsts[k]:firsts[k + 1]], "label": text,
               "image": data[start:start + width * height].reshape(height, width)}


def meta_columns(path):
    """What quorlin.meta_columns gives, for a sound file: columns of every sample. No pixel is
    needed, so the file is mapped rather than read: only the pages of the heads are touched."""
    data = np.asarray(np.memmap(path, dtype=np.uint8, mode="r"))
    table = index(data)
    texts = np.array(labels(data, table), dtype=object)
    n = len(texts)
    return {
        "record": np.arange(1, n + 1, dtype=np.int64),
        "offset": table["offset"],
        "width": table["width"].astype(np.int32),
        "height": table["height"].astype(np.int32),
        "line_count": np.maximum(table["line_count"], 0).astype(np.int32),
        "label": texts,
        "label_length": np.fromiter((len(t) for t in texts), np.int32, n),
    }


if __name__ == "__main__":
    columns = meta_columns(sys.argv[1])
    print(len(columns["record"]), int(columns["label_length"].sum()))
