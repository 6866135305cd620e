"""quorlin.dask on a cluster started as a cluster is: a scheduler and two workers from their own
command lines on the loopback address, each a process of its own, and clients that connect."""

import collections
import json
import os
import pathlib
import shutil
import signal
import subprocess
import sys
import tempfile
import time

import distributed
import pytest

import quorlin
import quorlin.dask

PYTHON = "/usr/bin/python3" if os.path.exists("/usr/bin/python3") else sys.executable
WAIT = 60  # seconds for anything to start or answer; every wait below is bounded by it


class Cluster:
    """A scheduler and its workers, started as `dask scheduler` and `dask worker` start them."""

    def __init__(self, folder):
        self.folder = folder
        self.workers = []
        address_file = folder / "scheduler.json"
        self.scheduler = self._start("scheduler", [
            "distributed.cli.dask_scheduler", "--host", "127.0.0.1", "--port", "0", "--no-dashboard",
            "--scheduler-file", str(address_file)])
        deadline = time.monotonic() + WAIT
        while not address_file.exists() or not address_file.read_text().strip():
            assert self.scheduler.poll() is None, self.log("scheduler")
            assert time.monotonic() < deadline, "the scheduler did not start"
            time.sleep(0.1)
        time.sleep(0.1)  # the file is written whole, but give the writer its close
        self.address = json.loads(address_file.read_text())["address"]
        assert self.address.startswith("tcp://127.0.0.1:")

    def _start(self, name, arguments, environment=None):
        log = open(self.folder / f"{name}.log", "wb")
        with log:
            return subprocess.Popen([PYTHON, "-m", *arguments], stdout=log, stderr=subprocess.STDOUT,
                                    start_new_session=True, env=environment or os.environ.copy())

    def log(self, name):
        return (self.folder / f"{name}.log").read_text(errors="replace")[-3000:]

    def start_worker(self, environment=None):
        name = f"worker{len(self.workers)}"
        # No nanny: a worker is one process, and killing it kills the worker.
        self.workers.append(self._start(name, [
            "distributed.cli.dask_worker", self.address, "--host", "127.0.0.1", "--nthreads", "1",
            "--no-nanny", "--no-dashboard", "--name", name, "--local-directory", str(self.folder / name)],
            environment))

    def wait_for_workers(self, client, n):
        client.wait_for_workers(n, timeout=WAIT)

    def stop(self):
        for process in [*self.workers, self.scheduler]:
            if process.poll() is None:
                process.terminate()
        for process in [*self.workers, self.scheduler]:
            try:
                process.wait(timeout=10)
            except subprocess.TimeoutExpired:
                process.kill()
                process.wait(timeout=10)


@pytest.fixture(scope="module")
def cluster(tmp_path_factory):
    cluster = Cluster(tmp_path_factory.mktemp("cluster"))
    try:
        cluster.start_worker()
        cluster.start_worker()
        with distributed.Client(cluster.address, timeout=WAIT) as client:
            cluster.wait_for_workers(client, 2)
        yield cluster
    finally:
        cluster.stop()


@pytest.fixture(scope="module")
def data(demo, seeds, tmp_path_factory):
    """A folder that only its owner may read: the demo, a damaged file and a sound one."""
    folder = tmp_path_factory.mktemp("data")
    for path in (demo, seeds / "damaged-middle.tcs", seeds / "sound.tcs"):
        shutil.copy(path, folder)
    folder.chmod(0o700)
    return sorted(folder.iterdir())


def single_process(paths):
    """What the plain reader gives: count, label character histogram, metadata rows."""
    count, histogram, rows = 0, collections.Counter(), []
    for path in paths:
        with quorlin.open(path) as f:
            for s in f:
                count += 1
                histogram.update(s.label)
                rows.append([str(path), s.record, s.offset, s.width, s.height, len(s.lines), s.label,
                             len(s.label)])
    return count, dict(histogram), rows


CLIENT = r"""
import json, os, sys

# Every file this process opens through Python's io or os: a TCS file among them is a failure.
opened = []
sys.addaudithook(lambda event, args: opened.append(os.fsdecode(args[0]))
                 if event == "open" and isinstance(args[0], (str, bytes)) else None)

import distributed
import quorlin.dask

address, paths = json.loads(sys.stdin.read())
folder = os.path.dirname(paths[0])
with distributed.Client(address, timeout=60) as client:
    bag = quorlin.dask.read_tcs(paths, samples_per_partition=4)
    count, histogram = client.compute(
        [bag.count(), bag.reduction(quorlin.dask.label_counts, quorlin.dask.merge_counts)], sync=True)
    table = quorlin.dask.read_tcs_meta(paths).compute()
# Descriptors still open on the data folder, as the system lists them.
held = []
for fd in os.listdir("/proc/self/fd"):
    try:
        held.append(os.readlink(f"/proc/self/fd/{fd}"))
    except FileNotFoundError:
        pass  # the listing's own descriptor, closed since
print(json.dumps({
    "can_read_folder": os.access(folder, os.R_OK),
    "count": count,
    "histogram": dict(histogram),
    "rows": table.values.tolist(),
    "dtypes": [str(t) for t in table.dtypes],
    "opened": [p for p in opened + held if p.endswith(".tcs") or p.startswith(folder)],
}))
"""


def client_command():
    """The client's command line: as an unprivileged user when this runs as root, so that the
    data folder (the owner's only) is out of its reach; as this user otherwise."""
    if os.geteuid() == 0 and shutil.which("setpriv"):
        return ["setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", PYTHON]
    return [PYTHON]


def readable_copy_of_the_package(folder):
    """The quorlin package copied into folder, where any user can import it: the package this
    test imports may lie in a checkout that no other user can enter (a home of mode 0700)."""
    copy = folder / "quorlin"
    shutil.copytree(pathlib.Path(quorlin.__file__).parent, copy,
                    ignore=shutil.ignore_patterns("__pycache__"))
    for path in [folder, copy, *copy.rglob("*")]:
        path.chmod(0o755 if path.is_dir() else 0o644)
    return folder


def test_a_client_given_paths_gets_what_the_reader_gives_without_reading_a_file(cluster, data):
    home = pathlib.Path(tempfile.mkdtemp(prefix="quorlin-client-"))
    try:
        home.chmod(0o777)  # the client's own home and dask configuration
        site = readable_copy_of_the_package(home / "site")
        environment = dict(os.environ, HOME=str(home), DASK_CONFIG=str(home / "dask"),
                           PYTHONDONTWRITEBYTECODE="1", PYTHONPATH=str(site))
        done = subprocess.run(client_command() + ["-c", CLIENT],
                              input=json.dumps([cluster.address, list(map(str, data))]), capture_output=True,
                              text=True, timeout=2 * WAIT, env=environment, cwd=str(home))
    finally:
        shutil.rmtree(home)
    assert done.returncode == 0, done.stderr[-3000:]
    got = json.loads(done.stdout)
    count, histogram, rows = single_process(data)
    assert got["opened"] == []
    if os.geteuid() == 0:
        assert not got["can_read_folder"]
    assert (got["count"], got["histogram"]) == (count, histogram)
    assert got["rows"] == rows
    assert got["dtypes"] == ["object", "int64", "int64", "int32", "int32", "int32", "object", "int32"]


def test_problems_on_the_cluster_are_those_tcstool_lists(cluster, data):
    from conftest import tool_info

    with distributed.Client(cluster.address, timeout=WAIT) as client:
        table = client.compute(quorlin.dask.read_problems([str(p) for p in data])).result(timeout=WAIT)
    expected = [[str(p), q["record"], q["offset"], q["what"]] for p in data for q in tool_info(p)["problems"]]
    assert expected and table.values.tolist() == expected


def test_a_worker_killed_half_way_leaves_the_result_exact(cluster, data):
    count, histogram, _ = single_process(data)
    with distributed.Client(cluster.address, timeout=WAIT) as client:
        bag = quorlin.dask.read_tcs([str(p) for p in data], samples_per_partition=1)
        parts = client.compute(bag.map_partitions(quorlin.dask.label_counts).to_delayed())
        # Half of the partitions read, some of them held by the worker that is killed now.
        deadline = time.monotonic() + WAIT
        while sum(p.done() for p in parts) < len(parts) // 2:
            assert time.monotonic() < deadline, "the partitions are not being read"
            time.sleep(0.01)
        held = collections.Counter(w for workers in client.who_has(parts).values() for w in workers)
        victim_address = held.most_common(1)[0][0]
        names = {info["name"]: address for address, info in client.scheduler_info()["workers"].items()}
        victim = next(p for k, p in enumerate(cluster.workers) if names.get(f"worker{k}") == victim_address)
        victim.send_signal(signal.SIGKILL)
        victim.wait(timeout=WAIT)
        results = client.gather(parts)
        total = quorlin.dask.merge_counts(results)
        assert sum(total.values()) == sum(histogram.values()) and dict(total) == histogram
        assert len(results) == count
        # A worker in place of the one killed, for the tests after this one.
        cluster.start_worker()
        cluster.wait_for_workers(client, 2)


def test_strict_fails_with_the_damaged_file_named(cluster, data):
    damaged = next(p for p in data if p.name == "damaged-middle.tcs")
    with distributed.Client(cluster.address, timeout=WAIT):
        with pytest.raises(quorlin.DamagedFileError) as raised:
            quorlin.dask.read_tcs([str(p) for p in data], strict=True)
    error = raised.value
    assert error.file == str(damaged) and str(damaged) in str(error)
    assert (error.record, error.offset, error.what) == quorlin.open(damaged).problems[0]


def test_a_file_cut_shorter_after_planning_fails_its_task_with_its_name(cluster, demo, tmp_path):
    path = tmp_path / "cut.tcs"
    shutil.copy(demo, path)
    with distributed.Client(cluster.address, timeout=WAIT) as client:
        bag = quorlin.dask.read_tcs([str(path)], samples_per_partition=5)
        with open(path, "r+b") as f:
            f.truncate(path.stat().st_size - 100)
        with pytest.raises(OSError) as raised:
            client.compute(bag.count()).result(timeout=WAIT)
    assert raised.value.filename == str(path) and str(path) in str(raised.value)


def test_a_worker_without_the_package_fails_the_client_at_once(data, tmp_path):
    environment = {k: v for k, v in os.environ.items() if k != "PYTHONPATH"}
    found = subprocess.run([PYTHON, "-c", "import quorlin"], env=environment, capture_output=True, timeout=WAIT)
    if found.returncode == 0:
        pytest.skip("quorlin is installed where every python3 finds it")
    alone = Cluster(tmp_path)
    try:
        alone.start_worker(environment)
        with distributed.Client(alone.address, timeout=WAIT) as client:
            alone.wait_for_workers(client, 1)
            started = time.monotonic()
            with pytest.raises(ModuleNotFoundError, match="quorlin"):
                quorlin.dask.read_tcs([str(p) for p in data])
            assert time.monotonic() - started < WAIT
    finally:
        alone.stop()
