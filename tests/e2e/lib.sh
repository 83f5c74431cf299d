# What the tests that drive the built program in a real X server share: a work directory removed
# at the end, an X server of its own, and the steps of starting the program, answering its
# message boxes and ending it. Sourced with the program directory in $progdir.

work=$(mktemp -d)
xvfb_pid=""
app_pid=""
# Programs a test starts besides the one in $app_pid, ended with it.
pids=()
cleanup() {
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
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
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
export DISPLAY=":$(cat "$work/display")"
unset QT_QPA_PLATFORM
# The program works on the test's phone book, never on one the caller's KRO_PHON_DIR names.
unset KRO_PHON_DIR

start() {
  (cd /; exec "$1/KRO_PHON") &
  app_pid=$!
  wid=$(timeout 20 xdotool search --sync --name '^Kro Phone Book$' | head -n 1) || fail "no window 'Kro Phone Book'"
}

# Alt+F4 ends the program with exit code 0.
quit() {
  xdotool windowfocus --sync "$wid"
  xdotool key --clearmodifiers alt+F4
  ended "Alt+F4"
}

# The program ends, within ten seconds, with exit code 0.
ended() {
  for _ in $(seq 100); do kill -0 "$app_pid" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$app_pid" 2>/dev/null && fail "the program did not end after $1"
  rc=0; wait "$app_pid" || rc=$?
  app_pid=""
  [ "$rc" = 0 ] || fail "exit code $rc after $1"
}

# Waits for a message box and answers it with Enter (Yes or OK).
answer() {
  local box
  box=$(timeout 10 xdotool search --sync --onlyvisible --name '^KRO_PHON$' | head -n 1) || fail "no message box for: $1"
  xdotool windowfocus --sync "$box"
  xdotool key Return
  for _ in $(seq 50); do
    xdotool search --onlyvisible --name '^KRO_PHON$' 2>/dev/null | grep -qx "$box" || return 0
    sleep 0.1
  done
  fail "the message box for '$1' stayed open"
}

