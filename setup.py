"""Builds the quorlin package's compiled module with the project's own CMake build, for pip.

The version is the project's (CMakeLists.txt). QUORLIN_CMAKE_BUILD_DIR names a CMake build
tree of this source that is already configured, to build the module in (the tests use the
one make test builds); by default a tree of its own under build-pip/ is configured and built.
"""

import os
import pathlib
import re
import shutil
import subprocess
import sys

from setuptools import Extension, setup
from setuptools.command.build_ext import build_ext

SOURCE = pathlib.Path(__file__).parent.resolve()
# Where setuptools builds and keeps its notes: not build/, where make builds the project.
BUILD_BASE = "build-pip"
(SOURCE / BUILD_BASE).mkdir(exist_ok=True)


def project_version() -> str:
    found = re.search(r"project\(Quorlin VERSION ([0-9.]+)", (SOURCE / "CMakeLists.txt").read_text())
    if not found:
        raise RuntimeError("CMakeLists.txt names no project version")
    return found.group(1)


class CMakeBuild(build_ext):
    """Builds the module and lays the package out as the CMake build does, then takes it."""

    def build_extension(self, ext: Extension) -> None:
        given = os.environ.get("QUORLIN_CMAKE_BUILD_DIR")
        tree = pathlib.Path(given).resolve() if given else pathlib.Path(self.build_temp).resolve() / "cmake"
        if not given:
            configure = ["cmake", "-S", str(SOURCE), "-B", str(tree), "-DCMAKE_BUILD_TYPE=Release",
                         "-DQUORLIN_NO_WIDGETS=ON", "-DQUORLIN_BUILD_TESTS=OFF",
                         f"-DPython_EXECUTABLE={sys.executable}"]
            if shutil.which("ninja"):
                configure += ["-G", "Ninja"]
            subprocess.run(configure, check=True)
        jobs = str(self.parallel or os.cpu_count() or 1)
        subprocess.run(["cmake", "--build", str(tree), "--target", "_quorlin", "-j", jobs], check=True)
        built = tree / "python" / "quorlin"
        package = pathlib.Path(self.get_ext_fullpath(ext.name)).parent
        package.mkdir(parents=True, exist_ok=True)
        module = pathlib.Path(self.get_ext_filename(ext.name)).name
        shutil.copy2(built / module, package / module)


setup(
    version=project_version(),
    packages=["quorlin"],
    package_dir={"quorlin": "python/quorlin"},
    package_data={"quorlin": ["_quorlin.pyi", "py.typed"]},
    ext_modules=[Extension("quorlin._quorlin", sources=[])],
    cmdclass={"build_ext": CMakeBuild},
    options={"build": {"build_base": BUILD_BASE}, "egg_info": {"egg_base": BUILD_BASE}},
)
