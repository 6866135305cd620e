"""TCS files byte by byte, for fixtures that make-tcs does not write."""

import struct


def header(size=40):
    """A header of `size` bytes (36 to 136 are valid)."""
    return struct.pack("<i", size) + bytes(range(8)) + bytes(size - 36) + bytes(range(20)) + b"\xa2\xa1\xb2\xb1"


def record(width, height, label=b"1\0", lines=(), line_count=None, pixels=None):
    """One sample record: label as stored (two bytes a unit), lines as (x1, y1, x2, y2), pixels
    a function of (x, y) or bytes; line_count replaces the count of lines given."""
    count = len(lines) if line_count is None else line_count
    out = bytearray(struct.pack("<HHh", 0, 0, count))
    for x1, y1, x2, y2 in lines:
        out += struct.pack("<HHHH", y1, x1, y2, x2)
    out += struct.pack("<h", len(label) // 2) + label + struct.pack("<hh", height, width)
    if pixels is None:
        pixels = bytes((7 * x + 13 * y + width) % 256 for y in range(height) for x in range(width))
    out += pixels
    return bytes(out)


def write(path, records, header_size=40):
    """Writes the file; the offset of each record."""
    offsets, data = [], bytearray(header(header_size))
    for r in records:
        offsets.append(len(data))
        data += r
    path.write_bytes(bytes(data))
    return offsets
