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
name=alice password=dice6
wait_limit=60

work=$(mktemp -d)
game_pid= xvfb_pid=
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
mkdir -p -m 0700 -- "$HOME" "$XDG_RUNTIME_DIR"
game_dir=$HOME/.local/share/mabeluta

# Xvfb picks a free display itself, so tests can run side by side.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for ((i = 0; i < wait_limit * 10; i++)); do
  [ -s "$work/display" ] && break
  kill -0 "$xvfb_pid" 2>/dev/null || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
  sleep 0.1
done
export DISPLAY=:$(head -n1 "$work/display")

# Prints the id of the visible window whose title matches the shell pattern, once there is one.
wait_window() {
  local pattern=$1 id
  for ((i = 0; i < wait_limit * 5; i++)); do
    for id in $(xdotool search --onlyvisible --name . 2>/dev/null); do
      # shellcheck disable=SC2053 # the pattern is meant to match
      if [[ $(xdotool getwindowname "$id" 2>/dev/null) == $pattern ]]; then
        echo "$id"
        return 0
      fi
    done
    kill -0 "$game_pid" 2>/dev/null || fail "the game ended before a window titled '$pattern' showed"
    sleep 0.2
  done
  fail "no window titled '$pattern'; windows: $(xdotool search --onlyvisible --name . getwindowname %@ 2>&1 | tr '\n' '|')"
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

main_window() {
  wait_window "まべるた*Version 1.000" >/dev/null
}

# First run: a new player.
start_game
log_in
question=$(wait_window "$question_title")
xdotool windowfocus --sync "$question"
xdotool key Return
main_window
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
main_window
cmp -s -- "$pack" "$game_dir/Mabeluta.MBD" || fail "the older pack was not refreshed"
cmp -s -- "$work/player" "$game_dir/$name.MBP" || fail "the player file changed"
stop_game

echo "the game ran twice through $launcher in $game_dir"
