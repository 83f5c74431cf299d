#!/bin/sh
# The installed program, as `make install` lays it out: installed into a temporary prefix, it
# has every program of the build's program directory in lib/kro-phon, a desktop entry, icons
# and metainfo that pass their validators; its launcher refuses a KRO_PHON_DIR that is
# missing, not a directory or not writable (the last as an unprivileged user) and starts
# nothing, makes a new phone book with kro_phon_new at the first start and opens it with the
# program, and passes its arguments through unchanged.
set -eu

build=$(cd "$1" && pwd)
progdir=$(cd "$2" && pwd)
id=io.github.kro_phon.KroPhoneBook
work=$(mktemp -d)
app_pid=""
manifest=$build/install_manifest.txt
cleanup() {
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
  # The build's list of what the last `make install` installed, for `make uninstall`, stays.
  if [ -f "$work/manifest" ]; then mv -f "$work/manifest" "$manifest"; else rm -f "$manifest"; fi
  chmod -R u+w "$work" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# The unprivileged user's part reads the prefix.
chmod 755 "$work"
prefix=$work/prefix
[ ! -f "$manifest" ] || cp -p "$manifest" "$work/manifest"
cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 || fail "cmake --install: $(cat "$work/install.log")"
lib=$prefix/lib/kro-phon
launcher=$prefix/bin/kro-phon

# Every program of the program directory is installed, with the help file and the launcher.
for f in "$progdir"/*; do
  [ -f "$f" ] && [ -x "$f" ] || continue
  [ -x "$lib/${f##*/}" ] || fail "${f##*/} of the program directory is not installed in lib/kro-phon"
done
for f in KRO_PHON WinHelp kro_phon_new KRO_PHON.HLP phonebook.sh; do
  [ -f "$lib/$f" ] || fail "lib/kro-phon/$f is not installed"
done
[ -x "$launcher" ] || fail "bin/kro-phon is not installed"

# The desktop's files pass their validators; the entry starts the launcher with its link and
# names the installed icon, which is there at every size at its size.
desktop=$prefix/share/applications/$id.desktop
metainfo=$prefix/share/metainfo/$id.metainfo.xml
desktop-file-validate "$desktop" || fail "desktop-file-validate rejects $desktop"
appstreamcli validate --no-net "$metainfo" >"$work/appstream.log" 2>&1 || fail "appstreamcli rejects $metainfo: $(cat "$work/appstream.log")"
grep -qx 'Exec=kro-phon %u' "$desktop" || fail "the desktop entry does not start kro-phon with its link"
grep -qx 'MimeType=x-scheme-handler/tel;' "$desktop" || fail "the desktop entry takes no tel: links"
grep -qx "Icon=$id" "$desktop" || fail "the desktop entry names another icon"
for size in 16 32 48 64 128 256; do
  icon=$prefix/share/icons/hicolor/${size}x$size/apps/$id.png
  [ -f "$icon" ] || fail "no ${size}x$size icon"
  # A PNG's width and height are the big-endian words at bytes 16 and 20.
  dims=$(od -An -tu1 -j16 -N8 "$icon" | awk '{ print $1*16777216+$2*65536+$3*256+$4 "x" $5*16777216+$6*65536+$7*256+$8 }')
  [ "$dims" = "${size}x$size" ] || fail "the ${size}x$size icon is $dims pixels"
done

# Refused: nothing is started (the program would say that there is no display) and nothing
# is made.
refused() {
  expected=$1
  shift
  rc=0
  "$@" >"$work/out" 2>"$work/err" || rc=$?
  [ "$rc" = 1 ] || fail "KRO_PHON_DIR=$KRO_PHON_DIR: exit code $rc, not 1"
  grep -q "(KRO_PHON_DIR) $expected" "$work/err" || fail "KRO_PHON_DIR=$KRO_PHON_DIR: '$(cat "$work/err")' does not say it $expected"
  if grep -q 'graphical display' "$work/out" "$work/err"; then fail "KRO_PHON_DIR=$KRO_PHON_DIR: the program was started"; fi
  return 0
}
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM XDG_DATA_HOME
export HOME=$work/home
mkdir "$HOME"
export KRO_PHON_DIR=$work/missing
refused "does not exist" "$launcher"
[ ! -e "$KRO_PHON_DIR" ] || fail "the missing directory was made"
touch "$work/a-file"
export KRO_PHON_DIR=$work/a-file
refused "is not a directory" "$launcher"
mkdir -m 555 "$work/locked"
export KRO_PHON_DIR=$work/locked
if [ "$(id -u)" = 0 ]; then
  refused "is not writable" setpriv --reuid=65534 --regid=65534 --clear-groups "$launcher"
else
  refused "is not writable" "$launcher"
fi
[ -z "$(ls -A "$work/locked")" ] || fail "files were made in the unwritable directory"
[ ! -e "$HOME/.local" ] || fail "a refused start made the default phone book's directory"

# The first start makes the phone book in ~/.local/share/kro-phon and the program opens it.
unset KRO_PHON_DIR
book=$HOME/.local/share/kro-phon
QT_QPA_PLATFORM=offscreen "$launcher" >"$work/out" 2>"$work/err" &
app_pid=$!
# The program holds the data file, within a minute however busy the machine is.
held=""
deadline=$(($(date +%s) + 60))
while [ -z "$held" ] && [ "$(date +%s)" -lt "$deadline" ]; do
  for fd in /proc/"$app_pid"/fd/*; do
    [ "$(readlink "$fd" 2>/dev/null)" = "$book/Kro_Phon.dta" ] && held=1
  done
  [ -n "$held" ] && break
  kill -0 "$app_pid" 2>/dev/null || fail "the program ended at the first start: $(cat "$work/out" "$work/err")"
  sleep 0.05
done
[ -n "$held" ] || fail "the program does not hold $book/Kro_Phon.dta"
[ "$(readlink "/proc/$app_pid/exe")" = "$(cd "$lib" && pwd -P)/KRO_PHON" ] || fail "the running program is not lib/kro-phon/KRO_PHON"
for f in Kro_Phon.0 Kro_Phon.1 Kro_Phon.2; do
  [ -s "$book/$f" ] || fail "the new phone book has no $f"
done
grep -q "Making a new, empty phone book in $book" "$work/out" || fail "the first start did not say it makes a phone book"
kill "$app_pid"
wait "$app_pid" 2>/dev/null || true
app_pid=""

# A stand-in for the program shows what the launcher hands it: the arguments unchanged, and
# the phone book's directory absolute. A data file in another case is the phone book's, so no
# second one is made; a link to the launcher finds the program all the same.
cat >"$lib/KRO_PHON" <<'STUB'
#!/bin/sh
printf 'dir=%s\n' "$KRO_PHON_DIR"
for a in "$@"; do printf 'arg=[%s]\n' "$a"; done
STUB
mv "$book/Kro_Phon.dta" "$book/KRO_PHON.DTA"
ln -s "$launcher" "$work/kro-phon-link"
cd "$HOME/.local"
for start in "$launcher" "$work/kro-phon-link"; do
  out=$(KRO_PHON_DIR=share/kro-phon "$start" 'tel:+1 555 123' '' '--x=*' 2>&1) || fail "$start: $out"
  expected=$(printf 'dir=%s\narg=[tel:+1 555 123]\narg=[]\narg=[--x=*]' "$(cd "$book" && pwd -P)")
  [ "$out" = "$expected" ] || fail "$start handed the program: $out"
done
[ ! -e "$book/Kro_Phon.dta" ] || fail "a second data file was made beside KRO_PHON.DTA"
echo "PASS"
