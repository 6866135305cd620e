#!/bin/bash
# The viewer in a real X window: Xvfb on a display of its own, driven with the keyboard through
# xdotool, screenshots with ImageMagick's import. There is no window manager, so the program is
# driven by its own keys (menu mnemonics), never by Alt+F4.
#
#   real_window_test.sh QUORLIN MAKE_TCS REAL_WINDOW_CHECKS OUT_DIR
set -u
quorlin=$1
make_tcs=$2
checks=$3
# shellcheck source=support/x11_window.sh
. "$(dirname "$0")/support/x11_window.sh"
begin_window_test "$4"

# Takes screenshots until the page's first sample shows on the screen pixel for pixel; the
# caption changes as the page is drawn, the screen may take a moment more.
#   screen_shows_page PAGE NAME [ZOOM [FILE]]   (NAME.png and NAME.log in the output folder)
# ZOOM "find": at any zoom, which the log names ("at zoom N").
screen_shows_page() {
    for _ in $(seq 20); do
        import -window root "$out/$2.png"
        QUORLIN_SCREENSHOT="$out/$2.png" QUORLIN_TCS="${4:-$work/sample01.tcs}" QUORLIN_PAGE=$1 QUORLIN_ZOOM=${3:-1} \
            "$checks" --gtest_filter='RealScreen.*' >"$out/$2.log" 2>&1 && return 0
        sleep 0.2
    done
    return 1
}

start_xvfb
export XDG_CONFIG_HOME="$work/config" QT_QPA_PLATFORM=xcb

# 1. No file: the caption, the About box with the keyboard, then File > Exit.
"$quorlin" &
app=$!
win=$(window_named ' - Quorlin$') || fail "the main window never appeared"
caption=$(xdotool getwindowname "$win")
[ "$caption" = "Untitled - Quorlin" ] || fail "caption at start: '$caption'"
import -window root "$out/start.png"
xdotool windowfocus --sync "$win"
xdotool key alt+h a
about=$(window_named '^About Quorlin$') || fail "the About box never appeared"
import -window root "$out/about.png"
xdotool windowfocus --sync "$about" key Return
until_true bash -c "! xdotool search --onlyvisible --name '^About Quorlin$'" || fail "the About box did not close"
xdotool windowfocus --sync "$win" key alt+f x
ended || fail "exit status $? after File > Exit"

# 2. A TCS file on the command line is shown; Caps Lock lights CAP.
"$make_tcs" demo "$work/sample01.tcs" || fail "make-tcs"
"$quorlin" "$work/sample01.tcs" &
app=$!
win=$(window_named ' - Quorlin$') || fail "the main window never appeared for a file"
caption_is "$win" "sample01--Page 1 - Quorlin" || fail "caption with a file: '$(xdotool getwindowname "$win")'"
import -window root "$out/file-page1.png"
xdotool windowfocus --sync "$win" key Caps_Lock
QUORLIN_EXPECT_CAPS_LOCK=1 "$checks" >"$out/checks-on.log" 2>&1 || fail "lock-key checks with Caps Lock on (see checks-on.log)"
# For the eye: by now the viewer has had its idle moment after the key and shows CAP.
import -window root "$out/file-caps-lock.png"
xdotool key Caps_Lock
QUORLIN_EXPECT_CAPS_LOCK=0 "$checks" >"$out/checks-off.log" 2>&1 || fail "lock-key checks with Caps Lock off (see checks-off.log)"
xdotool windowfocus --sync "$win" key alt+f x
ended || fail "exit status $? after File > Exit with a file"
grep -q "File1=$work/sample01.tcs" "$XDG_CONFIG_HOME/Local AppWizard-Generated Applications/Quorlin.conf" ||
    fail "the file is not first in the stored recent-file list"

# 3. A file that cannot be opened: the file error, then the program ends with a failure.
"$quorlin" "$work/missing.tcs" &
app=$!
box=$(window_named '^Quorlin$') || fail "no message for a missing file"
import -window root "$out/missing-file.png"
xdotool windowfocus --sync "$box" key Return
ended && fail "exit status 0 for a file that cannot be opened"
xdotool search --onlyvisible --name 'Quorlin$' >/dev/null && fail "a window stayed after the failed start"

# 4. Ctrl+O, the path typed into the Open dialog, Enter; then Page Down twice and Page Up. The
#    screen then shows page 2, whose first sample must be there pixel for pixel.
"$quorlin" &
app=$!
win=$(window_named ' - Quorlin$') || fail "the main window never appeared for Ctrl+O"
xdotool windowfocus --sync "$win" key ctrl+o
dialog=$(window_named '^Open$') || fail "no Open dialog for Ctrl+O"
xdotool windowfocus --sync "$dialog" type --delay 10 "$work/sample01.tcs"
xdotool key Return
caption_is "$win" "sample01--Page 1 - Quorlin" || fail "caption after Open: '$(xdotool getwindowname "$win")'"
xdotool windowfocus --sync "$win" key Next key Next
caption_is "$win" "sample01--Page 3 - Quorlin" || fail "caption after Page Down twice: '$(xdotool getwindowname "$win")'"
xdotool key Prior
caption_is "$win" "sample01--Page 2 - Quorlin" || fail "caption after Page Up: '$(xdotool getwindowname "$win")'"
screen_shows_page 2 page2 || fail "page 2 on the screen (see page2.log and page2.png)"
xdotool windowfocus --sync "$win" key alt+f x
ended || fail "exit status $? after paging"
# Qt's file dialog keeps its state in QtProject.conf, shared by every Qt program: none written.
[ -e "$XDG_CONFIG_HOME/QtProject.conf" ] && fail "the file dialog wrote QtProject.conf"

# 5. On a screen of two device pixels to a window pixel, still one image pixel per device pixel.
#    The file comes back at page 2, where 4. left it.
QT_SCALE_FACTOR=2 "$quorlin" "$work/sample01.tcs" &
app=$!
win=$(window_named ' - Quorlin$') || fail "the main window never appeared at scale 2"
caption_is "$win" "sample01--Page 2 - Quorlin" || fail "caption at scale 2: '$(xdotool getwindowname "$win")'"
screen_shows_page 2 scale2-page2 || fail "page 2 at scale 2 (see scale2-page2.log and scale2-page2.png)"
xdotool windowfocus --sync "$win" key alt+f x
ended || fail "exit status $? at scale 2"

# 6. A file whose name is not UTF-8 opens from the command line, its name shown escaped, and
#    its bytes are kept in the recent-file list.
odd="$work/bad"$'\xff\xfe'.tcs
cp "$work/sample01.tcs" "$odd"
"$quorlin" "$odd" &
app=$!
win=$(window_named ' - Quorlin$') || fail "the main window never appeared for a name that is not UTF-8"
caption_is "$win" 'bad\xFF\xFE--Page 1 - Quorlin' || fail "caption for a name that is not UTF-8: '$(xdotool getwindowname "$win")'"
xdotool windowfocus --sync "$win" key alt+f x
ended || fail "exit status $? for a name that is not UTF-8"
grep -qF "File1=@ByteArray($work/bad\xff\xfe.tcs)" "$XDG_CONFIG_HOME/Local AppWizard-Generated Applications/Quorlin.conf" ||
    fail "the name's bytes are not first in the stored recent-file list"

# 7. After --, a name that begins with '-' is a file; an unknown switch and a second file are
#    named on standard error.
cp "$work/sample01.tcs" "$work/-odd.tcs"
(cd "$work" && exec "$quorlin" -x -- -odd.tcs sample01.tcs 2>"$out/notes.txt") &
app=$!
win=$(window_named ' - Quorlin$') || fail "the main window never appeared for -- -odd.tcs"
caption_is "$win" "-odd--Page 1 - Quorlin" || fail "caption for -- -odd.tcs: '$(xdotool getwindowname "$win")'"
xdotool windowfocus --sync "$win" key alt+f x
ended || fail "exit status $? for -- -odd.tcs"
grep -q "unknown switch -x ignored" "$out/notes.txt" || fail "no note on the unknown switch (see notes.txt)"
grep -q "only the first file is opened, not sample01.tcs" "$out/notes.txt" || fail "no note on the second file (see notes.txt)"

# 8. /p with no printer (a print server that is not there has none): the message on standard
#    error, no box waiting for OK, exit status 1.
CUPS_SERVER="$work/no-cups.sock" "$quorlin" /p "$work/sample01.tcs" 2>"$out/print.txt" &
app=$!
ended && fail "exit status 0 for /p that printed nothing"
grep -q "No printer is installed" "$out/print.txt" || fail "no message for /p without a printer (see print.txt)"

# 9. /Unregister leaves nothing of Quorlin's in the settings folder.
"$quorlin" /Unregister &
app=$!
box=$(window_named '^Quorlin$') || fail "no message for /Unregister"
xdotool windowfocus --sync "$box" key Return
ended || fail "exit status $? after /Unregister"
left=$(ls -A "$XDG_CONFIG_HOME")
[ -z "$left" ] || fail "left in the settings folder after /Unregister: $left"

# 10. Ctrl+G, a page number typed into the Go To dialog (its field comes focused with its text
#     selected), Enter; then Ctrl+= shows that page at zoom 2, pixel for pixel.
"$quorlin" "$work/sample01.tcs" &
app=$!
win=$(window_named ' - Quorlin$') || fail "the main window never appeared for Go To"
caption_is "$win" "sample01--Page 1 - Quorlin" || fail "caption before Go To: '$(xdotool getwindowname "$win")'"
xdotool windowfocus --sync "$win" key ctrl+g
dialog=$(window_named '^Go To$') || fail "no Go To dialog for Ctrl+G"
xdotool windowfocus --sync "$dialog" type --delay 10 "4"
xdotool key Return
caption_is "$win" "sample01--Page 4 - Quorlin" || fail "caption after Go To 4: '$(xdotool getwindowname "$win")'"
xdotool windowfocus --sync "$win" key ctrl+equal
screen_shows_page 4 zoom2-page4 2 || fail "page 4 at zoom 2 (see zoom2-page4.log and zoom2-page4.png)"
xdotool windowfocus --sync "$win" key alt+f x
ended || fail "exit status $? after Go To and zoom"

# 11. A window made narrow stays narrow: the details of a sample under the mouse, the long note
#     of a Find that went past the end of the file, and a Go To far past the end never widen it.
window_width() { xdotool getwindowgeometry "$1" 2>/dev/null | sed -n 's/.*Geometry: \([0-9]*\)x.*/\1/p'; }
width_is() {
    for _ in $(seq 50); do
        [ "$(window_width "$1")" = "$2" ] && return 0
        sleep 0.1
    done
    return 1
}
# A file of its own, so that no place is kept for it.
cp "$work/sample01.tcs" "$work/narrow.tcs"
"$quorlin" "$work/narrow.tcs" &
app=$!
win=$(window_named ' - Quorlin$') || fail "the main window never appeared for the narrow window"
caption_is "$win" "narrow--Page 1 - Quorlin" || fail "caption before narrowing: '$(xdotool getwindowname "$win")'"
xdotool windowsize "$win" 500 400
width_is "$win" 500 || fail "the window did not become 500 pixels wide: $(window_width "$win")"
xdotool mousemove --window "$win" 60 110
sleep 0.5
width_is "$win" 500 || fail "the window widened to $(window_width "$win") for the details of a sample"
xdotool windowfocus --sync "$win" key ctrl+f
dialog=$(window_named '^Find$') || fail "no Find dialog for Ctrl+F"
xdotool windowfocus --sync "$dialog" type --delay 10 "8"
xdotool key Return
caption_is "$win" "narrow--Page 1 - Quorlin" || true
for _ in 1 2 3 4 5 6; do
    xdotool windowfocus --sync "$win" key F3
    sleep 0.5
done
import -window root "$out/narrow-find.png"
width_is "$win" 500 || fail "the window widened to $(window_width "$win") for the note of Find (see narrow-find.png)"
xdotool windowfocus --sync "$win" key ctrl+g
dialog=$(window_named '^Go To$') || fail "no Go To dialog in the narrow window"
xdotool windowfocus --sync "$dialog" type --delay 10 "99999999999"
xdotool key Return
box=$(window_named '^Quorlin$') || fail "no message for Go To far past the end"
import -window root "$out/narrow-goto.png"
xdotool windowfocus --sync "$box" key Return
until_true bash -c "! xdotool search --onlyvisible --name '^Quorlin$'" || fail "the Go To message did not close"
width_is "$win" 500 || fail "the window widened to $(window_width "$win") after Go To (see narrow-goto.png)"
xdotool windowsize "$win" 420 400
width_is "$win" 420 || fail "the window cannot be made narrower than $(window_width "$win")"
xdotool windowfocus --sync "$win" key ctrl+q
ended || fail "exit status $? after Ctrl+Q"

# 12. The window and the file come back as they were left: the size and the place, the page and
#     the zoom; a file written since comes back at page 1.
window_geometry() {
    xdotool getwindowgeometry "$1" 2>/dev/null |
        sed -n 's/.*Position: \([0-9]*,[0-9]*\).*/\1/p; s/.*Geometry: \([0-9]*x[0-9]*\).*/\1/p' | paste -sd ' '
}
geometry_is() {
    for _ in $(seq 50); do
        [ "$(window_geometry "$1")" = "$2" ] && return 0
        sleep 0.1
    done
    return 1
}
cp "$work/sample01.tcs" "$work/places.tcs"
touch -d '2026-01-02 03:04:05' "$work/places.tcs"
"$quorlin" "$work/places.tcs" &
app=$!
win=$(window_named ' - Quorlin$') || fail "the main window never appeared for the places"
caption_is "$win" "places--Page 1 - Quorlin" || fail "caption before leaving: '$(xdotool getwindowname "$win")'"
xdotool windowsize "$win" 1150 800 windowmove "$win" 40 30
geometry_is "$win" "40,30 1150x800" || fail "the window did not take its new place: $(window_geometry "$win")"
xdotool windowfocus --sync "$win" key Next key Next
caption_is "$win" "places--Page 3 - Quorlin" || fail "caption after Page Down twice: '$(xdotool getwindowname "$win")'"
xdotool key ctrl+equal key ctrl+q
ended || fail "exit status $? after leaving the file at page 3"
"$quorlin" "$work/places.tcs" &
app=$!
win=$(window_named ' - Quorlin$') || fail "the main window never appeared after the restart"
caption_is "$win" "places--Page 3 - Quorlin" || fail "not back at page 3: '$(xdotool getwindowname "$win")'"
geometry_is "$win" "40,30 1150x800" || fail "not back at the size and place left: $(window_geometry "$win")"
screen_shows_page 3 restart-page3 2 || fail "page 3 at zoom 2 after the restart (see restart-page3.log and .png)"
xdotool windowfocus --sync "$win" key ctrl+q
ended || fail "exit status $? after the restart"
touch -d '2026-01-02 03:04:06' "$work/places.tcs"
"$quorlin" "$work/places.tcs" &
app=$!
win=$(window_named ' - Quorlin$') || fail "the main window never appeared for the changed file"
caption_is "$win" "places--Page 1 - Quorlin" || fail "a file written since not at page 1: '$(xdotool getwindowname "$win")'"
screen_shows_page 1 changed-page1 || fail "page 1 at actual size for the changed file (see changed-page1.log)"
xdotool windowfocus --sync "$win" key ctrl+q
ended || fail "exit status $? for the changed file"

# 13. Fit Width follows the window as it is resized, until a zoom key is pressed. The fitted
# zoom is the exact one, which no pixel-for-pixel check can find; Ctrl+- from it goes to the
# step below, which is a whole factor (the headless tests check the exact fit's width).
"$make_tcs" small "$work/small.tcs" --count 20 || fail "make-tcs small"
zoom_in_log() { sed -n 's/.* at zoom \([0-9]*\),.*/\1/p' "$out/$1.log" | head -1; }
"$quorlin" "$work/small.tcs" &
app=$!
win=$(window_named ' - Quorlin$') || fail "the main window never appeared for Fit Width"
caption_is "$win" "small--Page 1 - Quorlin" || fail "caption before Fit Width: '$(xdotool getwindowname "$win")'"
xdotool windowsize "$win" 500 600
width_is "$win" 500 || fail "the window did not become 500 pixels wide for Fit Width"
xdotool windowfocus --sync "$win" key alt+v key w key ctrl+minus
screen_shows_page 1 fit-narrow find "$work/small.tcs" || fail "the step below the fit to 500 pixels (see fit-narrow.log)"
narrow=$(zoom_in_log fit-narrow)
xdotool windowfocus --sync "$win" key alt+v key w
xdotool windowsize "$win" 1200 600
width_is "$win" 1200 || fail "the window did not become 1200 pixels wide for Fit Width"
sleep 0.5
xdotool windowfocus --sync "$win" key ctrl+minus
for _ in $(seq 20); do
    screen_shows_page 1 fit-wide find "$work/small.tcs" || fail "the step below the fit to 1200 pixels (see fit-wide.log)"
    wide=$(zoom_in_log fit-wide)
    [ "$wide" -gt "$narrow" ] && break
    sleep 0.2
done
[ "$wide" -gt "$narrow" ] || fail "below Fit Width, zoom $wide in 1200 pixels, $narrow in 500"
xdotool windowfocus --sync "$win" key alt+v key w key ctrl+0
xdotool windowsize "$win" 500 600
width_is "$win" 500 || fail "the window did not become 500 pixels wide after Ctrl+0"
sleep 0.5
screen_shows_page 1 fit-ended 1 "$work/small.tcs" || fail "after Ctrl+0 the zoom stays at 100% (see fit-ended.log)"
xdotool windowfocus --sync "$win" key ctrl+q
ended || fail "exit status $? after Fit Width"

# 14. Full screen with F11, and back with Esc and with F11.
cp "$work/sample01.tcs" "$work/full.tcs"
"$quorlin" "$work/full.tcs" &
app=$!
win=$(window_named ' - Quorlin$') || fail "the main window never appeared for full screen"
caption_is "$win" "full--Page 1 - Quorlin" || fail "caption before full screen: '$(xdotool getwindowname "$win")'"
xdotool windowsize "$win" 600 450 windowmove "$win" 20 10
geometry_is "$win" "20,10 600x450" || fail "the window did not take its place before full screen"
for leave in Escape F11; do
    xdotool windowfocus --sync "$win" key F11
    geometry_is "$win" "0,0 1280x1024" || fail "F11: the window is not on the whole screen: $(window_geometry "$win")"
    import -window root "$out/full-screen.png"
    xdotool windowfocus --sync "$win" key $leave
    geometry_is "$win" "20,10 600x450" || fail "$leave: the window is not back as it was: $(window_geometry "$win")"
done
xdotool windowfocus --sync "$win" key ctrl+q
ended || fail "exit status $? after full screen"

# 15. F5 after the shown file was removed: a message, and the viewer keeps its page and its
#     paging; once the file is back, F5 reads it again without a word of failure.
cp "$work/sample01.tcs" "$work/gone.tcs"
"$quorlin" "$work/gone.tcs" &
app=$!
win=$(window_named ' - Quorlin$') || fail "the main window never appeared for the removed file"
caption_is "$win" "gone--Page 1 - Quorlin" || fail "caption before removing: '$(xdotool getwindowname "$win")'"
xdotool windowfocus --sync "$win" key Next Next
caption_is "$win" "gone--Page 3 - Quorlin" || fail "Page Down twice: '$(xdotool getwindowname "$win")'"
mv "$work/gone.tcs" "$work/gone.away"
xdotool windowfocus --sync "$win" key F5
box=$(window_named '^Quorlin$') || fail "no message for F5 on a removed file"
import -window root "$out/f5-removed.png"
xdotool windowfocus --sync "$box" key Return
until_true bash -c "! xdotool search --onlyvisible --name '^Quorlin$'" || fail "the F5 message did not close"
xdotool windowfocus --sync "$win" key Prior
caption_is "$win" "gone--Page 2 - Quorlin" || fail "Page Up after F5 on a removed file: '$(xdotool getwindowname "$win")'"
mv "$work/gone.away" "$work/gone.tcs"
sleep 1
xdotool windowfocus --sync "$win" key F5
sleep 1
! xdotool search --onlyvisible --name '^Quorlin$' >/dev/null || fail "a message for F5 on the file that came back"
xdotool windowfocus --sync "$win" key Next
caption_is "$win" "gone--Page 3 - Quorlin" || fail "paging after the file came back: '$(xdotool getwindowname "$win")'"
xdotool windowfocus --sync "$win" key ctrl+q
ended || fail "exit status $? after the removed file"

# 16. A file written in steps while it is shown raises no message boxes of its own, and the box of
#     the open (the file was cut short then) goes once the file is whole.
size=$(stat -c %s "$work/sample01.tcs")
head -c 30000 "$work/sample01.tcs" >"$work/steps.tcs"
"$quorlin" "$work/steps.tcs" &
app=$!
box=$(window_named '^Quorlin$') || fail "no message for a file cut short when opened"
for n in $(seq 60000 30000 "$size") "$size"; do
    head -c "$n" "$work/sample01.tcs" >"$work/steps.tcs"
    sleep 0.4
done
cmp -s "$work/steps.tcs" "$work/sample01.tcs" || fail "the file written in steps is not whole"
until_true bash -c "! xdotool search --onlyvisible --name '^Quorlin$'" ||
    { import -window root "$out/steps-boxes.png"; fail "message boxes stay after the file is whole (see steps-boxes.png)"; }
win=$(window_named ' - Quorlin$') || fail "the main window of the file written in steps"
import -window root "$out/steps-whole.png"
xdotool windowfocus --sync "$win" key ctrl+q
ended || fail "exit status $? after the file written in steps"

# 17. A sample's menu with the right button: Copy Image puts the sample's gray image on the
#     display's clipboard, pixel for pixel.
cp "$work/sample01.tcs" "$work/copy.tcs"
"$quorlin" "$work/copy.tcs" &
app=$!
win=$(window_named ' - Quorlin$') || fail "the main window never appeared for Copy Image"
caption_is "$win" "copy--Page 1 - Quorlin" || fail "caption before Copy Image: '$(xdotool getwindowname "$win")'"
xdotool mousemove --window "$win" 60 110 click 3
sleep 0.5
import -window root "$out/sample-menu.png"
xdotool key i
sleep 0.5
QUORLIN_CLIPBOARD_TCS="$work/copy.tcs" "$checks" --gtest_filter='RealClipboard.*' >"$out/clipboard.log" 2>&1 ||
    fail "the clipboard does not hold the sample's image (see clipboard.log, sample-menu.png)"
grep -q "holds the first sample" "$out/clipboard.log" || fail "the clipboard check did not run (see clipboard.log)"
xdotool windowfocus --sync "$win" key ctrl+q
ended || fail "exit status $? after Copy Image"

echo "real-window test passed; screenshots in $out"
