#!/usr/bin/env bash
# The launcher with a stand-in for the game, in an installed tree moved elsewhere and started
# through a symbolic link: which game directory it picks (the shared one when it may write there,
# else the private one), that what is made there is private or only for the group whatever the
# umask, what happens to the pack and the player files already there, how private players come
# along into the shared directory, and that the game starts in the game directory with the
# launcher's arguments.
# Usage: launcher_test.sh BUILD_DIR PREFIX GAMESDIR PROGRAM PACK (the last three relative to the
#   prefix)
set -euo pipefail
build=$1 prefix=$2 games=$3 program_rel=$4 pack_rel=$5
failures=0
fail() {
  echo "FAIL: $case_name: $*" >&2
  failures=$((failures + 1))
}

work=$(mktemp -d)
trap 'chmod -R u+rwx -- "$work"; rm -rf -- "$work"' EXIT
shared=$work/shared\ games/mabeluta
DESTDIR=$work/stage cmake -DCMAKE_INSTALL_PREFIX="$prefix" -DMABELUTA_SHARED_DIR="$shared" \
  -P "$build/cmake_install.cmake" >/dev/null
tree="$work/moved tree"
mv -- "$work/stage$prefix" "$tree"
pack=$tree/$pack_rel
private=$work/home/.local/share/mabeluta
# The stand-in writes where it ran, its umask and its arguments, one a line.
cat >"$tree/$program_rel" <<'EOF'
#!/bin/sh
{ pwd; umask; printf '%s\n' "$@"; } >"$GAME_RECORD"
EOF

fresh_home() {
  rm -rf -- "${work:?}/home" "$work/xdg data" "$work/shared games"
  mkdir -p -- "$work/home/bin"
  ln -s -- "$tree/$games/mabeluta" "$work/home/bin/mabeluta"
}

# The shared directory as the package makes it.
make_shared() {
  mkdir -p -- "$shared"
  chmod 2770 -- "$shared"
}

# Runs the launcher through the link in HOME with two arguments: launch XDG_DATA_HOME|unset UMASK
launch() {
  rm -f -- "$work/record"
  local env=(env -u XDG_DATA_HOME HOME="$work/home" GAME_RECORD="$work/record")
  [ "$1" = unset ] || env+=(XDG_DATA_HOME="$1")
  (cd / && umask "$2" && exec "${env[@]}" "$work/home/bin/mabeluta" "two words" x)
}

# Checks what a run left: check_run GAME_DIR. In the shared directory the directory keeps the
# mode the package gave it and the game runs with umask 007; anywhere else they are private.
check_run() {
  local dir=$1 dir_mode=700 mask=0077
  [ "$dir" = "$shared" ] && dir_mode=2770 mask=0007
  [ -d "$dir" ] || {
    fail "no game directory $dir"
    return
  }
  [ "$(stat -c %a -- "$dir")" = "$dir_mode" ] || fail "game directory has mode $(stat -c %a -- "$dir")"
  printf '%s\n' "$dir" "$mask" "two words" x | cmp -s - "$work/record" ||
    fail "the game did not start in $dir with umask $mask and both arguments: $(cat "$work/record" 2>&1)"
  [ -z "$(find "$dir" -name '.*.*')" ] || fail "a temporary copy was left behind: $(ls -A "$dir")"
}

# Checks the copy of the installed pack in GAME_DIR: check_pack GAME_DIR. Made like the game's
# files there: for the group in the shared directory, else private.
check_pack() {
  local mode=600
  [ "$1" = "$shared" ] && mode=660
  cmp -s -- "$pack" "$1/Mabeluta.MBD" || fail "the pack was not copied"
  [ "$(stat -c %a -- "$1/Mabeluta.MBD")" = "$mode" ] ||
    fail "pack copy has mode $(stat -c %a -- "$1/Mabeluta.MBD")"
  if [ "$1/Mabeluta.MBD" -nt "$pack" ] || [ "$pack" -nt "$1/Mabeluta.MBD" ]; then
    fail "the pack copy does not have the installed pack's time"
  fi
}

# name | XDG_DATA_HOME (unset, or a value; @ is the work directory) | umask | what is at the
# shared directory's place (nothing, the directory, a file) | game directory
layouts=(
  "default|unset|022|nothing|$private"
  "empty XDG_DATA_HOME|  |022|nothing|$private"
  "relative XDG_DATA_HOME is ignored|rel/data|022|nothing|$private"
  "XDG_DATA_HOME with a space|@/xdg data|022|nothing|@/xdg data/mabeluta"
  "umask 000|unset|000|nothing|$private"
  "umask 777|unset|777|nothing|$private"
  "shared directory|unset|022|directory|$shared"
  "shared directory, umask 000|unset|000|directory|$shared"
  "shared directory, umask 777|unset|777|directory|$shared"
  "a file where the shared directory goes|unset|022|file|$private"
)
for row in "${layouts[@]}"; do
  IFS='|' read -r case_name xdg mask place dir <<<"$row"
  [ "$xdg" = "  " ] && xdg=
  fresh_home
  case $place in
  directory) make_shared ;;
  file) mkdir -p -- "${shared%/*}" && touch -- "$shared" ;;
  esac
  launch "${xdg//@/$work}" "$mask" || fail "the launcher failed"
  dir=${dir//@/$work}
  check_run "$dir"
  check_pack "$dir"
  [ "$dir" = "$private" ] || [ ! -e "$private" ] || fail "the private directory was made too"
done

# A game directory from an earlier run: name | game directory | pack there (content@time) | pack
# after the run (installed or player's). The player file and its time come through untouched.
earlier=(
  "older pack is refreshed|$private|old pack@2001-02-03|installed"
  "newer pack is kept|$private|my own pack@tomorrow|player's"
  "older shared pack is refreshed|$shared|old pack@2001-02-03|installed"
  "newer shared pack is kept|$shared|my own pack@tomorrow|player's"
)
for row in "${earlier[@]}"; do
  IFS='|' read -r case_name game there after <<<"$row"
  fresh_home
  [ "$game" = "$private" ] || make_shared
  launch unset 022
  printf '%s' "${there%@*}" >"$game/Mabeluta.MBD"
  touch -d "${there#*@}" -- "$game/Mabeluta.MBD"
  head -c 600 /dev/urandom >"$game/alice.MBP"
  touch -d 2002-03-04 -- "$game/alice.MBP"
  cp -p -- "$game/alice.MBP" "$work/alice.MBP"
  cp -p -- "$game/Mabeluta.MBD" "$work/mine"
  launch unset 022 || fail "the launcher failed"
  check_run "$game"
  if [ "$after" = installed ]; then
    check_pack "$game"
  else
    cmp -s -- "$work/mine" "$game/Mabeluta.MBD" || fail "the pack there is not the $after pack"
  fi
  if ! cmp -s -- "$work/alice.MBP" "$game/alice.MBP" ||
    [ "$(stat -c %Y -- "$work/alice.MBP")" != "$(stat -c %Y -- "$game/alice.MBP")" ]; then
    fail "the player file was touched"
  fi
done

case_name="an old directory where the pack goes"
fresh_home
mkdir -p -- "$private/Mabeluta.MBD"
touch -d 2001-02-03 -- "$private/Mabeluta.MBD"
launch unset 022 2>/dev/null && fail "the launcher went on"
[ ! -e "$work/record" ] || fail "the game was started"
[ -z "$(find "$work/home" -name '.Mabeluta.MBD.*')" ] || fail "a temporary copy was left behind"

# Player files made while playing alone, when the shared directory appears: entry in the private
# directory | what it is there (file, link to a player file, directory) | what the shared
# directory has of that name (nothing, a file, a link to nowhere) | what it has after the start
# (a copy, its own file, nothing, the same link).
migrations=(
  "alice.MBP|file|nothing|copy"
  "Bob.mbp|file|nothing|copy"
  "ken.MBP|file|file|own"
  "eve.MBP|file|link|link"
  "yui.MBP|link|nothing|nothing"
  "folder.MBP|directory|nothing|nothing"
  ".hidden.MBP|file|nothing|nothing"
  "notes.txt|file|nothing|nothing"
)
fresh_home
mkdir -p -- "$private" "$work/elsewhere"
make_shared
for row in "${migrations[@]}"; do
  IFS='|' read -r name private_kind shared_kind after <<<"$row"
  case $private_kind in
  file)
    printf 'private %s' "$name" >"$private/$name"
    chmod 600 -- "$private/$name"
    touch -d 2003-04-05 -- "$private/$name"
    ;;
  link)
    printf 'elsewhere %s' "$name" >"$work/elsewhere/$name"
    ln -s -- "$work/elsewhere/$name" "$private/$name"
    ;;
  directory) mkdir -- "$private/$name" ;;
  esac
  case $shared_kind in
  file) printf 'shared %s' "$name" >"$shared/$name" ;;
  link) ln -s -- "$work/nowhere/$name" "$shared/$name" ;;
  esac
done
cp -a -- "$private" "$work/private before"

check_migration() {
  local name private_kind shared_kind after path
  for row in "${migrations[@]}"; do
    IFS='|' read -r name private_kind shared_kind after <<<"$row"
    case_name="bringing $name ($private_kind) to a shared directory with $shared_kind there"
    path=$shared/$name
    case $after in
    copy)
      cmp -s -- "$private/$name" "$path" || fail "not copied: $(ls -la "$shared")"
      [ "$(stat -c %a -- "$path")" = 660 ] || fail "the copy has mode $(stat -c %a -- "$path")"
      [ "$(stat -c %Y -- "$path")" = "$(stat -c %Y -- "$private/$name")" ] ||
        fail "the copy does not have the private file's time"
      [ "$(stat -c %h -- "$path")" = 1 ] || fail "the copy is linked elsewhere too"
      ;;
    own) [ "$(cat -- "$path")" = "shared $name" ] || fail "the shared file was replaced" ;;
    link)
      [ "$(readlink -- "$path")" = "$work/nowhere/$name" ] || fail "the link was replaced"
      [ ! -e "$work/nowhere" ] || fail "the link was followed"
      ;;
    nothing) if [ -e "$path" ] || [ -L "$path" ]; then fail "it was brought along"; fi ;;
    esac
  done
  case_name="bringing private players along"
  diff -r --no-dereference -- "$work/private before" "$private" || fail "the private directory changed"
  [ -z "$(find "$shared" -name '.*.*')" ] || fail "a temporary copy was left behind: $(ls -A "$shared")"
}
launch unset 022 || fail "the launcher failed"
check_migration
# A game in the shared directory rewrites alice; the next start changes nothing there.
case_name="starting again after a game in the shared directory"
printf 'saved in the shared directory' >"$shared/alice.MBP"
listing() { (cd -- "$shared" && find . -printf '%p %y %s %T@ %m %l\n' | sort); }
before=$(listing)
launch unset 022 || fail "the launcher failed"
[ "$(listing)" = "$before" ] || fail "the shared directory changed: $(diff <(echo "$before") <(listing))"

[ "$failures" -eq 0 ] || exit 1
echo "launcher: every case passed"
