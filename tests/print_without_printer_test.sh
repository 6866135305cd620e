#!/bin/sh
# The real program told to print from its command line where no printer can be found (the print
# server's socket is missing) must end by itself: the message on standard error, exit status 1,
# and no window waiting for someone to close it.
#   print_without_printer_test.sh QUORLIN MAKE_TCS WORK_DIR
set -u
quorlin=$1
make_tcs=$2
work=$3
rm -rf "$work"
mkdir -p "$work/home"
"$make_tcs" demo "$work/sample01.tcs" >/dev/null || { echo "make-tcs failed"; exit 1; }

HOME=$work/home XDG_CONFIG_HOME=$work/home/.config CUPS_SERVER=$work/no-such-socket QT_QPA_PLATFORM=offscreen \
    LANG=C LC_ALL= LANGUAGE= timeout 60 "$quorlin" /p "$work/sample01.tcs" >"$work/out" 2>"$work/err"
status=$?
cat "$work/err"
if [ "$status" -eq 124 ]; then
    echo "quorlin /p did not end within 60 seconds"
    exit 1
fi
if [ "$status" -ne 1 ]; then
    echo "quorlin /p ended with status $status, not 1"
    exit 1
fi
if ! grep -q "^quorlin: No printer is installed" "$work/err"; then
    echo "no message on standard error"
    exit 1
fi
echo "ok"
