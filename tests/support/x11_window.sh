# Helpers of the tests that drive the real program in an X window (sourced, not run): they
# need $out (the output folder) and set $app when a program is started.

# Begins a window test: the output folder emptied of screenshots, a scratch folder in $work, and
# the programs started ($app, $wm, $xvfb) ended and the scratch folder removed on exit.
begin_window_test() {
    out=$1
    mkdir -p "$out"
    rm -f "$out"/*.png
    work=$(mktemp -d)
    xvfb=
    wm=
    app=
    trap end_window_test EXIT
}

end_window_test() {
    [ -n "$app" ] && kill "$app" 2>/dev/null
    [ -n "$wm" ] && kill "$wm" 2>/dev/null
    [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
    wait 2>/dev/null
    rm -rf "$work"
}

fail() {
    echo "FAIL: $*" >&2
    [ -n "${DISPLAY:-}" ] && import -window root "$out/failure.png" 2>/dev/null
    exit 1
}

# Polls until the command succeeds; gives up after about 20 s.
until_true() {
    for _ in $(seq 200); do
        "$@" >/dev/null 2>&1 && return 0
        sleep 0.1
    done
    return 1
}

# The first visible window whose name matches.
window_named() {
    until_true xdotool search --onlyvisible --name "$1" || return 1
    xdotool search --onlyvisible --name "$1" | head -1
}

caption_is() {
    for _ in $(seq 200); do
        [ "$(xdotool getwindowname "$1" 2>/dev/null)" = "$2" ] && return 0
        sleep 0.1
    done
    return 1
}

# Waits for the program to end and gives its exit status.
ended() {
    until_true bash -c "! kill -0 $app" || fail "quorlin did not end"
    wait "$app"
    local status=$?
    app=
    return $status
}

# Starts Xvfb on a display it picks itself (-displayfd: the server takes the first free number
# under its own lock, so test runs side by side never race for one) and exports DISPLAY; its
# process id in $xvfb.
start_xvfb() {
    local number="$work/display-number"
    # -noreset: a program started as the last client leaves would find no display otherwise.
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$number" >"$out/xvfb.log" 2>&1 &
    xvfb=$!
    until_true test -s "$number" || fail "Xvfb chose no display (see xvfb.log)"
    export DISPLAY=":$(head -1 "$number")"
    until_true xdpyinfo || fail "Xvfb did not start on $DISPLAY"
}
