#!/bin/bash
# `make run`: starts the built program on the user's phone book, which lives outside the build
# directory so that `make clean` cannot take it: in KRO_PHON_DIR when it is set, else in
# $XDG_DATA_HOME/kro-phon (~/.local/share/kro-phon). A phone book that an earlier `make run`
# left in the program directory is moved there once; without one, a new, empty book is made.
set -euo pipefail

progdir=$1
# Where the book is, and a new one the first time, as the installed launcher kro-phon has them.
. "$(dirname -- "$0")/phonebook.sh"

# The files of a phone book, in any case: the data file and what SQLite keeps beside it, the
# three side files, the call log and its scratch file.
book_file='^kro_phon\.(dta|dta-wal|dta-shm|0|1|2|log|\$\$\$)$'
shopt -s nullglob nocasematch

# The regular files of directory $1 whose names match the pattern $2, one a line.
files_in() {
  local f
  for f in "$1"/*; do
    [[ -f $f && ! -L $f && ${f##*/} =~ $2 ]] && printf '%s\n' "$f"
  done
  return 0
}

# Whether a running process holds the file $1 open (the program holds its data file).
in_use() {
  local target fd
  target=$(readlink -f -- "$1")
  for fd in /proc/[0-9]*/fd/*; do
    [ "$(readlink -- "$fd" 2>/dev/null)" = "$target" ] && return 0
  done
  return 1
}

book=$(phonebook_dir) || exit 1

mapfile -t old < <(files_in "$progdir" "$book_file")
if [ "${#old[@]}" -gt 0 ] && [ "$(cd -- "$progdir" && pwd -P)" != "$book" ]; then
  if phonebook_has_data_file "$book"; then
    echo "Note: $progdir still holds an older phone book; it is not used, since $book has one." >&2
    echo "      'make clean' deletes it: move it away if you want to keep it." >&2
  else
    for f in "${old[@]}"; do
      if in_use "$f"; then
        echo "The phone book in $progdir is open in a running program (a KRO_PHON started earlier?); end it, then 'make run' again." >&2
        exit 1
      fi
      # A file of the same name, in any case, is never overwritten.
      for g in "$book"/*; do
        if [[ ${g##*/} == "${f##*/}" ]]; then
          echo "Cannot move the phone book from $progdir to $book: $g is there already." >&2
          echo "Nothing was moved; move the files yourself, or remove $g." >&2
          exit 1
        fi
      done
    done
    echo "Moving the phone book from $progdir to $book"
    # Every file is copied, compared and synced before any is removed: an interruption or a
    # full disk leaves the book whole in its old place.
    copied=()
    for f in "${old[@]}"; do
      to=$book/${f##*/}
      if ! cp -p -- "$f" "$to" || ! cmp -s -- "$f" "$to"; then
        rm -f -- "${copied[@]}" "$to"
        echo "Cannot copy $f to $book; the phone book stays in $progdir." >&2
        exit 1
      fi
      copied+=("$to")
    done
    if ! sync -- "${copied[@]}" "$book"; then
      rm -f -- "${copied[@]}"
      echo "Cannot write the copy in $book to disk; the phone book stays in $progdir." >&2
      exit 1
    fi
    if ! rm -- "${old[@]}"; then
      echo "The phone book is now in $book, but some of its old files could not be removed from $progdir." >&2
    fi
  fi
fi

phonebook_make "$progdir" "$book" || exit 1
echo "Phone book: $book"
exec env KRO_PHON_DIR="$book" "$progdir/KRO_PHON"
