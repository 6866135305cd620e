"""The cluster measures of python_bench.py: a label histogram of many small files on a
scheduler and two worker processes of one thread each, started from their command lines on
the loopback address, against the single-process loops over the same files.

The files are DATA_DIR/cluster/*.tcs (make bench writes 500 files of small samples, about
1 GiB together). The client runs in a process of its own (cluster_client.py), so that its
peak memory is its own.
"""
import collections
import glob
import json
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

import quorlin

HERE = os.path.dirname(os.path.abspath(__file__))
REPETITIONS = 3
SAMPLES_PER_PARTITION = 10000
WAIT = 60


class LoopbackCluster:
    """`dask scheduler` and two `dask worker` processes of one thread each, stopped on exit."""

    def __init__(self, workers=2):
        self.folder = tempfile.mkdtemp(prefix="quorlin-bench-cluster-")
        self.processes = []
        address_file = os.path.join(self.folder, "scheduler.json")
        self._start("distributed.cli.dask_scheduler", "--host", "127.0.0.1", "--port", "0", "--no-dashboard",
                    "--scheduler-file", address_file)
        deadline = time.monotonic() + WAIT
        while not os.path.exists(address_file) or not open(address_file).read().strip():
            if time.monotonic() > deadline or self.processes[0].poll() is not None:
                raise RuntimeError("the scheduler did not start")
            time.sleep(0.1)
        time.sleep(0.1)
        with open(address_file) as f:
            self.address = json.load(f)["address"]
        for k in range(workers):
            self._start("distributed.cli.dask_worker", self.address, "--host", "127.0.0.1", "--nthreads", "1",
                        "--no-nanny", "--no-dashboard", "--local-directory", os.path.join(self.folder, f"w{k}"))

    def _start(self, *arguments):
        self.processes.append(subprocess.Popen([sys.executable, "-m", *arguments], stdout=subprocess.DEVNULL,
                                               stderr=subprocess.DEVNULL, start_new_session=True))

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        for process in reversed(self.processes):
            process.terminate()
        for process in self.processes:
            try:
                process.wait(timeout=10)
            except subprocess.TimeoutExpired:
                process.kill()
                process.wait()
        shutil.rmtree(self.folder, ignore_errors=True)


def run_client(address, paths):
    done = subprocess.run([sys.executable, os.path.join(HERE, "cluster_client.py"), address,
                           str(SAMPLES_PER_PARTITION)], input=json.dumps(paths), capture_output=True, text=True,
                          timeout=600, check=False)
    if done.returncode != 0:
        raise RuntimeError("the client failed: " + done.stderr[-2000:])
    return json.loads(done.stdout)


def sample_loop(paths):
    """The plain loop a user writes: every sample, its label counted."""
    counts = collections.Counter()
    for path in paths:
        with quorlin.open(path) as f:
            for sample in f:
                counts.update(sample.label)
    return sum(counts.values())


def metadata_loop(paths):
    """The same without pixels, one file's columns at a time."""
    counts = collections.Counter()
    for path in paths:
        counts.update("".join(quorlin.meta_columns(path)["label"]))
    return sum(counts.values())


def seconds(work):
    start = time.perf_counter()
    result = work()
    return time.perf_counter() - start, result


def measure(folder, report_ratio, report_figure):
    """Prints the cluster lines; the number of targets missed."""
    paths = sorted(glob.glob(os.path.join(folder, "cluster", "*.tcs")))
    if not paths:
        print("cluster: no files in %s | MISS" % os.path.join(folder, "cluster"), flush=True)
        return 1
    for path in paths:
        with open(path, "rb") as f:  # both sides find the files in the page cache
            while f.read(1 << 20):
                pass
    size = sum(os.path.getsize(p) for p in paths)
    with LoopbackCluster() as cluster:
        runs, loops, meta_loops = [], [], []
        run_client(cluster.address, paths)  # the workers import what they need
        for _ in range(REPETITIONS):
            runs.append(run_client(cluster.address, paths))
            loops.append(seconds(lambda: sample_loop(paths)))
            meta_loops.append(seconds(lambda: metadata_loop(paths)))
    characters = loops[0][1]
    if any(r["bag_characters"] != characters or r["meta_characters"] != characters for r in runs) or \
            meta_loops[0][1] != characters:
        print("cluster: the histograms differ from the loop's | MISS", flush=True)
        return 1
    loop = statistics.median(t for t, _ in loops)
    meta_loop = statistics.median(t for t, _ in meta_loops)
    bag = statistics.median(r["bag_seconds"] for r in runs)
    meta = statistics.median(r["meta_seconds"] for r in runs)
    name = "%d files, %.0f MiB" % (len(paths), size / 2**20)
    misses = 0
    # The histogram as the README shows it: counted a partition at a time from the labels.
    misses += not report_ratio("dask label histogram, 2 workers", "single-process loop, " + name,
                               (meta, loop), 0.65)
    report_figure("dask label histogram / loop over meta_columns", "%.2f x (loop %.3f s)" % (meta / meta_loop, meta_loop))
    # Every sample through the bag, pixels and all: what the labels alone spare.
    report_figure("dask bag (dicts, %d a part), 2 workers" % SAMPLES_PER_PARTITION,
                  "%s, %.2f x the single-process loop" % ("%.3f s" % bag, bag / loop))
    peak = max(r["peak_kib"] for r in runs) / 1024
    first = max(r["first_task_after"] for r in runs)
    for label, value, limit, unit in (("dask client peak memory", peak, 150, "MiB"),
                                      ("dask client: call to first task", first, 1, "s")):
        passed = value < limit
        misses += not passed
        print("%-44s %8.2f %s | limit %6.2f %s | %s" % (label, value, unit, limit, unit,
                                                       "PASS" if passed else "MISS"), flush=True)
    return misses
