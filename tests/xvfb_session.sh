# Shared steps of the tests that run the real game on an X server (Xvfb) and work it with
# xdotool, on one of three desktops, chosen by $desktop before sourcing:
#   bare     the X server alone, nothing manages the windows (the default)
#   openbox  a real X11 window manager
#   weston   a Wayland compositor that draws into a window of the X server: the game is its
#            Wayland client, and keys and clicks on that window reach the game through it
# Sourcing it makes a scratch directory ($work) that goes at exit, with the game ($game_pid,
# set by run_game or the caller), the desktop and the X server; start_display starts the
# server and the desktop.
# Window titles are read back as UTF-8 text, which needs a UTF-8 locale whatever the caller has.
export LANG=C.UTF-8 LC_ALL=C.UTF-8
unset QT_QPA_PLATFORM WAYLAND_DISPLAY
desktop=${desktop:-bare}

start_title="まべるた　スタート　メニュー　"
question_title="確認"
error_title="エラ－"
main_pattern="まべるた*Version 1.000"
wait_limit=60 # seconds

work=$(mktemp -d)
game_pid='' xvfb_pid='' desktop_pid=''
game_env=()
cleanup() {
  local pid
  for pid in "$game_pid" "$desktop_pid" "$xvfb_pid"; do
    [ -z "$pid" ] || kill "$pid" 2>/dev/null || true
  done
  wait 2>/dev/null || true
  rm -rf -- "$work"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# What the game printed, without the Wayland protocol trace that it writes under weston.
game_messages() {
  grep -av '^\[ *[0-9.]*\] ' "$work/game.log" || true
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

# Waits until a command succeeds while the desktop runs; fails with the desktop's log after
# the wait limit: wait_desktop WHAT COMMAND...
wait_desktop() {
  local what=$1
  shift
  local deadline=$((SECONDS + wait_limit))
  while ((SECONDS < deadline)); do
    "$@" && return 0
    kill -0 "$desktop_pid" 2>/dev/null || break
    sleep 0.1
  done
  fail "$desktop did not start ($what): $(cat "$work/desktop.log")"
}

openbox_ready() {
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'
}

start_openbox() {
  openbox --sm-disable >"$work/desktop.log" 2>&1 &
  desktop_pid=$!
  wait_desktop "no window manager on the display" openbox_ready
}

weston_ready() {
  [ -S "$XDG_RUNTIME_DIR/$weston_socket" ] || return 1
  weston_window=$(xdotool search --onlyvisible --class '^Weston Compositor$' 2>/dev/null | head -n1)
  [ -n "$weston_window" ] || return 1
  # Its shell has drawn the background and the panel at the top.
  local pixel
  for pixel in 320x240 320x16; do
    [[ $(import -window root -crop "1x1+${pixel/x/+}" txt:- 2>/dev/null) != *"#000000"* ]] ||
      return 1
  done
}

# Weston's output, a window at the top left of the X screen: small enough that the main window
# and the start menu always overlap wherever it places them.
weston_size=640x480
start_weston() {
  [ -n "${XDG_RUNTIME_DIR:-}" ] || fail "weston needs XDG_RUNTIME_DIR"
  weston_socket=mabeluta-$$
  # Without its on-screen keyboard, which pops up over the windows whenever a text box has the
  # keyboard focus.
  printf '[input-method]\npath=\n' >"$work/weston.ini"
  weston --config="$work/weston.ini" --backend=x11-backend.so --use-pixman \
    --socket="$weston_socket" --width="${weston_size%x*}" --height="${weston_size#*x}" \
    --idle-time=0 >"$work/desktop.log" 2>&1 &
  desktop_pid=$!
  wait_desktop "no output window" weston_ready
  # Keys typed on the X display go to weston's window.
  xdotool windowfocus --sync "$weston_window"
  # The protocol trace tells which windows the game shows, their titles and their owners.
  game_env=(WAYLAND_DISPLAY="$weston_socket" QT_QPA_PLATFORM=wayland WAYLAND_DEBUG=client)
}

start_display() {
  local attempt started=''
  for attempt in 1 2 3 4 5; do
    start_xvfb && started=1 && break
  done
  [ -n "$started" ] || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
  case $desktop in
    bare) ;;
    openbox) start_openbox ;;
    weston) start_weston ;;
    *) fail "no such desktop: $desktop" ;;
  esac
}

# Starts the game in a directory, on the desktop: run_game DIR PROGRAM [ARGUMENTS...]
run_game() {
  local dir=$1
  shift
  (cd "$dir" && exec env "${game_env[@]}" "$@" >"$work/game.log" 2>&1) &
  game_pid=$!
}

# The game's Wayland windows, read from its protocol trace: a line for each window it shows,
# with its xdg_toplevel, 1 when it has the keyboard (else 0), its parent's xdg_toplevel (or -)
# and its title, separated by tabs.
wayland_windows() {
  awk '
    {
      line = $0
      if (sub(/^\[ *[0-9.]+\] +/, "", line) == 0) next
      sub(/^-> /, "", line)
      open = index(line, "(")
      head = substr(line, 1, open - 1)
      args = substr(line, open + 1)
      sub(/\)$/, "", args)
      dot = index(head, ".")
      object = substr(head, 1, dot - 1)
      call = substr(head, dot + 1)
      split(args, arg, ", ")
      sub(/^new id /, "", arg[1])
    }
    call == "get_xdg_surface" { surface_of[arg[1]] = arg[2] }
    call == "get_toplevel" {
      order[++count] = arg[1]
      shown[arg[1]] = 1
      surface[arg[1]] = surface_of[object]
      parent[arg[1]] = "-"
      title[arg[1]] = ""
    }
    object ~ /^xdg_toplevel@/ && call == "set_title" {
      title[object] = substr(args, 2, length(args) - 2)
    }
    object ~ /^xdg_toplevel@/ && call == "set_parent" {
      parent[object] = args == "nil" ? "-" : args
    }
    object ~ /^xdg_toplevel@/ && call == "destroy" { delete shown[object] }
    object ~ /^wl_keyboard@/ && call == "enter" { keyboard = arg[2] }
    object ~ /^wl_keyboard@/ && call == "leave" { keyboard = "" }
    END {
      for (i = 1; i <= count; ++i) {
        t = order[i]
        if (!(t in shown) || (t in printed)) continue
        printed[t] = 1
        printf "%s\t%d\t%s\t%s\n", t, surface[t] == keyboard, parent[t], title[t]
      }
    }' "$work/game.log"
}

visible_titles() {
  local id
  if [ "$desktop" = weston ]; then
    wayland_windows | cut -f4
    return
  fi
  for id in $(xdotool search --onlyvisible --name . 2>/dev/null); do
    xdotool getwindowname "$id" 2>/dev/null || true
  done
}

# Fails at once when the game ended or shows an error (unless waiting for one: check_game
# [TITLE_PATTERN]).
check_game() {
  kill -0 "$game_pid" 2>/dev/null || fail "the game ended: $(game_messages)"
  [ "${1:-}" = "$error_title" ] || [[ $(visible_titles) != *"$error_title"* ]] ||
    fail "the game shows an error"
}

# The id of a visible window whose title matches a pattern (an X window, or under weston an
# xdg_toplevel), and whether it has the keyboard; nothing when there is none.
find_window() {
  local id
  if [ "$desktop" = weston ]; then
    wayland_windows | while IFS=$'\t' read -r id focused _ title; do
      # shellcheck disable=SC2053 # a pattern
      [[ $title == $1 ]] && echo "$id $focused" && break
    done
    return 0
  fi
  local active=''
  [ "$desktop" = bare ] || active=$(xdotool getactivewindow 2>/dev/null || true)
  for id in $(xdotool search --onlyvisible --name . 2>/dev/null); do
    # shellcheck disable=SC2053 # a pattern
    if [[ $(xdotool getwindowname "$id" 2>/dev/null) == $1 ]]; then
      echo "$id $([ "$id" = "$active" ] && echo 1 || echo 0)"
      return 0
    fi
  done
}

# Prints the id of the visible window whose title matches a pattern, once there is one.
wait_window() {
  local found
  local deadline=$((SECONDS + wait_limit))
  while ((SECONDS < deadline)); do
    found=$(find_window "$1") || exit 1
    [ -z "$found" ] || {
      echo "${found% *}"
      return 0
    }
    check_game "$1"
    sleep 0.2
  done
  fail "no window titled '$1'; windows: $(visible_titles | tr '\n' '|')"
}

# Prints the id of the window whose title matches a pattern once it has the keyboard. A window
# manager or compositor must give it the keyboard itself; on the bare server, nothing would.
focus_window() {
  local found
  if [ "$desktop" = bare ]; then
    found=$(wait_window "$1") || exit 1
    xdotool windowfocus --sync "$found"
    echo "$found"
    return 0
  fi
  local deadline=$((SECONDS + wait_limit))
  while ((SECONDS < deadline)); do
    found=$(find_window "$1") || exit 1
    [ "${found#* }" != 1 ] || {
      echo "${found% *}"
      return 0
    }
    check_game "$1"
    sleep 0.2
  done
  local holder
  if [ "$desktop" = weston ]; then
    holder=$(wayland_windows | tr '\n' '|')
  else
    holder="active $(xdotool getactivewindow 2>&1), X focus on $(xdotool getwindowfocus -f 2>&1)"
  fi
  fail "the window titled '$1' never got the keyboard;" \
    "windows: $(visible_titles | tr '\n' '|'); $holder"
}

# Waits until the main window is the only one left: the start menu closed on a login.
wait_logged_in() {
  local titles
  local deadline=$((SECONDS + wait_limit))
  while ((SECONDS < deadline)); do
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
  focus_window "$start_title" >/dev/null
  xdotool type --delay 30 "$1"
  xdotool key Tab
  xdotool type --delay 30 "$2"
  xdotool key Return
}
