#!/bin/bash
# Starts the built program under a real X server, as a user would: first in a new phone book,
# where it waits for the window, closes it with Alt+F4 and checks a clean exit and a closed
# data file; then in a phone book with an entry, which it picks from the NAMES list with a
# mouse click and reads back from the name boxes; then it types a new entry, saves it, finds
# it in the NAMES list, renames it, finds it with Ctrl+F and deletes it, opens the log viewer and the notes view,
# leaves through E&xit and the About box, and checks the files at exit.
set -euo pipefail

progdir=$1
. "$(dirname "$0")/lib.sh"

# Types text into the entry box at (x, y) of the window, replacing what it holds.
type_into() {
  xdotool mousemove --window "$wid" "$1" "$2" click 1
  xdotool key --clearmodifiers ctrl+a BackSpace
  xdotool type --delay 20 "$3"
}

# The keys of the data file's records; the program holds the file while it runs.
records() { sqlite3 "$book/Kro_Phon.dta" "SELECT trim(substr(CAST(rec AS TEXT), 1, 60)) FROM contact ORDER BY key"; }

# The text of the entry box at (x, y) in the window, copied to the clipboard. The clipboard
# holds a marker first, so that a copy the program has not made yet is not taken for one.
box_text() {
  printf '%s' '@@no copy@@' | xclip -selection clipboard -i >/dev/null 2>&1
  xdotool mousemove --window "$wid" "$1" "$2" click 1
  xdotool key --clearmodifiers ctrl+a ctrl+c
  local text
  for _ in $(seq 50); do
    text=$(timeout 5 xclip -selection clipboard -o 2>/dev/null || true)
    [ "$text" != '@@no copy@@' ] && { printf '%s' "$text"; return; }
    sleep 0.1
  done
}

start "$book"
echo "window $wid is up"
quit

# The data file is closed: no log of unfinished writes beside it, and it holds its schema.
[ ! -e "$book/Kro_Phon.dta-wal" ] || fail "the data file was left open"
sqlite3 "$book/Kro_Phon.dta" .schema | grep -q 'CREATE TABLE contact' || fail "no schema in the data file"

# A phone book with one entry, listed first in the NAMES list.
sqlite3 "$book/Kro_Phon.dta" "INSERT INTO contact (rec) VALUES (CAST(printf('%-30s%-30s%-1940s', 'Smith', 'Anna', 'Acme//') AS BLOB))"
printf -- '-Smith, Anna\r\nS\r\n?\r\nReindex\r\n' > "$book/Kro_Phon.0"
# The lists are as new as the entry, as a run that ended normally leaves them.
touch "$book"/Kro_Phon.[012]
cp "$book/Kro_Phon.0" "$work/names.before"
start "$book"
xdotool mousemove --window "$wid" 40 36 click 1   # the first line of the NAMES list
last=$(box_text 261 47)
first=$(box_text 443 46)
[ "$last" = "Smith" ] || fail "the last-name box shows '$last' after the pick"
[ "$first" = "Anna" ] || fail "the first-name box shows '$first' after the pick"
echo "picked Smith, Anna"
quit
cmp -s "$book/Kro_Phon.0" "$work/names.before" || fail "the NAMES side file changed though the lists did not"

# A new entry typed, saved, found, renamed and deleted, in a new phone book.
rm -f "$book"/Kro_Phon.*
"$progdir/kro_phon_new" "$book" >/dev/null
cp "$book/Kro_Phon.0" "$work/names.new"
start "$book"
xdotool windowfocus --sync "$wid"
xdotool key --clearmodifiers alt+c
type_into 261 47 "Aaron"
type_into 443 46 "Ann"
xdotool key --clearmodifiers alt+s
answer "Insert new entry?"
answer "Saved"
xdotool key --clearmodifiers alt+c
# The NAMES list's first line is the heading "A"; the line below it is the new entry.
xdotool mousemove --window "$wid" 40 36 click 1
xdotool key Down
[ "$(box_text 443 46)" = "Ann" ] || fail "the new entry was not found in the NAMES list"
type_into 443 46 "Anne"
xdotool key --clearmodifiers alt+s
answer "Save changed entry?"
answer "Saved"
# Picked again, the entry is read from the file under its new name.
xdotool key --clearmodifiers alt+c
xdotool mousemove --window "$wid" 40 36 click 1
xdotool key Down
[ "$(box_text 443 46)" = "Anne" ] || fail "the renamed entry was not read back from the file"
# Found again with Ctrl+F by a part of its name: Enter shows it, and the delete acts on it.
xdotool key --clearmodifiers alt+c
xdotool windowfocus --sync "$wid"
xdotool key --clearmodifiers ctrl+f
search=$(timeout 10 xdotool search --sync --onlyvisible --name '^Find$' | head -n 1) || fail "no search window after Ctrl+F"
xdotool windowfocus --sync "$search"
xdotool type --delay 20 "aro"
xdotool key Return
for _ in $(seq 50); do xdotool search --onlyvisible --name '^Find$' >/dev/null 2>&1 || break; sleep 0.1; done
xdotool search --onlyvisible --name '^Find$' >/dev/null 2>&1 && fail "the search window did not close on Enter"
[ "$(box_text 443 46)" = "Anne" ] || fail "the entry found with Ctrl+F was not shown"
xdotool key --clearmodifiers alt+d
answer "Delete displayed entry?"
answer "Deleted."

# The log viewer opens over the window (creating the log) and closes with Esc, unchanged.
xdotool windowfocus --sync "$wid"
xdotool key --clearmodifiers alt+l
viewer=$(timeout 10 xdotool search --sync --onlyvisible --name '^Phone Log$' | head -n 1) || fail "no log viewer"
xdotool windowfocus --sync "$viewer"
xdotool key Escape
for _ in $(seq 50); do xdotool search --onlyvisible --name '^Phone Log$' >/dev/null 2>&1 || break; sleep 0.1; done
xdotool search --onlyvisible --name '^Phone Log$' >/dev/null 2>&1 && fail "the log viewer did not close"
[ "$(cat "$book/Kro_Phon.log")" = "$(printf '   DATE       TIME    MM:SS     PHONE        NAME\r')" ] ||
  fail "the log is not the header line alone: $(cat -A "$book/Kro_Phon.log")"

# The notes view shows the log box over the panel, and closes again.
xdotool windowfocus --sync "$wid"
xdotool key --clearmodifiers alt+n
logbox=""
for _ in $(seq 20); do
  logbox=$(box_text 200 175)
  case "$logbox" in "LOG:  (Changes made below will not be saved.)"*) break;; esac
  sleep 0.2
done
case "$logbox" in "LOG:  (Changes made below will not be saved.)"*) ;; *) fail "the log box shows '$logbox'";; esac
xdotool key --clearmodifiers alt+n

# E&xit asks, shows the About box, and ends the program when it is closed.
xdotool windowfocus --sync "$wid"
xdotool key --clearmodifiers alt+x
answer "Quit program?"
about=""
for _ in $(seq 100); do
  about=$(xdotool search --onlyvisible --name '^Kro Phone Book$' 2>/dev/null | grep -vx "$wid" | head -n 1)
  [ -n "$about" ] && break
  sleep 0.1
done
[ -n "$about" ] || fail "no About box after Quit program?"
xdotool windowfocus --sync "$about"
xdotool key Return
ended "E&xit and the About box"
[ -z "$(records)" ] || fail "the data file still holds '$(records)' after the delete"
# Added and deleted again: the lists are written back as they began.
cmp -s "$book/Kro_Phon.0" "$work/names.new" || fail "the NAMES side file is not as it began: $(cat -A "$book/Kro_Phon.0" | head -30)"

# Killed after a save, before it could write the lists: the next start lists the entry again.
start "$book"
xdotool windowfocus --sync "$wid"
type_into 261 47 "Baker"
type_into 443 46 "Bo"
xdotool key --clearmodifiers alt+s
answer "Insert new entry?"
answer "Saved"
kill -KILL "$app_pid"
wait "$app_pid" 2>/dev/null || true
app_pid=""
grep -q -- '-Baker, Bo' "$book/Kro_Phon.0" && fail "the lists were written before the kill"
start "$book"
quit
grep -q -- '-Baker, Bo' "$book/Kro_Phon.0" || fail "the entry saved before the kill is on no list: $(cat -A "$book/Kro_Phon.0" | head -30)"
echo "PASS"
