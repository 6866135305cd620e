#!/bin/sh
# Installs into a scratch prefix and checks what a Linux desktop and shell find there.
# usage: install_test.sh BUILD_DIR [PYTHON]   (PYTHON: the interpreter the package was built for)
set -eu
build=$1
python=${2:-}
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null

fail=0
for f in bin/quorlin bin/tcstool share/applications/quorlin.desktop \
         share/icons/hicolor/16x16/apps/quorlin.png share/icons/hicolor/32x32/apps/quorlin.png \
         share/icons/hicolor/48x48/apps/quorlin.png share/man/man1/quorlin.1 share/man/man1/tcstool.1; do
  [ -e "$prefix/$f" ] || { echo "missing: $f"; fail=1; }
done
desktop-file-validate "$prefix/share/applications/quorlin.desktop" || fail=1
"$prefix/bin/quorlin" --version | grep -q '^Quorlin 1\.0' || { echo "quorlin --version"; fail=1; }
"$prefix/bin/quorlin" --help | grep -q 'usage: quorlin' || { echo "quorlin --help"; fail=1; }
"$prefix/bin/tcstool" --version | grep -q '^tcstool 1\.0' || { echo "tcstool --version"; fail=1; }
if command -v man >/dev/null; then
  man -l "$prefix/share/man/man1/tcstool.1" 2>/dev/null | grep -q "tcstool export" || { echo "tcstool.1 does not render"; fail=1; }
fi
if [ -n "$python" ]; then
  # The package goes where Debian's python3 looks under the prefix: lib/python3.X/dist-packages.
  site=$("$python" -c 'import sys; print("lib/python%d.%d/dist-packages" % sys.version_info[:2])')
  for f in __init__.py torch.py dask.py _quorlin.pyi py.typed; do
    [ -e "$prefix/$site/quorlin/$f" ] || { echo "missing: $site/quorlin/$f"; fail=1; }
  done
  PYTHONPATH="$prefix/$site" "$python" -c '
import sys, quorlin
assert quorlin.__file__.startswith(sys.argv[1]), quorlin.__file__
try:
    quorlin.open(sys.argv[1] + "/missing.tcs")
except FileNotFoundError:
    pass
else:
    raise SystemExit("opening a missing file did not raise")
' "$prefix" || { echo "import quorlin from $prefix/$site"; fail=1; }
fi
exit $fail
