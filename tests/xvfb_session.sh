# Shared steps of the tests that run the real game on an X server (Xvfb) and work it with
# xdotool. Sourcing it makes a scratch directory ($work) that goes at exit, with the game
# ($game_pid, set by the caller) and the X server; start_display starts the server.
# Window titles are read back as UTF-8 text, which needs a UTF-8 locale whatever the caller has.
export LANG=C.UTF-8 LC_ALL=C.UTF-8
unset QT_QPA_PLATFORM WAYLAND_DISPLAY

start_title="まべるた　スタート　メニュー　"
question_title="確認"
error_title="エラ－"
main_pattern="まべるた*Version 1.000"
wait_limit=60

work=$(mktemp -d)
game_pid='' xvfb_pid=''
cleanup() {
  [ -z "$game_pid" ] || kill "$game_pid" 2>/dev/null || true
  [ -z "$xvfb_pid" ] || kill "$xvfb_pid" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf -- "$work"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# Xvfb picks a free display itself, so tests can run side by side. Another server starting at
# the same moment can still take the display it chose, and then it exits: start it again.
start_xvfb() {
  rm -f -- "$work/display"
  # -noreset: by default the server resets when its last client leaves (the readiness check
  # below), and refuses connections while it does.
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$work/display" 2>"$work/xvfb.log" &
  xvfb_pid=$!
  for ((i = 0; i < wait_limit * 10; i++)); do
    if [ -s "$work/display" ]; then
      DISPLAY=:$(head -n1 "$work/display")
      export DISPLAY
      xdotool getdisplaygeometry >/dev/null 2>&1 && kill -0 "$xvfb_pid" 2>/dev/null && return 0
    fi
    kill -0 "$xvfb_pid" 2>/dev/null || break
    sleep 0.1
  done
  kill "$xvfb_pid" 2>/dev/null || true
  wait "$xvfb_pid" 2>/dev/null || true
  xvfb_pid=
  return 1
}
start_display() {
  local attempt
  for attempt in 1 2 3 4 5; do
    start_xvfb && return 0
  done
  fail "Xvfb did not start: $(cat "$work/xvfb.log")"
}

visible_titles() {
  local id
  for id in $(xdotool search --onlyvisible --name . 2>/dev/null); do
    xdotool getwindowname "$id" 2>/dev/null || true
  done
}

# Fails at once when the game ended or shows an error.
check_game() {
  kill -0 "$game_pid" 2>/dev/null || fail "the game ended: $(cat "$work/game.log")"
  [[ $(visible_titles) != *"$error_title"* ]] || fail "the game shows an error"
}

# Prints the id of the visible window with exactly this title, once there is one.
wait_window() {
  local id
  for ((i = 0; i < wait_limit * 5; i++)); do
    for id in $(xdotool search --onlyvisible --name . 2>/dev/null); do
      if [ "$(xdotool getwindowname "$id" 2>/dev/null)" = "$1" ]; then
        echo "$id"
        return 0
      fi
    done
    check_game
    sleep 0.2
  done
  fail "no window titled '$1'; windows: $(visible_titles | tr '\n' '|')"
}

# Waits until the main window is the only one left: the start menu closed on a login.
wait_logged_in() {
  local titles
  for ((i = 0; i < wait_limit * 5; i++)); do
    titles=$(visible_titles)
    # shellcheck disable=SC2053 # a pattern: the title has spaces of its own between the two parts
    [[ $titles != *$'\n'* && $titles == $main_pattern ]] && return 0
    check_game
    sleep 0.2
  done
  fail "the start menu did not close on a login; windows: $(tr '\n' '|' <<<"$titles")"
}

# Types a name ($1) and a password ($2) into the start menu and starts.
log_in() {
  local menu
  menu=$(wait_window "$start_title")
  xdotool windowfocus --sync "$menu"
  xdotool type --delay 30 "$1"
  xdotool key Tab
  xdotool type --delay 30 "$2"
  xdotool key Return
}

