#!/usr/bin/env bash
# How the desktop program does on a real (virtual) X display, next to KDE's KBlocks and two
# yardsticks: a bare Qt window that loads nothing, and a Qt window with a label and a push button
# in the game's Japanese face (bench/text_window.cpp), the least a program showing Japanese text
# starts. Not a test: it prints a table and asserts nothing.
#
#   bash bench/ui_perf.sh [mabeluta] [kblocks] [bare] [text]      (all four when none is named)
#
# Every program runs UI_PERF_RUNS times (default 5) on one private Xvfb, in rounds of one run
# each; the table shows the median of the runs, and every run's figures are printed under it.
# Per run:
#   start      ms from the fork to the first MapNotify of a top-level window (bench/map_watch);
#              for まべるた also to the map of the start menu, which its main window opens
#   memory     VmHWM of the process 1.5 s after that window (the start menu) appeared
#   cpu        utime+stime (10 ms steps) over 10 s: まべるた logged in as a new player in a fresh directory
#              with a die falling at 1000 ms; KBlocks in a game started with Ctrl+N (idle if
#              the game does not start, and the table says so); the two yardsticks idle
# For まべるた only, one run each:
#   Timer1     gaps between Timer1 ticks while dropped dice fall at 10 ms, from a second
#              build with -DMABELUTA_TICK_TRACE=ON (one "tick <timer> <ns>" line per tick)
#   key        key press ('3', '1' in turn, sliding the falling die) to the first changed pixel
#              of the well, median of 20 presses (bench/key_probe)
#
# It installs what it needs beyond scripts/deps.sh (the X headers for the helpers; KBlocks when
# it is measured) the same way, builds into build-perf/ and build-perf-trace/ (UI_PERF_BUILD,
# UI_PERF_TRACE_BUILD) with -j2, and leaves nothing running (UI_PERF_KEEP=1 keeps its scratch
# directory, with the tick trace and every helper's output). Other work on the machine shows up
# in the figures: the load average before and after is printed with the table.
set -euo pipefail
MABELUTA_ROOT=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=scripts/deps.sh
. "$MABELUTA_ROOT/scripts/deps.sh"

runs=${UI_PERF_RUNS:-5}
build=${UI_PERF_BUILD:-$MABELUTA_ROOT/build-perf}
trace_build=${UI_PERF_TRACE_BUILD:-$MABELUTA_ROOT/build-perf-trace}
programs=("$@")
[ ${#programs[@]} -eq 0 ] && programs=(mabeluta kblocks bare text)
for p in "${programs[@]}"; do
  case $p in mabeluta | kblocks | bare | text) ;; *) echo "unknown program: $p" >&2; exit 2 ;; esac
done
wanted() { [[ " ${programs[*]} " == *" $1 "* ]]; }
kblocks_bin=/usr/games/kblocks
cpu_seconds=10

extra_packages=(libx11-dev libxtst-dev dbus-bin)
wanted kblocks && extra_packages+=(kblocks)
mabeluta_install_packages "${extra_packages[@]}"

echo "== build"
targets=(mabeluta_bare_window mabeluta_text_window mabeluta_map_watch mabeluta_key_probe)
wanted mabeluta && targets+=(mabeluta mabeluta_pack_file)
cmake -S "$MABELUTA_ROOT" -B "$build" -G Ninja -DMABELUTA_BENCH=ON >/dev/null
cmake --build "$build" -j2 --target "${targets[@]}"
if wanted mabeluta; then
  cmake -S "$MABELUTA_ROOT" -B "$trace_build" -G Ninja -DMABELUTA_TICK_TRACE=ON >/dev/null
  cmake --build "$trace_build" -j2 --target mabeluta
fi
map_watch=$build/bench/mabeluta_map_watch
key_probe=$build/bench/mabeluta_key_probe

work=$(mktemp -d /tmp/ui_perf.XXXXXX)
xvfb_pid=
watcher=
pid=
cleanup() {
  if [ -n "$pid" ]; then kill "$pid" 2>/dev/null || true; fi
  if [ -n "$watcher" ]; then wait "$watcher" 2>/dev/null || true; fi
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; fi
  if [ -n "${UI_PERF_KEEP:-}" ]; then echo "kept $work"; else rm -rf "$work"; fi
}
trap cleanup EXIT

# A display of our own: -displayfd picks a free number and writes it once the server is up;
# -noreset keeps it from restarting, and refusing connections, whenever its last client leaves.
Xvfb -displayfd 3 -noreset -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
[ -s "$work/display" ] || { cat "$work/xvfb.log" >&2; exit 1; }
DISPLAY=:$(head -n1 "$work/display")
export DISPLAY
export QT_QPA_PLATFORM=xcb
export XDG_RUNTIME_DIR=$work/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"
unset DBUS_SESSION_BUS_ADDRESS
# One home per program, kept over its runs: caches warm up once, as on a desktop.
for p in mabeluta kblocks bare text; do mkdir -p "$work/home-$p"; done

hz=$(getconf CLK_TCK)
load_before=$(cut -d' ' -f1-3 /proc/loadavg)

# Waits up to $2 seconds for a line matching $3 in file $1.
wait_line() {
  local tries=$(($2 * 20))
  while ((tries-- > 0)); do
    grep -q -- "$3" "$1" 2>/dev/null && return 0
    sleep 0.05
  done
  return 1
}

# Waits up to 20 s for a visible window whose title matches $1 and prints its id.
wait_window() {
  local id
  for _ in $(seq 400); do
    id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n1) || true
    [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 0.05
  done
  echo "no window titled $1" >&2
  return 1
}

# Waits up to 20 s until no visible window's title matches $1.
wait_window_gone() {
  for _ in $(seq 400); do
    xdotool search --onlyvisible --name "$1" >/dev/null 2>&1 || return 0
    sleep 0.05
  done
  echo "window titled $1 stays open" >&2
  return 1
}

# launch NAME[-RUN] DIR [WRAPPER...] : COMMAND...: starts COMMAND in DIR under map_watch (itself
# under WRAPPER) with NAME's home; what they print goes to NAME[-RUN].out and .err. Sets pid,
# map_ms (the first window) and, of the window that matters (まべるた's start menu; else the
# first), window and until_ms.
launch() {
  local name=$1 dir=$2 wrapper=() until=()
  shift 2
  while [ "$1" != : ]; do wrapper+=("$1"); shift; done
  shift
  [[ $name == mabeluta* ]] && until=(--until 'スタート')
  local home=$work/home-${name%%-*} out=$work/$name.out
  : >"$out"
  (cd "$dir" && HOME=$home XDG_CONFIG_HOME=$home/.config XDG_DATA_HOME=$home/.local/share \
    XDG_CACHE_HOME=$home/.cache exec "${wrapper[@]}" "$map_watch" --timeout 60 "${until[@]}" \
    "$@") >"$out" 2>"$work/$name.err" &
  watcher=$!
  if ! wait_line "$out" 70 "^mapped .*${until[1]:-}\|^timeout\|^exited"; then
    echo "$name: map_watch said nothing" >&2
    return 1
  fi
  pid=$(awk '$1 == "pid" {print $2}' "$out")
  if ! grep -q "^mapped .*${until[1]:-}" "$out"; then
    echo "$name: no window ($(tail -n1 "$out")); its stderr:" >&2
    tail -n 20 "$work/$name.err" >&2
    return 1
  fi
  map_ms=$(awk '$1 == "mapped" {print $2; exit}' "$out")
  read -r _ until_ms window _ < <(grep '^mapped' "$out" | tail -n1)
}

stop() {
  kill "$pid" 2>/dev/null || true
  wait "$watcher" 2>/dev/null || true
  pid=''
  watcher=
}

cpu_ms() {
  local stat
  stat=$(<"/proc/$1/stat")
  stat=${stat##*) }
  # shellcheck disable=SC2086
  set -- $stat
  # Fields 14 and 15 of the whole line, utime and stime in clock ticks.
  echo $(((${12} + ${13}) * 1000 / hz))
}

hwm_kb() { awk '$1 == "VmHWM:" {print $2}' "/proc/$1/status"; }

median() {
  printf '%s\n' "$@" | sort -g | awk '{v[NR] = $1}
    END {if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2}'
}

# A fresh working directory with the image pack, so every login makes a new player.
mabeluta_dir() {
  local dir
  dir=$(mktemp -d "$work/run.XXXXXX")
  cp "$1/Mabeluta.MBD" "$dir/"
  echo "$dir"
}

# From the start menu (window $window) to a running game: a new player "bench" logs in, the
# question is answered yes, and the start button starts a game. Sets main to the main window.
mabeluta_login_and_start() {
  xdotool windowfocus --sync "$window"
  xdotool type --delay 20 bench
  xdotool key Tab
  xdotool type --delay 20 pw
  xdotool key Return
  local question
  question=$(wait_window '確認')
  xdotool windowfocus --sync "$question"
  xdotool key Return
  wait_window_gone 'スタート'
  main=$(wait_window 'Version 1\.000$')
  xdotool windowfocus --sync "$main"
  # Space starts the game; seeing the well change proves it did.
  "$key_probe" latency "$main" 0 0 192 383 1 space >/dev/null ||
    { echo "mabeluta: the game did not start" >&2; return 1; }
}

declare -A start_ms menu_ms memory_kb cpu_used activity
activity[mabeluta]="die falling, 1000 ms"
activity[bare]=idle
activity[text]=idle
activity[kblocks]="game (Ctrl+N)"

# One run: start, memory at the first window, CPU over 10 s of play (or idleness).
measure() {
  local name=$1 dir
  case $name in
  mabeluta)
    dir=$(mabeluta_dir "$build")
    launch mabeluta "$dir" : "$build/app/mabeluta"
    ;;
  kblocks) launch kblocks "$work" dbus-run-session -- : "$kblocks_bin" ;;
  bare) launch bare "$work" : "$build/bench/mabeluta_bare_window" ;;
  text) launch text "$work" : "$build/bench/mabeluta_text_window" ;;
  esac
  sleep 1.5
  local memory
  memory=$(hwm_kb "$pid")
  case $name in
  mabeluta) mabeluta_login_and_start ;;
  kblocks)
    xdotool windowfocus --sync "$window"
    if ! "$key_probe" latency "$window" 0 0 0 0 1 Control_L+n >/dev/null; then
      activity[kblocks]="idle (Ctrl+N started no game)"
    fi
    ;;
  esac
  sleep 0.5
  local before after
  before=$(cpu_ms "$pid")
  sleep "$cpu_seconds"
  after=$(cpu_ms "$pid")
  stop
  start_ms[$name]+=" $map_ms"
  menu_ms[$name]+=" $until_ms"
  memory_kb[$name]+=" $memory"
  cpu_used[$name]+=" $((after - before))"
}

# Timer1's real gaps while dropped dice fall at 10 ms. Each die is slid to another column and
# dropped; a gap counts from the second tick after the drop key on (the first may still be
# one of the old interval's), until the gap that ends the drop (the next die's first fall).
timer1_gaps() {
  local dir moves column i
  dir=$(mabeluta_dir "$build")
  launch mabeluta-trace "$dir" : "$trace_build/app/mabeluta"
  mabeluta_login_and_start
  : >"$work/presses"
  for i in $(seq 0 9); do
    column=$(((i + 4) % 6)) moves=()
    while ((column < 3)); do moves+=(1); column=$((column + 1)); done
    while ((column > 3)); do moves+=(3); column=$((column - 1)); done
    [ ${#moves[@]} -gt 0 ] && "$key_probe" send "${moves[@]}" >/dev/null
    "$key_probe" send 2 >>"$work/presses"
    sleep 1.5
  done
  stop
  if ! grep -q '^tick Timer1 ' "$work/mabeluta-trace.err"; then
    echo "no tick lines: does the build know -DMABELUTA_TICK_TRACE=ON?"
    return
  fi
  { cat "$work/presses"; grep '^tick Timer1 ' "$work/mabeluta-trace.err"; } | sort -k3,3n | awk '
    BEGIN {ticks = -1}
    $1 == "press" {ticks = 0; next}
    {
      t = $3 / 1e6
      if (ticks >= 0) ticks++
      if (ticks >= 3) {
        gap = t - last
        if (gap > 500) ticks = -1
        else {
          n++; sum += gap; dev = gap - 10; abs_sum += dev < 0 ? -dev : dev
          if (n == 1 || (dev < 0 ? -dev : dev) > (worst < 0 ? -worst : worst)) worst = dev
        }
      }
      last = t
    }
    END {
      if (n == 0) {print "no 10 ms gaps found"; exit}
      printf "%d gaps: mean %.3f ms (mean |deviation| %.3f ms), worst deviation %+.3f ms\n",
        n, sum / n, abs_sum / n, worst
    }'
}

key_latency() {
  local dir
  dir=$(mabeluta_dir "$build")
  launch mabeluta-keys "$dir" : "$build/app/mabeluta"
  mabeluta_login_and_start
  sleep 0.5
  "$key_probe" latency "$main" 0 0 192 383 20 3 1 >"$work/latency" || true
  stop
  awk '$1 == "latency" {v[++n] = $3; if (n == 1 || $3 < lo) lo = $3; if ($3 > hi) hi = $3}
    $1 == "median" {printf "median %.2f ms of %d presses (min %.2f, max %.2f), %d missed\n",
      $2, $4, lo, hi, $6}' "$work/latency"
}

for name in "${programs[@]}"; do
  echo "== $name: a warm-up run"
  case $name in
  mabeluta) launch mabeluta "$(mabeluta_dir "$build")" : "$build/app/mabeluta" ;;
  kblocks) launch kblocks "$work" dbus-run-session -- : "$kblocks_bin" ;;
  bare) launch bare "$work" : "$build/bench/mabeluta_bare_window" ;;
  text) launch text "$work" : "$build/bench/mabeluta_text_window" ;;
  esac
  sleep 1
  stop
done
# Round by round, one run of every program each: a machine that gets slower or faster meanwhile
# moves all columns alike instead of one.
for round in $(seq "$runs"); do
  echo "== round $round of $runs"
  for name in "${programs[@]}"; do measure "$name"; done
done
if wanted mabeluta; then
  echo "== mabeluta: Timer1 gaps (tick-trace build), key latency"
  timer1_gaps >"$work/gaps.txt"
  key_latency >"$work/latency.txt"
fi
load_after=$(cut -d' ' -f1-3 /proc/loadavg)

declare -A label=([mabeluta]=mabeluta [kblocks]=KBlocks [bare]="bare Qt window"
  [text]="Qt window, Japanese text")
row() { printf '%-44s' "$1"; shift; printf ' %-22s' "$@"; echo; }
echo
echo "== results: median of $runs runs, Xvfb 1280x1024x24, $(nproc) cores"
echo "   load average before $load_before, after $load_after"
cells=()
for n in "${programs[@]}"; do cells+=("${label[$n]}"); done
row "" "${cells[@]}"
cells=()
# shellcheck disable=SC2086
for n in "${programs[@]}"; do cells+=("$(median ${start_ms[$n]})"); done
row "start to first window mapped (ms)" "${cells[@]}"
if wanted mabeluta; then
  cells=()
  # shellcheck disable=SC2086
  for n in "${programs[@]}"; do cells+=("$([ "$n" = mabeluta ] && median ${menu_ms[$n]} || echo -)"); done
  row "start to start menu mapped (ms)" "${cells[@]}"
fi
cells=()
for n in "${programs[@]}"; do
  # shellcheck disable=SC2086
  cells+=("$(awk -v k="$(median ${memory_kb[$n]})" 'BEGIN {printf "%.1f", k / 1024}')")
done
row "peak memory VmHWM, window up 1.5 s (MiB)" "${cells[@]}"
cells=()
# shellcheck disable=SC2086
for n in "${programs[@]}"; do cells+=("$(median ${cpu_used[$n]})"); done
row "CPU time in ${cpu_seconds} s (ms, 10 ms steps)" "${cells[@]}"
cells=()
for n in "${programs[@]}"; do cells+=("${activity[$n]}"); done
row "  while" "${cells[@]}"
if wanted mabeluta && wanted text; then
  # Also round by round: the two runs of a round met the same machine.
  read -ra menus <<<"${menu_ms[mabeluta]}"
  read -ra texts <<<"${start_ms[text]}"
  ratios=()
  for i in "${!menus[@]}"; do
    ratios+=("$(awk -v m="${menus[$i]}" -v t="${texts[$i]}" 'BEGIN {printf "%.3f", m / t}')")
  done
  # shellcheck disable=SC2086
  awk -v menu="$(median ${menu_ms[mabeluta]})" -v text="$(median ${start_ms[text]})" \
    -v paired="$(median "${ratios[@]}")" \
    -v game_kb="$(median ${memory_kb[mabeluta]})" -v text_kb="$(median ${memory_kb[text]})" \
    'BEGIN {printf "mabeluta against the text window: start menu %.2f x its first window " \
      "(median of the rounds: %.2f), VmHWM %+.1f MiB\n", menu / text, paired, \
      (game_kb - text_kb) / 1024}'
fi
if wanted mabeluta; then
  echo "mabeluta, Timer1 at 10 ms (tick trace): $(<"$work/gaps.txt")"
  echo "mabeluta, key press to changed well pixels: $(<"$work/latency.txt")"
fi
echo "every run:"
for n in "${programs[@]}"; do
  menu=
  [ "$n" = mabeluta ] && menu=" start menu ms${menu_ms[$n]};"
  echo "  ${label[$n]}: first window ms${start_ms[$n]};$menu VmHWM kB${memory_kb[$n]};" \
    "CPU ms${cpu_used[$n]}"
done
