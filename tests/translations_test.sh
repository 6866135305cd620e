#!/bin/sh
# Every text of the programs is translated. lupdate reads the sources into a scratch copy of
# each committed .ts file, as the update_translations target would into the file itself; the
# test fails when it reports anything, when the copy holds a text without its translation
# (new in the code: unfinished) or one the code no longer has (vanished or obsolete), or when
# the copy differs from the committed file in any other way. The source tree is only read.
#
# usage: translations_test.sh LUPDATE SOURCE_DIR SCRATCH_DIR [LUPDATE_OPTION...]
#                             --sources FOLDER... --ts TS_FILE...
set -eu

lupdate=$1 source=$2 scratch=$3
shift 3
options="" folders="" ts_files="" part=options
for argument in "$@"; do
  case $argument in
    --sources) part=folders ;;
    --ts) part=ts ;;
    *) case $part in
         options) options="$options $argument" ;;
         folders) folders="$folders $argument" ;;
         ts) ts_files="$ts_files $argument" ;;
       esac ;;
  esac
done
[ -n "$folders" ] && [ -n "$ts_files" ] || { echo "translations_test: nothing to check" >&2; exit 2; }

rm -rf "$scratch"
mkdir -p "$scratch"
status=0
for ts in $ts_files; do
  copy="$scratch/$(basename "$ts")"
  cp "$ts" "$copy"
  # lupdate names the folders relative to where it runs: the source tree, which it only reads.
  # shellcheck disable=SC2086
  if ! (cd "$source" && "$lupdate" $options $folders -ts "$copy") >"$scratch/lupdate.out" 2>"$scratch/lupdate.err"; then
    echo "FAIL: lupdate failed on $ts:" >&2
    cat "$scratch/lupdate.out" "$scratch/lupdate.err" >&2
    status=1
    continue
  fi
  if [ -s "$scratch/lupdate.err" ]; then
    echo "FAIL: lupdate reports problems in the sources:" >&2
    cat "$scratch/lupdate.err" >&2
    status=1
  fi
  for kind in unfinished vanished obsolete; do
    if grep -q "type=\"$kind\"" "$copy"; then
      echo "FAIL: $(basename "$ts"): $kind texts (run the update_translations target and translate them):" >&2
      grep -B3 "type=\"$kind\"" "$copy" | grep '<source>' >&2 || true
      status=1
    fi
  done
  if ! cmp -s "$ts" "$copy"; then
    echo "FAIL: $(basename "$ts") is not as lupdate leaves it (run the update_translations target):" >&2
    diff -u "$ts" "$copy" | head -60 >&2 || true
    status=1
  fi
done
[ $status -eq 0 ] && echo "every text is translated in:$ts_files"
exit $status
