#!/bin/bash
# The curation desk in a real X window (Xvfb), driven with the keyboard: the grid, a drop, a
# flag and a relabel, pages of the samples a filter keeps, then Save As. The file saved equals what tcstool apply makes of the changes
# file the viewer wrote, byte for byte, and that file holds what was done with each record's
# sha256. Screenshots of the grid (with the marks and a model's predictions) in the output.
#
#   curation_window_test.sh QUORLIN TCSTOOL MAKE_TCS OUT_DIR
set -u
quorlin=$1
tcstool=$2
make_tcs=$3
# shellcheck source=support/x11_window.sh
. "$(dirname "$0")/support/x11_window.sh"
begin_window_test "$4"

# Waits until the file holds this many lines.
lines_are() {
    for _ in $(seq 100); do
        [ -f "$1" ] && [ "$(wc -l <"$1")" -eq "$2" ] && return 0
        sleep 0.1
    done
    return 1
}

start_xvfb
export XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" QT_QPA_PLATFORM=xcb

"$make_tcs" demo "$work/desk.tcs" >/dev/null || fail "make-tcs"
# A model's predictions: right for most samples, wrong for records 2 and 5.
"$tcstool" export "$work/desk.tcs" -o "$work/export" >/dev/null 2>&1 || fail "tcstool export"
python3 - "$work/export/samples.jsonl" "$work/predictions.jsonl" <<'PY' || fail "predictions"
import json, sys
with open(sys.argv[1]) as f, open(sys.argv[2], "w") as out:
    for line in f:
        s = json.loads(line)
        text = s["text"]
        if s["index"] in (2, 5):
            text = text[:-1] + "\u4e00"
        out.write(json.dumps({"record": s["index"], "text": text}, ensure_ascii=False) + "\n")
PY

"$quorlin" "$work/desk.tcs" --predictions "$work/predictions.jsonl" &
app=$!
win=$(window_named ' - Quorlin$') || fail "the main window never appeared"
caption_is "$win" "desk--Page 1 - Quorlin" || fail "caption at start: '$(xdotool getwindowname "$win")'"
xdotool windowsize "$win" 1200 860
sleep 0.5
xdotool windowfocus --sync "$win" key ctrl+shift+g
sleep 0.5
import -window root "$out/grid.png"

# Record 1 dropped, record 2 flagged and relabelled; record 5's wrong prediction found with F8.
changes="$work/desk.tcs.changes.jsonl"
xdotool windowfocus --sync "$win" key Right key Delete
lines_are "$changes" 1 || fail "no drop in the changes file"
xdotool windowfocus --sync "$win" key Right key ctrl+m
lines_are "$changes" 2 || fail "no flag in the changes file"
xdotool windowfocus --sync "$win" key F2
dialog=$(window_named '^Label of Record 2$') || fail "no label dialog for F2"
xdotool windowfocus --sync "$dialog" key ctrl+a type --delay 20 "AB12"
xdotool key Return
lines_are "$changes" 3 || fail "no relabel in the changes file"
xdotool windowfocus --sync "$win" key F8
sleep 0.5
import -window root "$out/grid-marks-predictions.png"

grep -q '"op":"drop".*"record":1,' "$changes" || grep -q '"op": *"drop"' "$changes" || fail "the drop: $(cat "$changes")"
grep -c '"sha256": *"[0-9a-f]\{64\}"' "$changes" | grep -qx 3 || fail "a change without its sha256: $(cat "$changes")"
grep -q 'AB12' "$changes" || fail "the relabel: $(cat "$changes")"

# View > Show with a filter of label lengths, then the grid left: pages of those samples only.
xdotool windowfocus --sync "$win" key alt+v h
dialog=$(window_named '^Show$') || fail "no Show dialog"
xdotool windowfocus --sync "$dialog" key alt+f alt+n type --delay 20 "5..7"
xdotool key Return
sleep 0.5
xdotool windowfocus --sync "$win" key ctrl+shift+g
caption_is "$win" "desk--Shown page 1 - Quorlin" || fail "caption of the samples shown: '$(xdotool getwindowname "$win")'"
sleep 0.3
import -window root "$out/shown-page.png"
xdotool windowfocus --sync "$win" key Next
caption_is "$win" "desk--Shown page 2 - Quorlin" || fail "caption after Page Down: '$(xdotool getwindowname "$win")'"
xdotool windowfocus --sync "$win" key alt+v h
dialog=$(window_named '^Show$') || fail "no Show dialog the second time"
xdotool windowfocus --sync "$dialog" key alt+a
sleep 0.3
import -window root "$out/show-all.png"
xdotool key Return
until_true bash -c "xdotool getwindowname $win | grep -Eqx 'desk--Page [0-9]+ - Quorlin'" ||
    fail "caption with every sample again: '$(xdotool getwindowname "$win")'"

# Save As: the file as shown, its changes applied; then that file is shown.
xdotool windowfocus --sync "$win" key alt+f a
dialog=$(window_named '^Save As$') || fail "no Save As dialog"
xdotool windowfocus --sync "$dialog" key ctrl+a type --delay 10 "$work/saved.tcs"
xdotool key Return
caption_is "$win" "saved--Page 1 - Quorlin" || fail "caption after Save As: '$(xdotool getwindowname "$win")'"
xdotool windowfocus --sync "$win" key ctrl+q
ended || fail "exit status $? at the end"

"$tcstool" apply "$work/desk.tcs" --changes "$changes" -o "$work/applied.tcs" >"$out/apply.log" 2>&1 ||
    fail "tcstool apply of the viewer's changes (see apply.log)"
cmp "$work/saved.tcs" "$work/applied.tcs" || fail "Save As differs from tcstool apply of the changes"
cp "$changes" "$out/changes.jsonl"
echo "grid, a drop, a flag, a relabel, shown pages and Save As: the file saved is tcstool apply's, byte for byte"
