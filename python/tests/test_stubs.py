"""The stubs of the compiled module say what it has: checked against it by mypy's stubtest."""

import os
import pathlib
import subprocess
import sys

ALLOWLIST = pathlib.Path(__file__).resolve().parent.parent / "stubtest-allowlist.txt"


def test_the_stubs_match_the_compiled_module(tmp_path):
    env = dict(os.environ, PYTHONPATH=os.pathsep.join(sys.path), MYPY_CACHE_DIR=str(tmp_path / "cache"))
    done = subprocess.run([sys.executable, "-m", "mypy.stubtest", "quorlin._quorlin", "--allowlist", str(ALLOWLIST)],
                          capture_output=True, text=True, env=env, timeout=240, check=False)
    assert done.returncode == 0, done.stdout[-4000:] + done.stderr[-2000:]
