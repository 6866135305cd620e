"""The package installs from its source the way Python users install things: pip, into a
virtual environment, and imports from there."""

import os
import pathlib
import subprocess
import sys

import pytest

SOURCE = pathlib.Path(__file__).resolve().parents[2]


@pytest.mark.skipif(not os.environ.get("QUORLIN_CMAKE_BUILD_DIR"), reason="needs the build tree of make test")
def test_pip_installs_the_source_into_a_virtual_environment(tmp_path, demo):
    venv = tmp_path / "venv"
    subprocess.run([sys.executable, "-m", "venv", "--system-site-packages", str(venv)], check=True, timeout=120)
    python = venv / "bin" / "python"
    env = {k: v for k, v in os.environ.items() if k not in ("PYTHONPATH", "PYTHONDONTWRITEBYTECODE")}
    done = subprocess.run([str(python), "-m", "pip", "install", "--no-build-isolation", "--no-index", str(SOURCE)],
                          capture_output=True, text=True, env=env, cwd=tmp_path, timeout=600, check=False)
    assert done.returncode == 0, done.stdout[-3000:] + done.stderr[-3000:]
    code = ("import sys, quorlin, quorlin.torch\n"
            "f = quorlin.open(sys.argv[1])\n"
            "print(quorlin.__file__, quorlin.__version__, len(f), f[0].label)\n")
    shown = subprocess.run([str(python), "-c", code, str(demo)], capture_output=True, text=True, env=env,
                           cwd=tmp_path, timeout=120, check=True).stdout.split()
    assert pathlib.Path(shown[0]).is_relative_to(venv), shown
    assert shown[2] == "23"
    # The version is the project's, as the programs give it.
    cmake = (SOURCE / "CMakeLists.txt").read_text()
    assert f"project(Quorlin VERSION {shown[1]} " in cmake
