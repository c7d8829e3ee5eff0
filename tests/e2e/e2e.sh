#!/usr/bin/env bash
# The real program on an X server (Xvfb), worked with the keyboard alone: a new player logs in,
# plays with both hands of layout A until the game is over, and quits. Screenshots of the
# window are checked against the pack's pictures.
# Usage: e2e.sh PROGRAM PACK SHOT_CHECK [KEEP_DIR]   (KEEP_DIR receives the screenshots)
set -euo pipefail
program=$1 pack=$2 shot_check=$3 keep=${4:-}
. "$(dirname "$0")/../xvfb_session.sh"

export HOME=$work/home XDG_RUNTIME_DIR=$work/run
mkdir -m 0700 -- "$HOME" "$XDG_RUNTIME_DIR" "$work/game"
cp -- "$pack" "$work/game/Mabeluta.MBD"
start_display

(cd "$work/game" && exec "$program" >"$work/game.log" 2>&1) &
game_pid=$!

log_in taro dice
xdotool windowfocus --sync "$(wait_window "$question_title")"
xdotool key Return
wait_logged_in
main=$(xdotool search --onlyvisible --name 'Version 1\.000' | head -n1)
eval "$(xdotool getwindowgeometry --shell "$main")"
[ "$WIDTH x $HEIGHT" = "467 x 383" ] || fail "the main window is $WIDTH x $HEIGHT"
xdotool windowfocus --sync "$main"

shot() {
  import -window root "$work/$1.png"
  [ -z "$keep" ] || convert "$work/$1.png" -crop "467x383+$X+$Y" +repage "$keep/e2e-$1.png"
  QT_QPA_PLATFORM=offscreen "$shot_check" "$work/$1.png" "$pack" "$X" "$Y" "$2" || fail "screenshot $1"
}
shot before-game 0

# The start button holds the focus: the space bar presses it.
xdotool key space
sleep 0.3
# Slide, roll and turn the first die, then drop it; later dice drop where they enter.
xdotool key --delay 60 1 1 a w s d x 3 2
sleep 0.5
shot in-play 1

player=$work/game/taro.MBP
saved=$(stat -c %i -- "$player")
for ((drop = 0; drop < 120; drop++)); do
  # A save at game over replaces the player file: a new inode.
  [ "$(stat -c %i -- "$player")" = "$saved" ] || break
  check_game
  xdotool key 2
  sleep 0.2
done
[ "$(stat -c %i -- "$player")" != "$saved" ] || fail "no game over after $drop drops"
sleep 0.3
shot game-over 2

# No timer moves the focus any more: Tab to the quit button and press it.
xdotool key Tab space
for ((i = 0; i < 50; i++)); do
  kill -0 "$game_pid" 2>/dev/null || break
  sleep 0.1
done
status=0
wait "$game_pid" || status=$?
game_pid=
[ "$status" = 0 ] || fail "the game ended with status $status: $(cat "$work/game.log")"
echo "played to game over in $drop drops and quit"
