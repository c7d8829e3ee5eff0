#!/usr/bin/env bash
# The real game through a launcher under Xvfb, as a new user: the first run makes the private game
# directory, shows the start menu and creates a player; the second run refreshes an older pack,
# logs the same player in (no question: the file was found) and leaves the player file alone.
# Usage: xvfb_launcher_test.sh LAUNCHER INSTALLED_PACK
set -euo pipefail
launcher=$1 pack=$2
# Window titles are read back as UTF-8 text, which needs a UTF-8 locale whatever the caller has.
export LANG=C.UTF-8 LC_ALL=C.UTF-8
unset XDG_DATA_HOME QT_QPA_PLATFORM WAYLAND_DISPLAY

start_title="まべるた　スタート　メニュー　"
question_title="確認"
error_title="エラ－"
main_pattern="まべるた*Version 1.000"
name=alice password=dice6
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

export HOME=$work/home XDG_RUNTIME_DIR=$work/run
mkdir -m 0700 -- "$HOME" "$XDG_RUNTIME_DIR"
game_dir=$HOME/.local/share/mabeluta

# Xvfb picks a free display itself, so tests can run side by side. Another server starting at
# the same moment can still take the display it chose, and then it exits: start it again.
start_xvfb() {
  rm -f -- "$work/display"
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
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
for attempt in 1 2 3 4 5; do
  start_xvfb && break
  [ "$attempt" -lt 5 ] || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
done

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

start_game() {
  (cd / && exec "$launcher" >"$work/game.log" 2>&1) &
  game_pid=$!
}

stop_game() {
  kill "$game_pid"
  wait "$game_pid" 2>/dev/null || true
  game_pid=
}

# Types the name and the password into the start menu and starts.
log_in() {
  local menu
  menu=$(wait_window "$start_title")
  xdotool windowfocus --sync "$menu"
  xdotool type --delay 30 "$name"
  xdotool key Tab
  xdotool type --delay 30 "$password"
  xdotool key Return
}

# First run: a new player.
start_game
log_in
question=$(wait_window "$question_title")
xdotool windowfocus --sync "$question"
xdotool key Return
wait_logged_in
[ -f "$game_dir/$name.MBP" ] || fail "no player file: $(ls -la "$game_dir")"
[ "$(stat -c %a -- "$game_dir")" = 700 ] || fail "the game directory has mode $(stat -c %a -- "$game_dir")"
cmp -s -- "$pack" "$game_dir/Mabeluta.MBD" || fail "the pack in the game directory is not the installed one"
stop_game

# Second run, after an older pack was left in the game directory: the game only starts if the
# launcher refreshed it.
printf 'not a pack' >"$game_dir/Mabeluta.MBD"
touch -d 2001-02-03 -- "$game_dir/Mabeluta.MBD"
cp -p -- "$game_dir/$name.MBP" "$work/player"
start_game
log_in
wait_logged_in
cmp -s -- "$pack" "$game_dir/Mabeluta.MBD" || fail "the older pack was not refreshed"
cmp -s -- "$work/player" "$game_dir/$name.MBP" || fail "the player file changed"
stop_game

echo "the game ran twice through $launcher in $game_dir"
