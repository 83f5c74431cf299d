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

# The text of the box with the keyboard focus, copied to the clipboard, or "<no copy>" when
# nothing is copied within about two seconds (also from an empty box); the checks that call it
# try again until their state comes. The clipboard holds a marker first, so that a copy the
# program has not made yet is not taken for one.
focused_text() {
  printf '%s' '@@no copy@@' | xclip -selection clipboard -i >/dev/null 2>&1
  xdotool key --clearmodifiers ctrl+a ctrl+c
  local text
  for _ in $(seq 20); do
    text=$(timeout 5 xclip -selection clipboard -o 2>/dev/null || true)
    [ "$text" != '@@no copy@@' ] && { printf '%s' "$text"; return; }
    sleep 0.1
  done
  printf '%s' '<no copy>'
}

# The text of the entry box at (x, y) of the window.
box_text() {
  focus "$wid"
  xdotool mousemove --window "$wid" "$1" "$2" click 1
  focused_text
}

# The box at (x, y) shows text $3, within the test's patience.
box_shows_now() { [ "$(box_text "$1" "$2")" = "$3" ]; }
box_shows() { wait_for "$patience" box_shows_now "$@"; }

# The entry box at (x, y) is empty. An empty box copies nothing, and nothing copied could as
# well be keys the program has not read yet: a "#" typed at the end of the box is copied with
# what the box holds, and taken out again.
box_empty() {
  focus "$wid"
  xdotool mousemove --window "$wid" "$1" "$2" click 1
  xdotool key End
  xdotool type "#"
  local text
  text=$(focused_text)
  xdotool key End BackSpace
  [ "$text" = "#" ]
}

# Types text into the entry box at (x, y) of the window, replacing what it holds, and waits
# until the box shows it.
type_into() {
  focus "$wid"
  xdotool mousemove --window "$wid" "$1" "$2" click 1
  xdotool key --clearmodifiers ctrl+a BackSpace
  xdotool type --delay 20 "$3"
  box_shows "$1" "$2" "$3" || fail "the box at $1,$2 shows '$(box_text "$1" "$2")', not the typed '$3'"
}

# Empties the boxes with a click on Clear. Its accelerator would not do: Alt+C clicks the
# button only 100 ms after the key (the button's animated click), and a pick or a search the
# test sends meanwhile would be emptied after it.
clear_boxes() {
  focus "$wid"
  xdotool mousemove --window "$wid" 210 274 click 1
}

# The keys of the data file's records; the program holds the file while it runs.
records() { sqlite3 "$book/Kro_Phon.dta" "SELECT trim(substr(CAST(rec AS TEXT), 1, 60)) FROM contact ORDER BY key"; }

start "$book"
echo "window $wid is up"
quit

# The data file is closed: no log of unfinished writes beside it, and it holds its schema.
[ ! -e "$book/Kro_Phon.dta-wal" ] || fail "the data file was left open"
sqlite3 "$book/Kro_Phon.dta" .schema | grep -q 'CREATE TABLE contact' || fail "no schema in the data file"

# A phone book with one entry, listed first in the NAMES list.
sqlite3 "$book/Kro_Phon.dta" "INSERT INTO contact (rec) VALUES (CAST(printf('%-30s%-30s%-1940s', 'Smith', 'Anna', 'Acme//') AS BLOB))"
printf -- '-Smith, Anna\r\nS\r\n?\r\nReindex\r\n' > "$book/Kro_Phon.0"
# The data file records that the lists hold its entries, as a run that ended normally leaves it.
sqlite3 "$book/Kro_Phon.dta" "UPDATE kro_lists_mark SET at_change = (SELECT changes FROM kro_change)"
cp "$book/Kro_Phon.0" "$work/names.before"
start "$book"
focus "$wid"
xdotool mousemove --window "$wid" 40 36 click 1   # the first line of the NAMES list
box_shows 261 47 Smith || fail "the last-name box shows '$(box_text 261 47)' after the pick"
box_shows 443 46 Anna || fail "the first-name box shows '$(box_text 443 46)' after the pick"
echo "picked Smith, Anna"
quit
cmp -s "$book/Kro_Phon.0" "$work/names.before" || fail "the NAMES side file changed though the lists did not"

# A new entry typed, saved, found, renamed and deleted, in a new phone book.
rm -f "$book"/Kro_Phon.*
"$progdir/kro_phon_new" "$book" >/dev/null
cp "$book/Kro_Phon.0" "$work/names.new"
start "$book"
clear_boxes
type_into 261 47 "Aaron"
type_into 443 46 "Ann"
focus "$wid"
xdotool key --clearmodifiers alt+s
answer "Insert new entry?"
answer "Saved"
clear_boxes
# The NAMES list's first line is the heading "A"; the line below it is the new entry.
xdotool mousemove --window "$wid" 40 36 click 1
xdotool key Down
box_shows 443 46 "Ann" || fail "the new entry was not found in the NAMES list: '$(box_text 443 46)'"
type_into 443 46 "Anne"
focus "$wid"
xdotool key --clearmodifiers alt+s
answer "Save changed entry?"
answer "Saved"
# Picked again, the entry is read from the file under its new name.
clear_boxes
xdotool mousemove --window "$wid" 40 36 click 1
xdotool key Down
box_shows 443 46 "Anne" || fail "the renamed entry was not read back from the file: '$(box_text 443 46)'"
# Found again with Ctrl+F by a part of its name: Enter shows it, and the delete acts on it.
clear_boxes
wait_for "$patience" box_empty 443 46 || fail "Clear left '$(box_text 443 46)' in the first-name box"
focus "$wid"
xdotool key --clearmodifiers ctrl+f
wait_window '^Find$' || fail "no search window after Ctrl+F"
search=$found
focus "$search"
xdotool type --delay 20 "aro"
# The search box has the keyboard focus in its window: the copy is of what it holds.
search_holds() { [ "$(focused_text)" = "$1" ]; }
wait_for "$patience" search_holds "aro" || fail "the search box holds '$(focused_text)', not the typed 'aro'"
xdotool key Return
wait_for "$patience" unmapped "$search" '^Find$' || fail "the search window did not close on Enter"
box_shows 443 46 "Anne" || fail "the entry found with Ctrl+F was not shown: '$(box_text 443 46)'"
focus "$wid"
xdotool key --clearmodifiers alt+d
answer "Delete displayed entry?"
answer "Deleted."

# The log viewer opens over the window (creating the log) and closes with Esc, unchanged.
focus "$wid"
xdotool key --clearmodifiers alt+l
wait_window '^Phone Log$' || fail "no log viewer"
viewer=$found
focus "$viewer"
xdotool key Escape
wait_for "$patience" unmapped "$viewer" '^Phone Log$' || fail "the log viewer did not close"
[ "$(cat "$book/Kro_Phon.log")" = "$(printf '   DATE       TIME    MM:SS     PHONE        NAME\r')" ] ||
  fail "the log is not the header line alone: $(cat -A "$book/Kro_Phon.log")"

# The notes view shows the log box over the panel, and closes again: the empty home address
# box below it is there again.
focus "$wid"
xdotool key --clearmodifiers alt+n
log_shown() { case "$(box_text 400 195)" in "LOG:  (Changes made below will not be saved.)"*) ;; *) false;; esac; }
wait_for "$patience" log_shown || fail "the log box shows '$(box_text 400 195)'"
focus "$wid"
xdotool key --clearmodifiers alt+n
wait_for "$patience" box_empty 400 195 || fail "the notes view did not close: '$(box_text 400 195)'"

# E&xit asks, shows the About box, and ends the program when it is closed.
focus "$wid"
xdotool key --clearmodifiers alt+x
answer "Quit program?"
# The About box has the main window's title; it is the program's other window of that name.
about_found() { about=$(xdotool search --all --onlyvisible --pid "$app_pid" --name '^Kro Phone Book$' 2>/dev/null | grep -vx "$wid" | head -n 1); [ -n "$about" ]; }
wait_for "$patience" about_found || fail "no About box after Quit program?"
focus "$about"
xdotool key Return
ended "E&xit and the About box"
[ -z "$(records)" ] || fail "the data file still holds '$(records)' after the delete"
# Added and deleted again: the lists are written back as they began.
cmp -s "$book/Kro_Phon.0" "$work/names.new" || fail "the NAMES side file is not as it began: $(cat -A "$book/Kro_Phon.0" | head -30)"

# Killed after a save, before it could write the lists: the next start lists the entry again.
start "$book"
type_into 261 47 "Baker"
type_into 443 46 "Bo"
focus "$wid"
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
