#!/bin/bash
# Starts the built program in a new phone book under a real X server, waits for its window,
# closes it with Alt+F4 and checks a clean exit and a closed data file.
set -euo pipefail

progdir=$1
work=$(mktemp -d)
xvfb_pid=""
app_pid=""
cleanup() {
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

book="$work/book"
mkdir "$book"
cp "$progdir/KRO_PHON" "$book/"
"$progdir/kro_phon_new" "$book" >/dev/null

# A free display number, chosen by the server itself.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
export DISPLAY=":$(cat "$work/display")"
unset QT_QPA_PLATFORM

(cd /; exec "$book/KRO_PHON") &
app_pid=$!
wid=$(timeout 20 xdotool search --sync --name '^Kro Phone Book$' | head -n 1) || fail "no window 'Kro Phone Book'"
echo "window $wid is up"

xdotool windowfocus --sync "$wid"
xdotool key --clearmodifiers alt+F4
for _ in $(seq 100); do kill -0 "$app_pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$app_pid" 2>/dev/null && fail "the program did not end after Alt+F4"
rc=0; wait "$app_pid" || rc=$?
app_pid=""
[ "$rc" = 0 ] || fail "exit code $rc"

# The data file is closed: no log of unfinished writes beside it, and it holds its schema.
[ ! -e "$book/Kro_Phon.dta-wal" ] || fail "the data file was left open"
sqlite3 "$book/Kro_Phon.dta" .schema | grep -q 'CREATE TABLE contact' || fail "no schema in the data file"
echo "PASS"
