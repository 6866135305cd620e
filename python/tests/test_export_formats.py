"""tcstool export --format lmdb and --format webdataset, read back as training code reads them:
the database with the lmdb module, the shards with tarfile; both against the PNG export."""

import json
import os
import shutil
import subprocess
import tarfile

import lmdb
import pytest

from conftest import TCSTOOL
import tcsbytes


def export(*args):
    done = subprocess.run([TCSTOOL, "export", *map(str, args)], capture_output=True, check=False)
    assert done.returncode == 0, done.stderr.decode()
    return done.stderr.decode()


def png_export(files, folder, *options):
    """The PNG export's samples in its order: (file, record) -> (PNG bytes, samples.jsonl row)."""
    export(*files, "-o", folder, *options)
    samples = {}
    with open(folder / "samples.jsonl", encoding="utf-8") as lines:
        for line in lines:
            row = json.loads(line)
            samples[(row.get("file"), row["index"])] = (
                (folder / row["png"]).read_bytes() if row["png"] else None, row)
    return samples


def read_lmdb(path):
    """Every key and value, and the samples in index order as (image, label, meta)."""
    env = lmdb.open(str(path), readonly=True, lock=False)
    with env.begin() as txn:
        everything = dict(txn.cursor())
    env.close()
    count = int(everything[b"num-samples"])
    samples = []
    for k in range(1, count + 1):
        samples.append((everything[b"image-%09d" % k], everything[b"label-%09d" % k].decode("utf-8"),
                        json.loads(everything[b"meta-%09d" % k])))
    assert len(everything) == 1 + 3 * count, "only the keys of the convention, and meta"
    return samples


def read_shards(folder):
    """shards.txt as (name, count), and each shard's samples as (key, {kind: bytes})."""
    listed = [(name, int(count)) for name, count in
              (line.split() for line in (folder / "shards.txt").read_text().splitlines())]
    shards = []
    for name, _ in listed:
        with tarfile.open(folder / name) as tar:
            members = tar.getmembers()
            assert all(m.isfile() for m in members)
            samples = []
            for m in members:
                key, kind = m.name.split(".", 1)
                if not samples or samples[-1][0] != key:
                    samples.append((key, {}))
                samples[-1][1][kind] = tar.extractfile(m).read()
            shards.append(samples)
    return listed, shards


@pytest.fixture(scope="module")
def data_set(demo, tmp_path_factory):
    """The demo file twice under the same title, in two folders, and a file with a sample that has
    no pixels between two that have."""
    root = tmp_path_factory.mktemp("set")
    for sub in ("a", "b"):
        (root / sub).mkdir()
        shutil.copy(demo, root / sub / "demo.tcs")
    tcsbytes.write(root / "v1.2.tcs", [tcsbytes.record(4, 3, b"1\0"), tcsbytes.record(0, 0, b"2\0"),
                                       tcsbytes.record(5, 2, b"3\0", lines=[(1, 0, 2, 1)])])
    return [root / "a" / "demo.tcs", root / "b" / "demo.tcs", root / "v1.2.tcs"]


@pytest.mark.parametrize("options", [[], ["--with-lines"]])
def test_the_database_holds_what_the_png_export_writes(demo, tmp_path, options):
    pngs = png_export([demo], tmp_path / "png", *options)
    export(demo, "--format", "lmdb", "-o", tmp_path / "db", *options)
    samples = read_lmdb(tmp_path / "db")
    assert len(samples) == len(pngs) == 23
    for k, (image, label, meta) in enumerate(samples, 1):
        png, row = pngs[(None, k)]
        assert image == png
        assert label == row["text"]
        assert meta == dict(row, png="image-%09d" % k)


def test_a_data_set_goes_into_one_database_in_file_order(data_set, tmp_path):
    pngs = png_export(data_set, tmp_path / "png")
    said = export(*data_set, "--format", "lmdb", "-o", tmp_path / "db")
    samples = read_lmdb(tmp_path / "db")
    # The sample without pixels has no image: it is left out, and said so.
    assert "left out 1 sample(s) without pixels" in said
    expected = [key for key, (png, row) in pngs.items() if row["png"]]
    assert [(meta["file"], meta["index"]) for _, _, meta in samples] == expected
    for image, label, meta in samples:
        png, row = pngs[(meta["file"], meta["index"])]
        assert image == png and label == row["text"]


def test_an_earlier_database_is_replaced_with_force(demo, tmp_path):
    export(demo, "--format", "lmdb", "-o", tmp_path / "db")
    export(demo, "--format", "lmdb", "-o", tmp_path / "db", "--force", "--from", "3", "--to", "5")
    assert [meta["index"] for _, _, meta in read_lmdb(tmp_path / "db")] == [3, 4, 5]
    assert sorted(os.listdir(tmp_path)) == ["db"]


def test_shards_hold_each_sample_side_by_side(data_set, tmp_path):
    pngs = png_export(data_set, tmp_path / "png")
    export(*data_set, "--format", "webdataset", "-o", tmp_path / "wds", "--shard-size", "10")
    listed, shards = read_shards(tmp_path / "wds")
    # 23 + 23 + 2 samples with pixels, ten a shard.
    assert listed == [("shard-%06d.tar" % k, n) for k, n in enumerate([10, 10, 10, 10, 8])]
    assert [len(s) for s in shards] == [n for _, n in listed]
    assert sorted(os.listdir(tmp_path / "wds")) == [name for name, _ in listed] + ["shards.txt"]
    keys = [key for shard in shards for key, _ in shard]
    assert len(set(keys)) == len(keys)
    assert all("." not in key for key in keys)
    assert keys[:2] == ["demo-000001", "demo-000002"] and keys[23:25] == ["demo-2-000001", "demo-2-000002"]
    assert keys[46:] == ["v1_2-000001", "v1_2-000003"]
    for key, members in (sample for shard in shards for sample in shard):
        assert sorted(members) == ["json", "png", "txt"]
        meta = json.loads(members["json"])
        png, row = pngs[(meta["file"], meta["index"])]
        assert members["png"] == png
        assert members["txt"].decode("utf-8") == row["text"]
        assert meta == dict(row, png=key + ".png")


def mt19937_64(seed):
    """The 64-bit Mersenne Twister as the C++ standard defines it, written out here."""
    n, m, mask = 312, 156, (1 << 64) - 1
    state = [seed & mask]
    for i in range(1, n):
        state.append((6364136223846793005 * (state[-1] ^ (state[-1] >> 62)) + i) & mask)
    index = n
    while True:
        if index == n:
            for i in range(n):
                x = (state[i] & ~((1 << 31) - 1) & mask) | (state[(i + 1) % n] & ((1 << 31) - 1))
                state[i] = state[(i + m) % n] ^ (x >> 1) ^ (0xB5026F5AA96619E9 if x & 1 else 0)
            index = 0
        y = state[index]
        index += 1
        y ^= (y >> 29) & 0x5555555555555555
        y ^= (y << 17) & 0x71D67FFFEDA60000
        y ^= (y << 37) & 0xFFF7EEE000000000
        y ^= y >> 43
        yield y


def shuffled(items, seed):
    """Fisher-Yates from the last item down, each draw below the bound taken without bias."""
    items, draws = list(items), mt19937_64(seed)
    for k in range(len(items), 1, -1):
        unusable = (1 << 64) % k
        draw = next(draws)
        while draw < unusable:
            draw = next(draws)
        j = draw % k
        items[k - 1], items[j] = items[j], items[k - 1]
    return items


def test_the_generator_is_the_standard_one():
    # The C++ standard: the 10000th value of a default-constructed std::mt19937_64.
    draws = mt19937_64(5489)
    for _ in range(9999):
        next(draws)
    assert next(draws) == 9981545732273789042


def test_shuffle_gives_the_order_its_seed_chooses(data_set, tmp_path):
    # Every sound sample is shuffled; those without pixels are then left out.
    pngs = png_export(data_set, tmp_path / "png")
    without_pixels = {key for key, (png, _) in pngs.items() if png is None}
    orders = {}
    for seed in ("7", "8"):
        export(*data_set, "--format", "lmdb", "-o", tmp_path / ("db" + seed), "--shuffle", "--seed", seed)
        orders[seed] = [(meta["file"], meta["index"]) for _, _, meta in read_lmdb(tmp_path / ("db" + seed))]
        expected = [key for key in shuffled(pngs, int(seed)) if key not in without_pixels]
        assert orders[seed] == expected
    assert orders["8"] != orders["7"]
    # The shards of the same seed hold the same order, and each sample as the database does.
    export(*data_set, "--format", "webdataset", "-o", tmp_path / "wds", "--shuffle", "--seed", "7",
           "--shard-size", "20", "--jobs", "3")
    _, shards = read_shards(tmp_path / "wds")
    metas = [json.loads(members["json"]) for shard in shards for _, members in shard]
    assert [(meta["file"], meta["index"]) for meta in metas] == orders["7"]
    for (image, _, meta), (_, members) in zip(read_lmdb(tmp_path / "db7"),
                                              (s for shard in shards for s in shard)):
        assert image == members["png"]
