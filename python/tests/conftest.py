"""Test files written by make-tcs, and what the C++ tools say about them."""

import json
import os
import pathlib
import subprocess

import numpy as np
import pytest
from PIL import Image

import tcsbytes

MAKE_TCS = os.environ.get("QUORLIN_MAKE_TCS", "make-tcs")
TCSTOOL = os.environ.get("QUORLIN_TCSTOOL", "tcstool")


def make_tcs(*args):
    subprocess.run([MAKE_TCS, *map(str, args)], check=True)


def tcstool(*args):
    """Runs tcstool; its exit status and standard output."""
    done = subprocess.run([TCSTOOL, *map(str, args)], capture_output=True, check=False)
    assert done.returncode in (0, 1), done.stderr.decode()
    return done.returncode, done.stdout.decode()


def tool_info(path):
    return json.loads(tcstool("info", path, "--json")[1])


def tool_page(path, k):
    return json.loads(tcstool("page", path, k, "--json")[1])


def tool_export(path, folder):
    """The sound samples as tcstool export writes them: samples.jsonl rows with their pixels."""
    tcstool("export", path, "-o", folder)
    rows = []
    with open(folder / "samples.jsonl", encoding="utf-8") as lines:
        for line in lines:
            row = json.loads(line)
            if row["png"]:
                row["pixels"] = np.asarray(Image.open(folder / row["png"]).convert("L"))
            else:
                row["pixels"] = np.zeros((row["height"], row["width"]), np.uint8)
            rows.append(row)
    return rows


@pytest.fixture(scope="session")
def demo(tmp_path_factory) -> pathlib.Path:
    """23 strings on 5 pages, labels of hanzi and single-byte digits."""
    path = tmp_path_factory.mktemp("demo") / "demo.tcs"
    make_tcs("demo", path)
    return path


@pytest.fixture(scope="session")
def seeds(tmp_path_factory) -> pathlib.Path:
    """Small sound and damaged files."""
    folder = tmp_path_factory.mktemp("seeds")
    make_tcs("seeds", folder)
    return folder


@pytest.fixture(scope="session")
def negative_lines(tmp_path_factory) -> pathlib.Path:
    """Four sound records, the second and the fourth with negative line counts (no lines follow)."""
    path = tmp_path_factory.mktemp("negative") / "negative-lines.tcs"
    tcsbytes.write(path, [
        tcsbytes.record(4, 3, b"1\0"),
        tcsbytes.record(5, 3, b"2\0", line_count=-1),
        tcsbytes.record(6, 2, b"3\0", lines=[(1, 2, 3, 4)]),
        tcsbytes.record(3, 3, b"4\0", line_count=-32768),
    ])
    return path
