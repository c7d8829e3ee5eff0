#!/usr/bin/env bash
# The shared game directory with real accounts, through a staged install of the real game under
# Xvfb. The package's own postinst makes the group and the directory; two accounts in the group
# play there and each one's game and ranking see the other's players; a player one of them made
# alone comes along; whoever starts first, the pack there serves both; a third account, outside
# the group, plays privately and cannot look inside; two accounts saving one player at once leave
# it whole; and postrm, even on purge, leaves the player files. The accounts, the group and the
# directories it makes go again at the end, whatever happens. Needs root: skipped otherwise.
# Usage: shared_dir_test.sh BUILD_DIR GAMESDIR PACK SIM (GAMESDIR and PACK relative to the prefix
#   /usr; SIM is the scenario runner)
set -euo pipefail
build=$1 games=$2 pack_rel=$3 sim=$4
packaging=$(cd "$(dirname "$0")/.." && pwd)
if [ "$(id -u)" -ne 0 ]; then
  echo "SKIP: this test makes accounts and a group, which needs root"
  exit 77
fi
. "$(dirname "$0")/../../tests/xvfb_session.sh"

# Names no other run uses at the same time.
tag=mbt$$x$RANDOM
group=${tag}g
accounts=() made_group=
remove_made() {
  local account
  if [ -n "$game_pid" ]; then
    kill "$game_pid" 2>/dev/null || true
    wait "$game_pid" 2>/dev/null || true
    game_pid=
  fi
  for account in "${accounts[@]}"; do userdel "$account" || true; done
  [ -z "$made_group" ] || ! getent group "$made_group" >/dev/null || groupdel "$made_group" || true
}
trap 'remove_made; cleanup' EXIT
getent group "$group" >/dev/null && fail "the group $group is there already"

# Other accounts must reach the staged tree, the shared directory's parent and the runner.
chmod 755 -- "$work"
shared="$work/var games/mabeluta"
DESTDIR=$work/stage cmake -DCMAKE_INSTALL_PREFIX=/usr -DMABELUTA_SHARED_DIR="$shared" \
  -DMABELUTA_SHARED_GROUP="$group" -P "$build/cmake_install.cmake" >/dev/null
launcher=$work/stage/usr/$games/mabeluta
pack=$work/stage/usr/$pack_rel
cmake -DMAINTAINER_SCRIPTS_DIR="$work/debian" -DMABELUTA_SHARED_DIR="$shared" \
  -DMABELUTA_SHARED_GROUP="$group" -P "$packaging/maintainer-scripts.cmake"
mkdir -m 755 -- "$work/bin"
cp -- "$sim" "$work/bin/mabeluta-sim"

# Accounts a and b will join the group; c never does.
for letter in a b c; do
  account=$tag$letter
  useradd --no-create-home --home-dir "$work/home-$account" --shell /bin/sh --user-group -- "$account"
  accounts+=("$account")
  mkdir -m 700 -- "$work/home-$account" "$work/run-$account"
  chown -- "$account:" "$work/home-$account" "$work/run-$account"
done
a=${tag}a b=${tag}b c=${tag}c

# Sets as_user to the command that runs a command as that account, with the account's groups as
# a login would give them, in a fresh environment: as ACCOUNT; "${as_user[@]}" COMMAND...
as() {
  as_user=(setpriv --reuid="$(id -u "$1")" --regid="$(id -g "$1")" --init-groups --
    env -i HOME="$work/home-$1" USER="$1" LOGNAME="$1" PATH=/usr/bin:/bin LANG=C.UTF-8
    DISPLAY="$DISPLAY" XDG_RUNTIME_DIR="$work/run-$1")
}

# Xvfb started without an authorization file takes clients of every local account.
start_display

# The installed launcher as ACCOUNT: a player logs in, created first when NEW is "new".
# play ACCOUNT NAME PASSWORD [new]
play() {
  as "$1"
  (cd / && exec "${as_user[@]}" "$launcher" >"$work/game.log" 2>&1) &
  game_pid=$!
  log_in "$2" "$3"
  if [ "${4:-}" = new ]; then
    focus_window "$question_title" >/dev/null
    xdotool key Return
  fi
  wait_logged_in
  kill "$game_pid"
  wait "$game_pid" 2>/dev/null || true
  game_pid=
}

# The scenario runner as ACCOUNT in the shared directory, with the launcher's umask there; the
# scenario comes on standard input: sim ACCOUNT
sim() {
  as "$1"
  (cd -- "$shared" && umask 007 && exec "${as_user[@]}" "$work/bin/mabeluta-sim" -)
}

# What DIRECTORY holds, one line a file: name, owner, group, mode.
holds() { (cd -- "$1" && find . -mindepth 1 -printf '%P %u %g %m\n' | sort); }

# Before the shared directory exists, a plays alone.
play "$a" hanako ph new
private_a=$work/home-$a/.local/share/mabeluta
[ "$(holds "$private_a" | grep '^hanako\.MBP ')" = "hanako.MBP $a $a 600" ] ||
  fail "a's private player: $(holds "$private_a")"

# The package is installed: its postinst makes the group (a system group) and the directory.
made_group=$group
"$work/debian/postinst" configure
entry=$(getent group "$group") || fail "postinst made no group $group"
gid=$(cut -d: -f3 <<<"$entry")
[ "$gid" -lt 1000 ] || fail "the group $group has the id $gid, not a system group's"
[ "$(stat -c '%U %G %a' -- "$shared")" = "root $group 2770" ] ||
  fail "the shared directory is $(stat -c '%U %G %a' -- "$shared")"
# Configured again (an upgrade): a directory that is there is left as it is.
chmod 2750 -- "$shared"
"$work/debian/postinst" configure
[ "$(stat -c %a -- "$shared")" = 2750 ] || fail "postinst changed the mode of the directory there"
chmod 2770 -- "$shared"

# The administrator lets a and b play there, as the README says.
adduser --quiet "$a" "$group"
adduser --quiet "$b" "$group"

# a plays in the shared directory; the private player comes along, for the group.
play "$a" alice pa new
[ -z "$(find "$private_a" -name 'alice*')" ] || fail "a played in the private directory"
cmp -s -- "$private_a/hanako.MBP" "$shared/hanako.MBP" || fail "hanako was not brought along"
cmp -s -- "$pack" "$shared/Mabeluta.MBD" || fail "the pack was not copied"
for file in alice.MBP hanako.MBP Mabeluta.MBD; do
  grep -qxF -- "$file $a $group 660" < <(holds "$shared") ||
    fail "in the shared directory after a's game: $(holds "$shared" | tr '\n' '|')"
done

# b starts after an upgrade brought a newer pack: b replaces the copy a made.
touch -d tomorrow -- "$pack"
play "$b" bob pb new
cmp -s -- "$pack" "$shared/Mabeluta.MBD" || fail "b did not refresh the pack a copied"
for file in bob.MBP Mabeluta.MBD; do
  grep -qxF -- "$file $b $group 660" < <(holds "$shared") ||
    fail "in the shared directory after b's game: $(holds "$shared" | tr '\n' '|')"
done
# b's game finds a's players: they log in at once, with no question.
play "$b" alice pa
play "$b" hanako ph

# Both accounts see one ranking of every player.
for account in "$a" "$b"; do
  sim "$account" <<EOF || fail "the ranking $account sees"
login bob pb
expect grid
1 alice 0
2 bob 0
3 hanako 0
end
EOF
done

# c is not in the group: c plays alone and cannot look into the shared directory.
play "$c" carol pc new
[ "$(holds "$work/home-$c/.local/share/mabeluta" | grep '^carol\.MBP ')" = "carol.MBP $c $c 600" ] ||
  fail "c's player: $(holds "$work/home-$c/.local/share/mabeluta")"
[ "$(stat -c %a -- "$work/home-$c/.local/share/mabeluta")" = 700 ] || fail "c's directory is not private"
[ ! -e "$shared/carol.MBP" ] || fail "c played in the shared directory"
as "$c"
"${as_user[@]}" ls -- "$shared" >/dev/null 2>&1 && fail "c can list the shared directory"
"${as_user[@]}" cat -- "$shared/alice.MBP" >/dev/null 2>&1 && fail "c can read alice"

# a and b save the same player at once, over and over, while a reads it: every read finds a
# whole file, and so does the end.
sim "$a" <<<"writeplayer ken pk 1" >/dev/null
savers=()
for account in "$a" "$b"; do
  score=1111
  [ "$account" = "$b" ] && score=2222
  for ((i = 0; i < 150; i++)); do echo "writeplayer ken pk $score"; done | sim "$account" >/dev/null &
  savers+=($!)
done
for ((i = 0; i < 400; i++)); do echo "readplayer ken"; done | sim "$a" >"$work/reads"
wait "${savers[@]}"
torn=$(grep -cvxE 'player (1|1111|2222) pk' "$work/reads" || true)
[ "$torn" = 0 ] || fail "$torn of 400 reads while saving found no whole file: $(sort "$work/reads" | uniq -c)"
last=$(sim "$b" <<<"readplayer ken")
[[ $last =~ ^player\ (1111|2222)\ pk$ ]] || fail "after both saved, b reads $last"
[ -z "$(find "$shared" -mindepth 1 \( -perm /o=rwx -o ! -perm -g=rw -o ! -group "$group" \))" ] ||
  fail "not every file there is for the group alone: $(holds "$shared" | tr '\n' '|')"

# Removing the package, even purging it, leaves the players, their directory and the group.
before=$(holds "$shared")
"$work/debian/postrm" remove
"$work/debian/postrm" purge
[ "$(holds "$shared")" = "$before" ] || fail "postrm changed the shared directory"
getent group "$group" >/dev/null || fail "postrm took the group away"
# Only a directory nobody played in goes on purge.
cmake -DMAINTAINER_SCRIPTS_DIR="$work/debian-empty" -DMABELUTA_SHARED_DIR="$work/var games/empty" \
  -DMABELUTA_SHARED_GROUP="$group" -P "$packaging/maintainer-scripts.cmake"
"$work/debian-empty/postinst" configure
[ -d "$work/var games/empty" ] || fail "postinst made no directory"
"$work/debian-empty/postrm" purge
[ ! -e "$work/var games/empty" ] || fail "purging left the empty directory"

echo "a and b share one ranking in $shared; c plays alone"
