#!/bin/bash
# A second start on an open phone book under a real X server without a window manager, as a
# tel: link from a browser starts it: the second program ends with 0 at once and the running
# window, behind another window until then, comes to the top; a start on another phone book
# opens a window of its own beside it. (The keyboard focus is the window manager's to give:
# without one, X refuses the focus to a program whose last event is older than the last
# change of focus, and Qt asks with that time.)
set -euo pipefail

progdir=$1
. "$(dirname "$0")/lib.sh"

for b in one two; do
  mkdir "$work/$b"
  "$progdir/kro_phon_new" "$work/$b" >/dev/null
done

export XDG_RUNTIME_DIR=$work/run
mkdir -m 700 "$XDG_RUNTIME_DIR"

# Starts the program on phone book $1 in the background; its window id goes to $wid.
start() {
  KRO_PHON_DIR=$work/$1 "$progdir/KRO_PHON" &
  app_pid=$!
  pids+=($!)
  wait_window '^Kro Phone Book$' || fail "no window for phone book $1"
  wid=$found
  app_pid=""
}

# The program's window that is on top of the others: xwininfo lists the root's children from
# the top down.
top_window() {
  xwininfo -root -children | awk '/^ +0x/ && /"Kro Phone Book"/ {print $1; exit}'
}

start one
one=$wid
start two
two=$wid
[ "$one" != "$two" ] || fail "the second phone book did not get a window of its own"
echo "two phone books side by side: windows $one and $two"

# Window $1 is the top one of the program's windows.
on_top() { [ "$(printf '0x%x' "$1")" = "$(top_window)" ]; }

xdotool windowraise "$two"
wait_for "$patience" on_top "$two" || fail "could not put the second window on top"

rc=0
KRO_PHON_DIR=$work/one timeout "$patience" "$progdir/KRO_PHON" || rc=$?
[ "$rc" = 0 ] || fail "the second start on phone book one ended with $rc"
wait_for "$patience" on_top "$one" || fail "the running window did not come to the top"
echo "the second start raised window $one"
for p in "${pids[@]}"; do kill -0 "$p" || fail "a program ended"; done
