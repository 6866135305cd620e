# Helpers of the tests that drive the real program in an X window (sourced, not run): they
# need $out (the output folder) and set $app when a program is started.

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

# Starts Xvfb on the first free display of those given (no lock file, no socket) and exports
# DISPLAY; its process id in $xvfb.
start_xvfb() {
    local display=
    for n in "$@"; do
        if [ ! -e "/tmp/.X$n-lock" ] && [ ! -e "/tmp/.X11-unix/X$n" ]; then
            display=":$n"
            break
        fi
    done
    [ -n "$display" ] || fail "no free display number"
    # -noreset: a program started as the last client leaves would find no display otherwise.
    Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp -noreset >"$out/xvfb.log" 2>&1 &
    xvfb=$!
    export DISPLAY=$display
    until_true xdpyinfo || fail "Xvfb did not start on $display"
}
