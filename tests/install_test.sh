#!/bin/sh
# Installs into a scratch prefix and checks what a Linux desktop and shell find there.
# usage: install_test.sh BUILD_DIR
set -eu
build=$1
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
for help in --help -h "-x /p --help"; do
  # shellcheck disable=SC2086 # each is a list of arguments
  "$prefix/bin/quorlin" $help | grep -q 'usage: quorlin' || { echo "quorlin $help"; fail=1; }
done
"$prefix/bin/tcstool" --version | grep -q '^tcstool 1\.0' || { echo "tcstool --version"; fail=1; }
if command -v man >/dev/null; then
  man -l "$prefix/share/man/man1/tcstool.1" 2>/dev/null | grep -q "tcstool export" || { echo "tcstool.1 does not render"; fail=1; }
fi
exit $fail
