#!/bin/sh
# Builds the Debian package from a build folder, has lintian check it, checks what it holds and
# runs tcstool from the package unpacked into a scratch root.
# usage: deb_test.sh BUILD_DIR VERSION APP_ID
set -eu
build=$1
version=$2
app_id=$3
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

fail=0
problem() { echo "FAIL: $*"; fail=1; }

cpack --config "$build/CPackConfig.cmake" -G DEB -B "$scratch/out" >"$scratch/cpack.log" 2>&1 ||
  { cat "$scratch/cpack.log"; echo "FAIL: cpack"; exit 1; }
deb=$scratch/out/quorlin_${version}_$(dpkg --print-architecture).deb
[ -f "$deb" ] || { ls "$scratch/out"; echo "FAIL: no $deb"; exit 1; }

# The control fields: the version, the libraries found by dpkg-shlibdeps and the font.
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || problem "package version is not $version"
depends=$(dpkg-deb -f "$deb" Depends)
for want in libqt6core6 libqt6widgets6 libc6 libssl3 fonts-wqy-zenhei qt6-qpa-plugins; do
  echo "$depends" | grep -q "$want" || problem "Depends lacks $want: $depends"
done

# apt would install it: its dependencies are packages Debian has.
apt-get install --simulate "$deb" >"$scratch/apt.log" 2>&1 && grep -q '^Inst quorlin ' "$scratch/apt.log" ||
  { cat "$scratch/apt.log"; problem "apt-get cannot install the package"; }

# lintian: no errors (warnings are listed in the log).
lintian --fail-on error --tag-display-limit 0 --info "$deb" >"$scratch/lintian.log" 2>&1 ||
  { cat "$scratch/lintian.log"; problem "lintian reports errors"; }
sed 's/^/lintian: /' "$scratch/lintian.log"

dpkg -c "$deb" | awk '{ print $NF }' | sed 's|^\./|/|' >"$scratch/contents"
for f in /usr/bin/quorlin /usr/bin/tcstool /usr/libexec/quorlin/tcstool-drawing /usr/share/applications/quorlin.desktop \
         /usr/share/mime/packages/quorlin.xml /usr/share/thumbnailers/quorlin.thumbnailer \
         "/usr/share/metainfo/$app_id.metainfo.xml" \
         /usr/share/icons/hicolor/16x16/apps/quorlin.png /usr/share/icons/hicolor/32x32/apps/quorlin.png \
         /usr/share/icons/hicolor/48x48/apps/quorlin.png \
         /usr/share/man/man1/quorlin.1.gz /usr/share/man/man1/tcstool.1.gz \
         /usr/share/doc/quorlin/copyright /usr/share/doc/quorlin/changelog.gz; do
  grep -qx "$f" "$scratch/contents" || problem "the package lacks $f"
done

root=$scratch/root
dpkg -x "$deb" "$root"
[ "$("$root/usr/bin/tcstool" --version)" = "tcstool $version" ] || problem "tcstool --version from the package"
[ "$("$root/usr/bin/quorlin" --version)" = "Quorlin $version" ] || problem "quorlin --version from the package"
# A drawing command, from the program the package installs for it.
"$root/usr/bin/tcstool" thumbnail --help | head -n 1 | grep -q '^usage: tcstool thumbnail ' ||
  problem "tcstool thumbnail --help from the package"

# The Python package, when the build made one: in Debian's module folder, importable from there.
if [ -d "$build/python/quorlin" ]; then
  grep -qx /usr/lib/python3/dist-packages/quorlin/__init__.py "$scratch/contents" ||
    problem "the package lacks the Python package"
  got=$(PYTHONPATH="$root/usr/lib/python3/dist-packages" /usr/bin/python3 -c 'import quorlin; print(quorlin.__version__)') ||
    true
  [ "$got" = "$version" ] || problem "the Python package from the package gives the version '$got'"
fi
exit $fail
