#!/usr/bin/env bash
# Tries the Debian package on a fresh Debian 12: makes a bookworm chroot with debootstrap (unless
# CHROOT already holds one), installs the package there with apt-get, shows the group and the
# shared game directory its postinst made, checks that the program and Qt's X platform plugin
# find every library; then two new users, one added to the group and one not, each start the
# installed launcher under Xvfb and log in as a new player with xdotool: the first one's player
# file is in the shared directory, the second one's in ~/.local/share/mabeluta. Last, removing and
# purging the package leave the shared directory's player files. Every command is printed before
# what it prints. Needs root.
# Usage: packaging/check-deb-in-bookworm.sh path/to/mabeluta_*.deb CHROOT
set -euo pipefail
deb=$(readlink -f -- "$1")
root=$2
show() { # prints a command as one would type it
  local word
  printf '\n$'
  for word; do
    if [[ $word =~ [^A-Za-z0-9_./=:,+-] ]]; then printf " '%s'" "${word//\'/\'\\\'\'}"; else printf ' %s' "$word"; fi
  done
  echo
}
run() {
  show "$@"
  "$@"
}
in_root() {
  show chroot "$root" "$@"
  chroot "$root" "$@"
}

if [ ! -e "$root/etc/debian_version" ]; then
  command -v debootstrap >/dev/null || run apt-get install -y --no-install-recommends debootstrap
  run debootstrap --variant=minbase bookworm "$root"
fi
run cat "$root/etc/debian_version" "$root/etc/apt/sources.list"
run mount -t proc proc "$root/proc"
trap 'umount "$root/proc"' EXIT
cp /etc/resolv.conf "$root/etc/resolv.conf"
run cp -- "$deb" "$root/tmp/"
name=$(basename -- "$deb")

in_root apt-get update
# Without recommends: what the package depends on must be enough.
in_root env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "./tmp/$name"
in_root dpkg -s mabeluta
in_root dpkg -L mabeluta
in_root cat /usr/share/applications/io.github.mabeluta.Mabeluta.desktop
in_root getent group mabeluta
in_root ls -ld /var/games /var/games/mabeluta
in_root sh -c 'ldd /usr/libexec/mabeluta/mabeluta /usr/lib/*/qt6/plugins/platforms/libqxcb.so | grep -c "not found" || echo "every library found"'
# Xvfb and xdotool stand in for the desktop; they come after the check above.
in_root env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends xvfb xauth xdotool
in_root sh -c 'id player >/dev/null 2>&1 || useradd -m -s /bin/bash player'
in_root sh -c 'id loner >/dev/null 2>&1 || useradd -m -s /bin/bash loner'
# The administrator lets player play in the shared directory; loner is left alone.
in_root adduser player mabeluta

# A user's session: Xvfb, the launcher, the login of a new player typed as a person would, then
# what the two game directories hold. Usage: sh /tmp/session.sh NAME PASSWORD
cat >"$root/tmp/session.sh" <<'EOF'
set -eu
export LANG=C.UTF-8
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>/tmp/display.$$ 2>/dev/null &
xvfb=$!
until [ -s /tmp/display.$$ ]; do sleep 0.1; done
export DISPLAY=:$(head -n 1 /tmp/display.$$)
window() { # waits for the visible window of that exact title and prints its id
  for i in $(seq 300); do
    for id in $(xdotool search --onlyvisible --name . 2>/dev/null); do
      [ "$(xdotool getwindowname "$id")" = "$1" ] && { echo "$id"; return; }
    done
    sleep 0.2
  done
  echo "no window '$1'" >&2
  return 1
}
echo "+ id; command -v mabeluta"
id
command -v mabeluta
echo "+ mabeluta &"
mabeluta &
game=$!
menu=$(window "まべるた　スタート　メニュー　")
echo "start menu: window $menu, title '$(xdotool getwindowname "$menu")'"
xdotool windowfocus --sync "$menu"
echo "+ xdotool type $1; key Tab; type $2; key Return"
xdotool type --delay 50 "$1"
xdotool key Tab
xdotool type --delay 50 "$2"
xdotool key Return
question=$(window "確認")
echo "question: window $question, title '$(xdotool getwindowname "$question")'"
xdotool windowfocus --sync "$question"
echo "+ xdotool key Return"
xdotool key Return
sleep 2
echo "+ xdotool search --onlyvisible --name . getwindowname %@"
xdotool search --onlyvisible --name . getwindowname %@
kill "$game" "$xvfb"
for dir in /var/games/mabeluta ~/.local/share/mabeluta; do
  echo "+ ls -la $dir"
  ls -la "$dir" || true
done
EOF
in_root runuser -l player -c 'env | grep -E "^(HOME|USER|LANG|XDG_DATA_HOME)=" || true; sh /tmp/session.sh hanako sai123'
in_root runuser -l loner -c 'sh /tmp/session.sh taro dice6'
in_root sh -c 'od -A d -t x1 /var/games/mabeluta/hanako.MBP | head -n 4'

# The player files are the players' own: neither removing nor purging the package takes them.
in_root env DEBIAN_FRONTEND=noninteractive apt-get remove -y mabeluta
in_root ls -la /var/games/mabeluta
in_root env DEBIAN_FRONTEND=noninteractive apt-get purge -y mabeluta
in_root ls -la /var/games/mabeluta
in_root getent group mabeluta
in_root sh -c 'dpkg -s mabeluta 2>&1 || true'
