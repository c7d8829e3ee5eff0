#!/usr/bin/env bash
# The real game through a launcher under Xvfb, as a new user: the first run makes the private game
# directory, shows the start menu and creates a player; the second run refreshes an older pack,
# logs the same player in (no question: the file was found) and leaves the player file alone.
# Usage: xvfb_launcher_test.sh LAUNCHER INSTALLED_PACK
set -euo pipefail
launcher=$1 pack=$2
unset XDG_DATA_HOME
. "$(dirname "$0")/../../tests/xvfb_session.sh"

name=alice password=dice6

export HOME=$work/home XDG_RUNTIME_DIR=$work/run
mkdir -m 0700 -- "$HOME" "$XDG_RUNTIME_DIR"
game_dir=$HOME/.local/share/mabeluta
start_display

start_game() {
  (cd / && exec "$launcher" >"$work/game.log" 2>&1) &
  game_pid=$!
}

stop_game() {
  kill "$game_pid"
  wait "$game_pid" 2>/dev/null || true
  game_pid=
}

# First run: a new player.
start_game
log_in "$name" "$password"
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
log_in "$name" "$password"
wait_logged_in
cmp -s -- "$pack" "$game_dir/Mabeluta.MBD" || fail "the older pack was not refreshed"
cmp -s -- "$work/player" "$game_dir/$name.MBP" || fail "the player file changed"
stop_game

echo "the game ran twice through $launcher in $game_dir"
