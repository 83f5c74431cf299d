#!/bin/bash
# Drag and drop between the built program and another program, under a real X server: a vCard
# file dragged from another window onto the main window is imported after the question, an
# entry line dragged out of the NAMES list reaches another window as that entry's vCard, and an
# imported entry's card view opens with F3.
set -euo pipefail

progdir=$1
dragpeer=$2
. "$(dirname "$0")/lib.sh"

peer_pid=""
trap 'kill $peer_pid 2>/dev/null || true; cleanup' EXIT

# The drag peer's window is mapped; its id goes to $peer_wid.
peer_shown() {
  peer_wid=$(xdotool search --all --onlyvisible --pid "$peer_pid" --name '^drag peer$' 2>/dev/null | head -n 1)
  [ -n "$peer_wid" ]
}

# Starts the drag peer and waits for its window.
peer() {
  "$dragpeer" "$@" >"$work/peer.out" 2>"$work/peer.err" &
  peer_pid=$!
  wait_for "$patience" peer_shown || fail "no drag peer window"
}

# The drag peer ends with exit code 0.
peer_ended() {
  wait_for "$patience" gone "$peer_pid" || fail "the drag peer did not end after $1"
  rc=0; wait "$peer_pid" || rc=$?
  peer_pid=""
  [ "$rc" = 0 ] || fail "the drag peer ended with $rc after $1: $(cat "$work/peer.out" "$work/peer.err")"
}

# The drag peer's window has the title $1.
peer_titled() { [ "$(xdotool getwindowname "$peer_wid" 2>/dev/null)" = "$1" ]; }

# Over (x, y) of window $1, the pointer moves a pixel to and fro until the peer's title is $4:
# each move tells the target where the drag is, and the target answers it.
nudge_until() {
  nudge=$((1 - ${nudge:-0}))
  xdotool mousemove --window "$1" "$(( $2 + nudge ))" "$3"
  peer_titled "$4"
}

# Presses the button at (x, y) of window $1, moves past the distance at which a press becomes a
# drag, then onto (x, y) of window $4 until the peer's title is $7 (the dragging side knows
# that the target takes the drop), and releases.
drag() {
  xdotool mousemove --window "$1" "$2" "$3" mousedown 1
  for step in 10 20 40; do xdotool mousemove --window "$1" "$(( $2 + step ))" "$(( $3 + step ))"; done
  wait_for "$patience" nudge_until "$4" "$5" "$6" "$7" || { xdotool mouseup 1; fail "the drop target did not take the drag"; }
  xdotool mouseup 1
}

# A phone's export: a card of version 2.1 in quoted-printable UTF-8, a firm without a person,
# and a name with a particle, in one file with CR LF line ends.
printf '%s\r\n' \
  'BEGIN:VCARD' 'VERSION:2.1' 'N;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:=C3=85ngstr=C3=B6m;Anders;;;' \
  'TEL;WORK;VOICE:+46 8 555 0101' 'EMAIL;INTERNET:anders@example.se' 'END:VCARD' \
  'BEGIN:VCARD' 'VERSION:3.0' 'FN:ibm' 'ORG:ibm' 'TEL;TYPE=WORK:555-0199' 'END:VCARD' \
  'BEGIN:VCARD' 'VERSION:3.0' 'N:de Vries;Jan;;;' 'ORG:Deloitte' 'TEL;TYPE=CELL:+31 6 5555 0123' 'END:VCARD' \
  > "$work/phone export.vcf"

start "$book"
peer drag "$work/phone export.vcf"
drag "$peer_wid" 100 75 "$wid" 400 200 "drag peer: accepted"
answer "phone export.vcf holds 3 entries. Import them into the phone book?"
answer "the import's report"
# The peer tells the outcome once its drag is over.
wait_for "$patience" test -s "$work/peer.out" || fail "the drag peer told no outcome of its drag"
[ "$(cat "$work/peer.out")" = copied ] || fail "the main window refused the drop: $(cat "$work/peer.out")"
kill "$peer_pid"; wait "$peer_pid" 2>/dev/null || true; peer_pid=""

# An entry line dragged out of the NAMES list: the fifth line, under the heading "D", is de Vries.
peer catch "$work"
focus "$wid"
drag "$wid" 60 86 "$peer_wid" 100 75 "drag peer: accepting"
peer_ended "the drag out of the NAMES list"
grep -q '^N:de Vries;Jan;;;' "$work/text_vcard" ||
  fail "the dragged line did not carry its vCard: $(cat "$work/text_vcard" "$work/urls" 2>&1)"
url=$(head -n 1 "$work/urls")
case "$url" in file://*.vcf) ;; *) fail "the drag carried no card file but '$url'";; esac
cmp -s "$(python3 -c 'import sys, urllib.parse; print(urllib.parse.unquote(urllib.parse.urlparse(sys.argv[1]).path))' "$url")" \
  "$work/text_vcard" || fail "the card file differs from the card"

# The card view of an imported entry: found with Ctrl+F, opened with F3 in a window named after
# the card, closed with Esc.
focus "$wid"
xdotool key --clearmodifiers ctrl+f
wait_window '^Find$' || fail "no search window after Ctrl+F"
search=$found
focus "$search"
xdotool type --delay 20 "vries"
xdotool key Return
wait_for "$patience" unmapped "$search" '^Find$' || fail "the search window did not close on Enter"
focus "$wid"
xdotool key F3
wait_window '^Card of .*Vries' || fail "no card view after F3"
card=$found
focus "$card"
xdotool key Escape
wait_for "$patience" unmapped "$card" '^Card of ' || fail "the card view did not close on Esc"
quit

# On disk after the program has ended: the three entries in the data file and the NAMES list.
# The export gives each entry's card: a firm's card (FN and ORG, no N) has its name as the
# display name.
"$progdir/kro_phon_export" "$book" --format csv -o "$work/book.csv"
names=$(python3 -c 'import csv, sys
for row in csv.DictReader(open(sys.argv[1], encoding="utf-8-sig")): print((row["Last Name"] or row["Display Name"]) + "|" + row["First Name"])' "$work/book.csv")
[ "$(sort <<<"$names")" = "$(printf 'de Vries|Jan\nibm|\nÅngström|Anders\n' | sort)" ] || fail "the data file holds: $names"
iconv -f WINDOWS-1252 -t UTF-8 "$book/Kro_Phon.0" | grep -q -- '-Ångström, Anders' || fail "Ångström is not in the NAMES list"
grep -q -- '-de Vries, Jan' "$book/Kro_Phon.0" || fail "de Vries is not in the NAMES list"
grep -q -- '-ibm' "$book/Kro_Phon.0" || fail "ibm is not in the NAMES list"
echo "PASS"
