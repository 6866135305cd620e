#!/bin/bash
# The viewer's window under a window manager (openbox on Xvfb): full screen left ten times in a
# row, with Esc and with F11, gives the window back its size and place each time, and the next
# start comes back at them.
#
#   window_manager_test.sh QUORLIN MAKE_TCS OUT_DIR
set -u
quorlin=$1
make_tcs=$2
# shellcheck source=support/x11_window.sh
. "$(dirname "$0")/support/x11_window.sh"
begin_window_test "$3"

# The place and size of the program's own window (inside the manager's frame): "X,Y WxH".
window_geometry() {
    xwininfo -id "$1" | awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF}
        /Width:/ {w=$NF} /Height:/ {h=$NF} END {print x "," y " " w "x" h}'
}

geometry_is() {
    for _ in $(seq 50); do
        [ "$(window_geometry "$1")" = "$2" ] && return 0
        sleep 0.1
    done
    return 1
}

main_window() {
    until_true xdotool search --onlyvisible --name ' - Quorlin$' || return 1
    xdotool search --onlyvisible --name ' - Quorlin$' | head -1
}

start_xvfb
command -v openbox >/dev/null || fail "openbox is not installed (scripts/install-deps installs it)"
openbox --config-file /dev/null >"$out/openbox.log" 2>&1 &
wm=$!
until_true bash -c "xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id'" || fail "openbox did not start"
export XDG_CONFIG_HOME="$work/config" QT_QPA_PLATFORM=xcb

"$make_tcs" demo "$work/full.tcs" >/dev/null || fail "make-tcs"
"$quorlin" "$work/full.tcs" &
app=$!
win=$(main_window) || fail "the main window never appeared"
until_true bash -c "[ \"\$(xdotool getwindowname $win)\" = 'full--Page 1 - Quorlin' ]" || fail "no page shown"
before=$(window_geometry "$win")
import -window root "$out/before.png"
for k in $(seq 10); do
    leave=Escape
    [ $((k % 2)) = 0 ] && leave=F11
    xdotool windowfocus --sync "$win" key F11
    geometry_is "$win" "0,0 1280x1024" || fail "F11 ($k): not on the whole screen: $(window_geometry "$win")"
    xdotool windowfocus --sync "$win" key $leave
    geometry_is "$win" "$before" ||
        fail "$leave ($k): the window is at $(window_geometry "$win"), it was at $before"
done
import -window root "$out/after.png"
xdotool windowfocus --sync "$win" key ctrl+q
ended || fail "exit status $? after full screen"

# The next start: the same size and place.
"$quorlin" "$work/full.tcs" &
app=$!
win=$(main_window) || fail "the main window never appeared at the next start"
geometry_is "$win" "$before" || fail "the next start is at $(window_geometry "$win"), the window was at $before"
import -window root "$out/next-start.png"
xdotool windowfocus --sync "$win" key ctrl+q
ended || fail "exit status $? at the next start"
echo "full screen left 10 times under openbox: the window back at $before each time, and at the next start"
