#!/usr/bin/env bash
# The launcher with a stand-in for the game, in a copy of the installed tree moved elsewhere and
# started through a symbolic link: where the game directory goes, that it is private whatever
# the umask, what happens to the pack and the player files already there, and that the game
# starts in the game directory with the launcher's arguments.
# Usage: launcher_test.sh INSTALLED_ROOT BINDIR PROGRAM PACK (the last three relative to the root)
set -euo pipefail
installed=$1 bindir=$2 program_rel=$3 pack_rel=$4
failures=0
fail() {
  echo "FAIL: $case_name: $*" >&2
  failures=$((failures + 1))
}

work=$(mktemp -d)
trap 'chmod -R u+rwx -- "$work"; rm -rf -- "$work"' EXIT
tree="$work/moved tree"
cp -a -- "$installed" "$tree"
pack=$tree/$pack_rel
# The stand-in writes where it ran, its umask and its arguments, one a line.
cat >"$tree/$program_rel" <<'EOF'
#!/bin/sh
{ pwd; umask; printf '%s\n' "$@"; } >"$GAME_RECORD"
EOF

fresh_home() {
  rm -rf -- "${work:?}/home" "$work/xdg data"
  mkdir -p -- "$work/home/bin"
  ln -s -- "$tree/$bindir/mabeluta" "$work/home/bin/mabeluta"
}

# Runs the launcher through the link in HOME with two arguments: launch XDG_DATA_HOME|unset UMASK
launch() {
  rm -f -- "$work/record"
  local env=(env -u XDG_DATA_HOME HOME="$work/home" GAME_RECORD="$work/record")
  [ "$1" = unset ] || env+=(XDG_DATA_HOME="$1")
  (cd / && umask "$2" && exec "${env[@]}" "$work/home/bin/mabeluta" "two words" x)
}

# Checks what a run left: check_run GAME_DIR
check_run() {
  local dir=$1
  [ -d "$dir" ] || {
    fail "no game directory $dir"
    return
  }
  [ "$(stat -c %a -- "$dir")" = 700 ] || fail "game directory has mode $(stat -c %a -- "$dir")"
  printf '%s\n' "$dir" 0077 "two words" x | cmp -s - "$work/record" ||
    fail "the game did not start in $dir with umask 0077 and both arguments: $(cat "$work/record" 2>&1)"
  [ -z "$(find "$dir" -name '.Mabeluta.MBD.*')" ] || fail "a temporary copy was left behind"
}

# name | XDG_DATA_HOME (unset, or a value; @ is the work directory) | umask | game directory
layouts=(
  "default|unset|022|@/home/.local/share/mabeluta"
  "empty XDG_DATA_HOME|  |022|@/home/.local/share/mabeluta"
  "relative XDG_DATA_HOME is ignored|rel/data|022|@/home/.local/share/mabeluta"
  "XDG_DATA_HOME with a space|@/xdg data|022|@/xdg data/mabeluta"
  "umask 000|unset|000|@/home/.local/share/mabeluta"
  "umask 777|unset|777|@/home/.local/share/mabeluta"
)
for row in "${layouts[@]}"; do
  IFS='|' read -r case_name xdg mask dir <<<"$row"
  [ "$xdg" = "  " ] && xdg=
  fresh_home
  launch "${xdg//@/$work}" "$mask" || fail "the launcher failed"
  dir=${dir//@/$work}
  check_run "$dir"
  cmp -s -- "$pack" "$dir/Mabeluta.MBD" || fail "the pack was not copied"
  [ "$(stat -c %a -- "$dir/Mabeluta.MBD")" = 600 ] || fail "pack copy has mode $(stat -c %a -- "$dir/Mabeluta.MBD")"
  if [ "$dir/Mabeluta.MBD" -nt "$pack" ] || [ "$pack" -nt "$dir/Mabeluta.MBD" ]; then
    fail "the pack copy does not have the installed pack's time"
  fi
done

# A game directory from an earlier run: name | pack there (content@time) | pack after the run
# (installed or player's). The player file and its time must come through untouched every time.
earlier=(
  "older pack is refreshed|old pack@2001-02-03|installed"
  "newer pack is kept|my own pack@tomorrow|player's"
)
for row in "${earlier[@]}"; do
  IFS='|' read -r case_name there after <<<"$row"
  game=$work/home/.local/share/mabeluta
  fresh_home
  launch unset 022
  printf '%s' "${there%@*}" >"$game/Mabeluta.MBD"
  touch -d "${there#*@}" -- "$game/Mabeluta.MBD"
  head -c 600 /dev/urandom >"$game/alice.MBP"
  touch -d 2002-03-04 -- "$game/alice.MBP"
  cp -p -- "$game/alice.MBP" "$work/alice.MBP"
  cp -p -- "$game/Mabeluta.MBD" "$work/mine"
  launch unset 022 || fail "the launcher failed"
  check_run "$game"
  if [ "$after" = installed ]; then want=$pack; else want=$work/mine; fi
  cmp -s -- "$want" "$game/Mabeluta.MBD" || fail "the pack there is not the $after pack"
  if ! cmp -s -- "$work/alice.MBP" "$game/alice.MBP" ||
    [ "$(stat -c %Y -- "$work/alice.MBP")" != "$(stat -c %Y -- "$game/alice.MBP")" ]; then
    fail "the player file was touched"
  fi
done

case_name="an old directory where the pack goes"
fresh_home
mkdir -p -- "$work/home/.local/share/mabeluta/Mabeluta.MBD"
touch -d 2001-02-03 -- "$work/home/.local/share/mabeluta/Mabeluta.MBD"
launch unset 022 2>/dev/null && fail "the launcher went on"
[ ! -e "$work/record" ] || fail "the game was started"
[ -z "$(find "$work/home" -name '.Mabeluta.MBD.*')" ] || fail "a temporary copy was left behind"

[ "$failures" -eq 0 ] || exit 1
echo "launcher: every case passed"
