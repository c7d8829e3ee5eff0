#!/usr/bin/env bash
# The real program on an X server (Xvfb), on one desktop (bare, openbox or weston: see
# xvfb_session.sh), worked with the keyboard alone: a new player logs in, plays with both hands
# of layout A until the game is over, pausing once on the way, and quits. Before that, a click
# on the main window while the start menu is open must leave the start menu on top. Screenshots
# of the main window are checked against the pack's pictures.
# Usage: e2e.sh DESKTOP PROGRAM PACK SHOT_CHECK ICON DESKTOP_ENTRY [KEEP_DIR]
#   ICON is the picture that the program's windows show (Image1); DESKTOP_ENTRY the source of
#   the menu entry, whose name and StartupWMClass the windows must carry; KEEP_DIR receives
#   the screenshots.
set -euo pipefail
desktop=$1 program=$2 pack=$3 shot_check=$4 icon=$5 entry=$6 keep=${7:-}
. "$(dirname "$0")/../xvfb_session.sh"

export HOME=$work/home XDG_RUNTIME_DIR=$work/run
mkdir -m 0700 -- "$HOME" "$XDG_RUNTIME_DIR" "$work/game"
cp -- "$pack" "$work/game/Mabeluta.MBD"

check() {
  QT_QPA_PLATFORM=offscreen "$shot_check" "$@"
}

# A screenshot of the whole screen, kept as it is (under weston, its output alone): snap NAME
snap() {
  import -window root "$work/$1.png"
  if [ -z "$keep" ]; then
    return 0
  elif [ "$desktop" = weston ]; then
    convert "$work/$1.png" -crop "$weston_size+0+0" +repage "$keep/e2e-$desktop-$1.png"
  else
    cp -- "$work/$1.png" "$keep/e2e-$desktop-$1.png"
  fi
}

# Prints the top left corner of the inside of each window on the screen, main window first:
# origins SCREENSHOT_NAME MAIN_ID [MENU_ID]
origins() {
  local id
  if [ "$desktop" = weston ]; then
    # Only weston knows where it put the windows: look for them in the screenshot.
    local found
    found=$(check find "$work/$1.png" "$pack" "$icon") || exit 1
    for id in main menu; do
      [ "$id" = main ] || [ $# -gt 2 ] || continue
      [ "$(grep -c "^$id " <<<"$found")" = 1 ] ||
        fail "no single $id window in screenshot $1: $found"
      sed -n "s/^$id //p" <<<"$found"
    done
    return 0
  fi
  for id in "${@:2}"; do
    # Where the window's inside is, whatever frame a window manager put around it.
    xwininfo -id "$id" |
      awk '/Absolute upper-left X:/ { x = $NF } /Absolute upper-left Y:/ { print x, $NF }'
  done
}

# A window keeps the size it was made with: fixed_size ID WIDTH HEIGHT
fixed_size() {
  if [ "$desktop" = weston ]; then
    if ! grep -aq "$1\.set_min_size($2, $3)" "$work/game.log" ||
      ! grep -aq "$1\.set_max_size($2, $3)" "$work/game.log"; then
      fail "window $1 is not fixed at $2 x $3"
    fi
    return 0
  fi
  eval "$(xdotool getwindowgeometry --shell "$1")"
  [ "$WIDTH x $HEIGHT" = "$2 x $3" ] || fail "window $1 is $WIDTH x $HEIGHT, not $2 x $3"
  local hints
  hints=$(xprop -id "$1" WM_NORMAL_HINTS)
  [[ $hints == *"minimum size: $2 by $3"* && $hints == *"maximum size: $2 by $3"* ]] ||
    fail "window $1 can change its size: $hints"
}

# The windows carry what the desktop needs to find the menu entry and its icon: on Wayland the
# app id, the entry's name; on X11 the entry's StartupWMClass and an icon of their own.
identity() {
  if [ "$desktop" = weston ]; then
    local app_id ids
    app_id=$(basename "$entry" .desktop.in)
    ids=$(grep -ao 'xdg_toplevel@[0-9]*\.set_app_id("[^"]*")' "$work/game.log" |
      sed 's/.*("//; s/")//' | sort -u)
    [ "$ids" = "$app_id" ] || fail "the windows' app ids are '$ids', not '$app_id'"
    return 0
  fi
  local class
  class=$(sed -n 's/^StartupWMClass=//p' "$entry")
  [[ $(xprop -id "$1" WM_CLASS) == *", \"$class\"" ]] || fail "WM_CLASS is not '$class'"
  # Every size of the icon, read from the property's numbers (xprop draws none above 128).
  local sizes
  sizes=$(xprop -len 1000000 -id "$1" -f _NET_WM_ICON 32c _NET_WM_ICON | sed 's/^[^=]*= *//' |
    tr ',' '\n' | awk '{v[NR] = $1} END {
      for (i = 1; i + 1 <= NR; i += 2 + v[i] * v[i + 1]) {
        printf "%s%dx%d", s, v[i], v[i + 1]
        s = " "
      }
    }')
  [ "$sizes" = "32x32 48x48 64x64 128x128 256x256" ] ||
    fail "window $1 has the icon sizes '$sizes'"
}

# While the start menu is open, a click on the main window where the menu does not cover it
# leaves the menu on top: the main window owns it.
click_beside_menu() {
  local main menu mx my nx ny x y px='' py=''
  menu=$(focus_window "$start_title") || exit 1
  main=$(wait_window "$main_pattern") || exit 1
  fixed_size "$menu" 385 160
  identity "$menu"
  # The pointer waits where no window can be (over weston's panel), so it shows in none.
  xdotool mousemove 320 8
  sleep 0.5
  snap menu-before-click
  { read -r mx my && read -r nx ny; } <<<"$(origins menu-before-click "$main" "$menu")"
  # A point of the main window's well clear of the start menu and its frame.
  for ((y = my + 16; y < my + 383 && ${#px} == 0; y += 32)); do
    for x in $((mx + 16)) $((mx + 96)) $((mx + 176)); do
      if ((x < nx - 8 || x >= nx + 393 || y < ny - 40 || y >= ny + 168)); then
        px=$x py=$y
        break
      fi
    done
  done
  [ -n "$px" ] || fail "the start menu covers the whole well"
  xdotool mousemove "$px" "$py" click 1 mousemove 320 8
  sleep 1
  snap menu-after-click
  check menu-same "$work/menu-before-click.png" "$work/menu-after-click.png" "$nx" "$ny" ||
    fail "the start menu is not on top after a click on the main window at $px,$py"
  case $desktop in
    weston)
      [ "$(wayland_windows | awk -F '\t' -v id="$menu" '$1 == id { print $3 }')" = "$main" ] ||
        fail "the start menu's parent is not the main window"
      ;;
    *)
      [[ $(xprop -id "$menu" WM_TRANSIENT_FOR) == *"# $(printf '0x%x' "$main")" ]] ||
        fail "the start menu is not transient for the main window"
      ;;
  esac
  if [ "$desktop" = openbox ]; then
    local stacking
    stacking=$(xprop -root _NET_CLIENT_LIST_STACKING)
    [ "${stacking##* }" = "$(printf '0x%x' "$menu")" ] ||
      fail "the start menu is not on top: $stacking"
  fi
}

start_display
run_game "$work/game" "$program"
click_beside_menu

log_in taro dice
focus_window "$question_title" >/dev/null
xdotool key Return
wait_logged_in
main=$(focus_window "$main_pattern") || exit 1
fixed_size "$main" 467 383
identity "$main"

snap before-game
read -r X Y <<<"$(origins before-game "$main")"
shot() {
  [ "$1" = before-game ] || snap "$1"
  [ -z "$keep" ] || convert "$work/$1.png" -crop "467x383+$X+$Y" +repage "$keep/e2e-$desktop-$1.png"
  if [ "$2" = paused ]; then
    check paused "$work/$1.png" "$pack" "$X" "$Y" || fail "screenshot $1"
  else
    check well "$work/$1.png" "$pack" "$X" "$Y" "$2" || fail "screenshot $1"
  fi
}
shot before-game 0

# The start button holds the focus: the space bar presses it.
xdotool key space
sleep 0.3
# Slide, roll and turn the first die, then drop it; later dice drop where they enter.
xdotool key --delay 60 1 1 a w s d x 3 2
sleep 0.5
shot in-play 1

# P pauses: the well shows its background under the pause text, the previews blank faces.
# P again and the game goes on, to its end below.
xdotool key p
sleep 0.5
shot paused paused
xdotool key p
sleep 0.3
shot resumed 1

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
[ "$status" = 0 ] || fail "the game ended with status $status: $(game_messages)"
echo "$desktop: played to game over in $drop drops and quit"
