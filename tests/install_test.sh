#!/bin/sh
# Installs into a scratch prefix and checks what a Linux desktop and shell find there: the
# programs and their version, the desktop entry, the file type of TCS files, the thumbnailer
# run as a file manager runs it, the AppStream metadata, the manual pages and the Python package.
# usage: install_test.sh BUILD_DIR VERSION MAKE_TCS APP_ID [PYTHON]
#   PYTHON: the interpreter the Python package was built for, when it was built
set -eu
build=$1
version=$2
make_tcs=$3
app_id=$4
python=${5:-}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
prefix=$scratch/prefix
cmake --install "$build" --prefix "$prefix" >/dev/null

fail=0
problem() { echo "FAIL: $*"; fail=1; }

share=$prefix/share
desktop=$share/applications/quorlin.desktop
mime=$share/mime/packages/quorlin.xml
thumbnailer=$share/thumbnailers/quorlin.thumbnailer
metainfo=$share/metainfo/$app_id.metainfo.xml
for f in bin/quorlin bin/tcstool libexec/quorlin/tcstool-drawing share/applications/quorlin.desktop \
         share/icons/hicolor/16x16/apps/quorlin.png share/icons/hicolor/32x32/apps/quorlin.png \
         share/icons/hicolor/48x48/apps/quorlin.png share/man/man1/quorlin.1.gz share/man/man1/tcstool.1.gz \
         share/mime/packages/quorlin.xml share/thumbnailers/quorlin.thumbnailer \
         "share/metainfo/$app_id.metainfo.xml" share/doc/quorlin/copyright; do
  [ -e "$prefix/$f" ] || problem "missing: $f"
done

# The desktop's validators accept the entry and the metadata.
desktop-file-validate "$desktop" || problem "desktop-file-validate"
appstreamcli validate --no-net "$metainfo" >"$scratch/appstream.log" 2>&1 ||
  { cat "$scratch/appstream.log"; problem "appstreamcli validate"; }

# A Chinese desktop names and describes the program in Chinese.
grep -q '^Name\[zh_CN\]=.' "$desktop" || problem "the desktop entry has no Chinese name"
grep -q '^Comment\[zh_CN\]=.' "$desktop" || problem "the desktop entry has no Chinese comment"
grep -q '<name xml:lang="zh-CN">.' "$metainfo" || problem "the metadata has no Chinese name"
grep -q '<summary xml:lang="zh-CN">.' "$metainfo" || problem "the metadata has no Chinese summary"

# One version everywhere.
[ "$("$prefix/bin/quorlin" --version)" = "Quorlin $version" ] || problem "quorlin --version"
[ "$("$prefix/bin/tcstool" --version)" = "tcstool $version" ] || problem "tcstool --version"
grep -q "<release version=\"$version\"" "$metainfo" || problem "metainfo release is not $version"
for page in quorlin tcstool; do
  gzip -dc "$share/man/man1/$page.1.gz" | head -n 1 | grep -q "\"Quorlin $version\"" ||
    problem "$page.1 does not name version $version"
done

for help in --help -h "-x /p --help"; do
  # shellcheck disable=SC2086 # each is a list of arguments
  "$prefix/bin/quorlin" $help | grep -q 'usage: quorlin' || problem "quorlin $help"
done
if command -v man >/dev/null; then
  for want in "tcstool export" "tcstool thumbnail"; do
    man -l "$share/man/man1/tcstool.1.gz" 2>/dev/null | grep -q "$want" || problem "tcstool.1 does not show '$want'"
  done
fi

# The file type: the desktop entry and the thumbnailer name the type the MIME file defines, and a
# GNOME file manager's lookup (gio, through xdg-mime) finds it for a .tcs file, and Quorlin for
# it, once the databases of the scratch prefix are built.
type=$(sed -n 's/.*<mime-type type="\([^"]*\)".*/\1/p' "$mime")
[ "$type" = application/x-tcs ] || problem "MIME type is '$type'"
grep -q "^MimeType=.*$type;" "$desktop" || problem "the desktop entry does not name $type"
grep -q "^MimeType=.*$type;" "$thumbnailer" || problem "the thumbnailer does not name $type"
grep -q "<mediatype>$type</mediatype>" "$metainfo" || problem "the metadata does not name $type"
update-mime-database "$share/mime" >"$scratch/mime.log" 2>&1 ||
  { cat "$scratch/mime.log"; problem "update-mime-database"; }

data="$scratch/my data"
mkdir "$data"
"$make_tcs" demo "$data/sample 01.tcs" >/dev/null
: >"$data/empty.tcs"
head -c 3000 "$data/sample 01.tcs" >"$data/cut short.tcs"
printf 'not a TCS file at all, only text\n' >"$data/garbage.tcs"
desktop_env() { env HOME="$scratch/home" XDG_DATA_HOME="$share" XDG_DATA_DIRS=/usr/share XDG_CURRENT_DESKTOP=GNOME "$@"; }
found=$(desktop_env xdg-mime query filetype "$data/sample 01.tcs")
[ "$found" = "$type" ] || problem "xdg-mime query filetype: '$found', not $type"
# ... and opens it with Quorlin.
update-desktop-database "$share/applications" || problem "update-desktop-database"
found=$(desktop_env xdg-mime query default "$type")
[ "$found" = quorlin.desktop ] || problem "xdg-mime query default $type: '$found', not quorlin.desktop"

# The thumbnailer, run as a file manager runs it: the Exec line split into words, the field
# codes replaced by the input file, the size and the output file, the program found on PATH.
exec_line=$(sed -n 's/^Exec=//p' "$thumbnailer")
tryexec=$(sed -n 's/^TryExec=//p' "$thumbnailer")
[ -x "$prefix/bin/$tryexec" ] || problem "TryExec=$tryexec is not installed"
thumbnail() { # INPUT SIZE OUTPUT
  set -f
  # shellcheck disable=SC2086
  set -- "$1" "$2" "$3" $exec_line
  set +f
  t_in=$1 t_size=$2 t_out=$3
  shift 3
  n=$#
  for word do
    case $word in
      %i) word=$t_in ;;
      %u) word=file://$t_in ;;
      %s) word=$t_size ;;
      %o) word=$t_out ;;
    esac
    set -- "$@" "$word"
  done
  shift "$n"
  PATH="$prefix/bin:$PATH" "$@"
}

before=$(ls -lA --time-style=full-iso "$data")
# size  exit  thumbnail written  input
while read -r size want written name; do
  out=$scratch/thumbs-$size-$(echo "$name" | tr ' ' _)
  mkdir "$out"
  status=0
  thumbnail "$data/$name" "$size" "$out/thumb.png" >"$scratch/thumb.log" 2>&1 || status=$?
  [ "$status" = "$want" ] || { cat "$scratch/thumb.log"; problem "thumbnail of '$name': exit $status, not $want"; }
  if [ "$written" = yes ]; then
    file "$out/thumb.png" | grep -q "PNG image data, $size x $size" || problem "thumbnail of '$name': no $size x $size PNG"
    [ "$(ls -A "$out")" = thumb.png ] || problem "thumbnail of '$name' left more than its output: $(ls -A "$out")"
  else
    [ -z "$(ls -A "$out")" ] || problem "thumbnail of '$name' wrote something: $(ls -A "$out")"
    [ -s "$scratch/thumb.log" ] || problem "thumbnail of '$name' failed without a message"
  fi
done <<EOF
128   0  yes  sample 01.tcs
256   0  yes  sample 01.tcs
128   2  no   empty.tcs
128   1  yes  cut short.tcs
128   2  no   garbage.tcs
EOF
[ "$(ls -lA --time-style=full-iso "$data")" = "$before" ] || problem "the thumbnailer changed the input folder"

# Every command of the installed tcstool runs: those that draw from the program installed for
# them, the others from tcstool itself, which loads no GUI library.
tcstool=$prefix/bin/tcstool
commands=$("$tcstool" --help | sed -n 's/^  \([a-z][a-z]*\) .*/\1/p' | sort -u)
[ "$(echo "$commands" | wc -l)" -ge 15 ] || problem "tcstool --help lists only: $commands"
for command in $commands; do
  "$tcstool" "$command" --help >"$scratch/help.txt" 2>&1 || problem "tcstool $command --help fails"
  head -n 1 "$scratch/help.txt" | grep -q "^usage: tcstool $command " || problem "tcstool $command --help: $(head -n 1 "$scratch/help.txt")"
done
LD_TRACE_LOADED_OBJECTS=1 "$tcstool" >"$scratch/libraries.txt" 2>&1 || problem "the loader cannot list tcstool's libraries"
! grep -E 'libQt6(Gui|Svg)|libfontconfig|libfreetype' "$scratch/libraries.txt" || problem "the installed tcstool loads GUI libraries"
sample=$data/sample\ 01.tcs
"$tcstool" info "$sample" >/dev/null || problem "installed tcstool info"
"$tcstool" render "$sample" 1 -o "$scratch/page.png" >/dev/null || problem "installed tcstool render"
file "$scratch/page.png" | grep -q 'PNG image data' || problem "installed tcstool render wrote no PNG"
"$tcstool" export "$sample" -o "$scratch/export" >/dev/null || problem "installed tcstool export"
[ -s "$scratch/export/samples.jsonl" ] || problem "installed tcstool export wrote no samples.jsonl"
"$tcstool" stats "$sample" --plot "$scratch/plot.svg" >/dev/null || problem "installed tcstool stats --plot"
grep -q '<svg' "$scratch/plot.svg" || problem "installed tcstool stats wrote no SVG"

# The Python package, where Debian's python3 looks under the prefix: lib/python3.X/dist-packages.
if [ -n "$python" ]; then
  site=$("$python" -c 'import sys; print("lib/python%d.%d/dist-packages" % sys.version_info[:2])')
  for f in __init__.py torch.py dask.py _quorlin.pyi py.typed; do
    [ -e "$prefix/$site/quorlin/$f" ] || problem "missing: $site/quorlin/$f"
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
' "$prefix" || problem "import quorlin from $prefix/$site"
fi
exit $fail
