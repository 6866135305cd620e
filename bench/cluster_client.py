#!/usr/bin/python3
"""The client side of the cluster measures (cluster_bench.py): connects to a scheduler, counts
the label characters of the files named on standard input (a JSON list) once through
quorlin.dask.read_tcs and once through quorlin.dask.read_tcs_meta, and prints what it took
as JSON: seconds for each, the seconds from the call to the first task's start, its own peak
memory and the two histograms' sums.

    cluster_client.py tcp://HOST:PORT SAMPLES_PER_PARTITION < paths.json
"""
import json
import sys
import time

import distributed

import quorlin.dask


def peak_kib():
    with open("/proc/self/status") as status:
        for line in status:
            if line.startswith("VmHWM:"):
                return int(line.split()[1])
    return -1


def main():
    address, samples_per_partition = sys.argv[1], int(sys.argv[2])
    paths = json.load(sys.stdin)
    out = {}
    with distributed.Client(address, timeout=60) as client:
        with distributed.get_task_stream(client) as stream:
            called = time.time()
            start = time.perf_counter()
            bag = quorlin.dask.read_tcs(paths, samples_per_partition=samples_per_partition)
            counts = bag.reduction(quorlin.dask.label_counts, quorlin.dask.merge_counts).compute()
            out["bag_seconds"] = time.perf_counter() - start
        starts = [s["start"] for task in stream.data for s in task["startstops"] if s["action"] == "compute"]
        out["first_task_after"] = min(starts) - called
        out["bag_characters"] = sum(counts.values())
        start = time.perf_counter()
        counts = quorlin.dask.label_histogram(paths).compute()
        out["meta_seconds"] = time.perf_counter() - start
        out["meta_characters"] = sum(counts.values())
    out["peak_kib"] = peak_kib()
    print(json.dumps(out))


if __name__ == "__main__":
    main()
