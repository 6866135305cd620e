#!/bin/bash
# A sample's line edited where it is drawn, in the real program in an X window (Xvfb): the
# sample is found on the screen, clicked, Edit Lines in Place turned on with its key, and an end
# of its line dragged with the mouse. The changes file then holds one lines change with the end
# where it was dropped, in the sample's own pixels, and its sha256. A screenshot in the output.
#
#   lines_window_test.sh QUORLIN OUT_DIR
set -u
quorlin=$1
# shellcheck source=support/x11_window.sh
. "$(dirname "$0")/support/x11_window.sh"
begin_window_test "$2"

# One sample of 200 x 100 pixels of gray 64, labelled "12", with the line (20, 10)-(150, 80)
# (stored y1, x1, y2, x2); a header of 40 bytes.
python3 - "$work/line.tcs" <<'PY' || fail "writing the TCS file"
import struct, sys
header = struct.pack("<i", 40) + bytes(8) + bytes(4) + bytes(20) + struct.pack("<hh", 0, 0)
record = struct.pack("<hhh", 0, 0, 1) + struct.pack("<HHHH", 10, 20, 80, 150)
record += struct.pack("<h", 2) + b"1\x002\x00" + struct.pack("<hh", 100, 200) + bytes([64]) * (200 * 100)
with open(sys.argv[1], "wb") as f:
    f.write(header + record)
PY

start_xvfb
export XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" QT_QPA_PLATFORM=xcb

"$quorlin" "$work/line.tcs" &
app=$!
win=$(window_named ' - Quorlin$') || fail "the main window never appeared"
caption_is "$win" "line--Page 1 - Quorlin" || fail "caption at start: '$(xdotool getwindowname "$win")'"
xdotool windowsize "$win" 900 600
sleep 0.5

# The gray copy's top-left corner on the screen: the first run of 150 pixels of gray 64.
import -window root "$out/start.png"
convert "$out/start.png" -depth 8 "rgb:$work/start.rgb" || fail "convert"
corner=$(python3 - "$work/start.rgb" <<'PY'
import sys
width = 1280
data = open(sys.argv[1], "rb").read()
row_bytes = width * 3
run = bytes([64, 64, 64]) * 150
for y in range(len(data) // row_bytes):
    row = data[y * row_bytes:(y + 1) * row_bytes]
    k = row.find(run)
    while k >= 0 and k % 3:
        k = row.find(run, k + 1)
    if k >= 0:
        print(k // 3, y)
        break
PY
)
[ -n "$corner" ] || fail "the sample is not on the screen"
read -r x0 y0 <<<"$corner"

changes="$work/line.tcs.changes.jsonl"
# Selected by a click, then the line editing's key; the end (150, 80) dragged up to (180, 40).
xdotool mousemove $((x0 + 100)) $((y0 + 30)) click 1
sleep 0.3
xdotool windowfocus --sync "$win" key ctrl+shift+l
sleep 0.3
xdotool mousemove $((x0 + 150)) $((y0 + 80)) mousedown 1
for step in 1 2 3 4 5; do
    xdotool mousemove $((x0 + 150 + 6 * step)) $((y0 + 80 - 8 * step))
    sleep 0.05
done
sleep 0.2
[ -f "$changes" ] && fail "a change written before the button was released: $(cat "$changes")"
xdotool mouseup 1
for _ in $(seq 50); do
    [ -f "$changes" ] && break
    sleep 0.1
done
[ -f "$changes" ] || fail "no change written for the drag"
sleep 0.3
import -window root "$out/lines-in-place.png"
[ "$(wc -l <"$changes")" -eq 1 ] || fail "not one change: $(cat "$changes")"
grep -q '"op": *"lines"' "$changes" || fail "not a lines change: $(cat "$changes")"
grep -q '"lines": *\[\[20, *10, *180, *40\]\]' "$changes" || fail "the end is not at (180, 40): $(cat "$changes")"
grep -q '"record": *1[,}]' "$changes" || fail "not record 1: $(cat "$changes")"
grep -q '"sha256": *"[0-9a-f]\{64\}"' "$changes" || fail "no sha256: $(cat "$changes")"

xdotool windowfocus --sync "$win" key Escape key ctrl+q
ended || fail "exit status $? at the end"
cp "$changes" "$out/changes.jsonl"
echo "an end dragged in the real window: one lines change, the end at (180, 40) in the sample's pixels"
