# What the tests that drive the built program in a real X server share: a work directory removed
# at the end, an X server of its own, and the steps of starting the program, answering its
# message boxes and ending it. Sourced with the program directory in $progdir.
#
# Every step waits for the state it needs, as X shows it (a window of the program mapped, the
# keyboard focus on it, a window gone), never for a time: on a busy machine the program and the
# X server run late, and keys sent ahead of the state they need go astray.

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

# How long a step may take on a busy machine before the test gives up on it, in seconds.
patience=30

# Runs the command until it succeeds; returns 1 when it has not within $1 seconds.
wait_for() {
  local deadline=$((SECONDS + $1))
  shift
  until "$@"; do
    [ "$SECONDS" -lt "$deadline" ] || return 1
    sleep 0.1
  done
}

book="$work/book"
mkdir "$book"
cp "$progdir/KRO_PHON" "$book/"
"$progdir/kro_phon_new" "$book" >/dev/null

# A free display number, chosen by the server itself. Without -noreset the server resets when
# its last client goes (the program killed on purpose), and a start during the reset, which a
# busy machine makes long, finds no display.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
wait_for "$patience" test -s "$work/display" || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
export DISPLAY=":$(cat "$work/display")"
unset QT_QPA_PLATFORM
# The program works on the test's phone book, never on one the caller's KRO_PHON_DIR names.
unset KRO_PHON_DIR

# The first mapped window of the program $app_pid whose name matches $1, or nothing. A window
# of a program that has ended may linger until the server has seen the end, so only the
# program's own windows (_NET_WM_PID) count.
window_of() {
  xdotool search --all --onlyvisible --pid "$app_pid" --name "$1" 2>/dev/null | head -n 1 || true
}

# Waits for a mapped window of the program named $1 (a pattern) and puts its id in $found.
found=""
window_found() { found=$(window_of "$1"); [ -n "$found" ]; }
wait_window() { wait_for "$patience" window_found "$1"; }

# Window $1 of the program, named $2 (a pattern), is no longer mapped.
unmapped() {
  ! xdotool search --all --onlyvisible --pid "$app_pid" --name "$2" 2>/dev/null | grep -qx "$1"
}

# Gives window $1 the keyboard focus and waits until X has it there. Keys sent after that go to
# the window, and the program reads the change of focus before them: the window is the active
# one when they arrive, and its shortcuts work. (xdotool's own --sync gives up quietly.)
focused() { [ "$(xdotool getwindowfocus 2>/dev/null)" = "$1" ]; }
focus_given() { focused "$1" || { xdotool windowfocus "$1" 2>/dev/null; false; }; }
focus() { wait_for "$patience" focus_given "$1" || fail "window $1 did not get the keyboard focus"; }

# Starts the program in phone book $1 and waits for its window, $wid.
start() {
  (cd /; exec "$1/KRO_PHON") &
  app_pid=$!
  wait_window '^Kro Phone Book$' || fail "no window 'Kro Phone Book'"
  wid=$found
}

# Alt+F4 ends the program with exit code 0.
quit() {
  focus "$wid"
  xdotool key --clearmodifiers alt+F4
  ended "Alt+F4"
}

# Process $1 has ended.
gone() { ! kill -0 "$1" 2>/dev/null; }

# The program ends with exit code 0.
ended() {
  wait_for "$patience" gone "$app_pid" || fail "the program did not end after $1"
  rc=0; wait "$app_pid" || rc=$?
  app_pid=""
  [ "$rc" = 0 ] || fail "exit code $rc after $1"
}

# Waits for a message box and answers it with Enter (Yes or OK).
answer() {
  local box
  wait_window '^KRO_PHON$' || fail "no message box for: $1"
  box=$found
  focus "$box"
  xdotool key Return
  wait_for "$patience" unmapped "$box" '^KRO_PHON$' || fail "the message box for '$1' stayed open"
}
