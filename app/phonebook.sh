# The user's phone book, for the launcher kro-phon and for `make run`: the directory that holds
# it, and a new, empty one there the first time. Plain POSIX sh, read with `.`; the names it
# sets begin with phonebook_.

# Prints the phone book's directory, absolute: the one KRO_PHON_DIR names when it is set and
# not empty, else $XDG_DATA_HOME/kro-phon (~/.local/share/kro-phon), which is made when it is
# missing. A directory that is missing, is not a directory or may not be written in is refused
# with a message on stderr and status 1; one the user named is never made.
phonebook_dir() {
  if [ -n "${KRO_PHON_DIR:-}" ]; then
    phonebook_d=$KRO_PHON_DIR
    phonebook_what="The phone book's directory $phonebook_d (KRO_PHON_DIR)"
    if [ ! -e "$phonebook_d" ]; then
      echo "$phonebook_what does not exist." >&2
      echo "Set KRO_PHON_DIR to the directory that holds the phone book, or unset it to use your own in $(phonebook_default_dir)." >&2
      return 1
    fi
    if [ ! -d "$phonebook_d" ]; then
      echo "$phonebook_what is not a directory." >&2
      echo "Set KRO_PHON_DIR to the directory that holds the phone book, or unset it to use your own in $(phonebook_default_dir)." >&2
      return 1
    fi
  else
    phonebook_d=$(phonebook_default_dir) || return 1
    phonebook_what="The phone book's directory $phonebook_d"
    if ! mkdir -p -- "$phonebook_d"; then
      echo "$phonebook_what cannot be made." >&2
      return 1
    fi
  fi
  # The program writes its lists, its call log and their temporary files beside the data file.
  if [ ! -w "$phonebook_d" ] || [ ! -x "$phonebook_d" ]; then
    echo "$phonebook_what is not writable: the program could not save its lists and call log there." >&2
    return 1
  fi
  (cd -- "$phonebook_d" && pwd -P)
}

# Prints $XDG_DATA_HOME/kro-phon, or ~/.local/share/kro-phon when XDG_DATA_HOME is unset or,
# against the XDG base directory rules, relative.
phonebook_default_dir() {
  case ${XDG_DATA_HOME:-} in
    /*) printf '%s\n' "$XDG_DATA_HOME/kro-phon" ;;
    *)
      if [ -z "${HOME:-}" ]; then
        echo "HOME is not set, so there is no place for your phone book; set KRO_PHON_DIR." >&2
        return 1
      fi
      printf '%s\n' "$HOME/.local/share/kro-phon" ;;
  esac
}

# Whether directory $1 holds a data file (Kro_Phon.dta, in any case).
phonebook_has_data_file() {
  for phonebook_f in "$1"/*; do
    case ${phonebook_f##*/} in
      [Kk][Rr][Oo]_[Pp][Hh][Oo][Nn].[Dd][Tt][Aa]) [ -f "$phonebook_f" ] && return 0 ;;
    esac
  done
  return 1
}

# Makes a new, empty phone book in directory $2 with the kro_phon_new of program directory $1
# when $2 holds no data file. Returns 1 when kro_phon_new fails; it says why.
phonebook_make() {
  phonebook_has_data_file "$2" && return 0
  echo "Making a new, empty phone book in $2"
  "$1/kro_phon_new" "$2" >/dev/null
}
