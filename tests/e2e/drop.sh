#!/bin/bash
# Drag and drop between the built program and another program, under a real X server: a vCard
# file dragged from another window onto the main window is imported after the question, and an
# entry line dragged out of the NAMES list reaches another window as that entry's vCard.
set -euo pipefail

progdir=$1
dragpeer=$2
. "$(dirname "$0")/lib.sh"

peer_pid=""
trap 'kill $peer_pid 2>/dev/null || true; cleanup' EXIT

# Starts the drag peer and waits for its window.
peer() {
  "$dragpeer" "$@" >"$work/peer.out" 2>"$work/peer.err" &
  peer_pid=$!
  peer_wid=$(timeout 20 xdotool search --sync --name '^drag peer$' | head -n 1) || fail "no drag peer window"
}

# The drag peer ends, within ten seconds, with exit code 0.
peer_ended() {
  for _ in $(seq 100); do kill -0 "$peer_pid" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$peer_pid" 2>/dev/null && fail "the drag peer did not end after $1"
  rc=0; wait "$peer_pid" || rc=$?
  peer_pid=""
  [ "$rc" = 0 ] || fail "the drag peer ended with $rc after $1: $(cat "$work/peer.out" "$work/peer.err")"
}

# Presses the button at (x, y) of window $1, moves in steps to (x, y) of window $4, releases.
drag() {
  xdotool mousemove --window "$1" "$2" "$3" mousedown 1
  sleep 0.2
  for step in 10 20 40; do xdotool mousemove --window "$1" "$(( $2 + step ))" "$(( $3 + step ))"; sleep 0.1; done
  for _ in 1 2 3; do xdotool mousemove --window "$4" "$5" "$6"; sleep 0.2; done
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
drag "$peer_wid" 100 75 "$wid" 400 200
answer "phone export.vcf holds 3 entries. Import them into the phone book?"
answer "the import's report"
[ "$(cat "$work/peer.out")" = copied ] || fail "the main window refused the drop: $(cat "$work/peer.out")"
kill "$peer_pid"; wait "$peer_pid" 2>/dev/null || true; peer_pid=""

# An entry line dragged out of the NAMES list: the fifth line, under the heading "D", is de Vries.
peer catch "$work"
xdotool windowfocus --sync "$wid"
drag "$wid" 60 86 "$peer_wid" 100 75
peer_ended "the drag out of the NAMES list"
grep -q '^N:de Vries;Jan;;;' "$work/text_vcard" ||
  fail "the dragged line did not carry its vCard: $(cat "$work/text_vcard" "$work/urls" 2>&1)"
url=$(head -n 1 "$work/urls")
case "$url" in file://*.vcf) ;; *) fail "the drag carried no card file but '$url'";; esac
cmp -s "$(python3 -c 'import sys, urllib.parse; print(urllib.parse.unquote(urllib.parse.urlparse(sys.argv[1]).path))' "$url")" \
  "$work/text_vcard" || fail "the card file differs from the card"
quit

# On disk after the program has ended: the three entries in the data file and the NAMES list.
"$progdir/kro_phon_export" "$book" --format csv -o "$work/book.csv"
names=$(python3 -c 'import csv, sys
for row in csv.DictReader(open(sys.argv[1], encoding="utf-8-sig")): print(row["Last Name"] + "|" + row["First Name"])' "$work/book.csv")
[ "$(sort <<<"$names")" = "$(printf 'de Vries|Jan\nibm|\nÅngström|Anders\n' | sort)" ] || fail "the data file holds: $names"
iconv -f WINDOWS-1252 -t UTF-8 "$book/Kro_Phon.0" | grep -q -- '-Ångström, Anders' || fail "Ångström is not in the NAMES list"
grep -q -- '-de Vries, Jan' "$book/Kro_Phon.0" || fail "de Vries is not in the NAMES list"
grep -q -- '-ibm' "$book/Kro_Phon.0" || fail "ibm is not in the NAMES list"
echo "PASS"
