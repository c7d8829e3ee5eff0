#!/usr/bin/env bash
# Checks a Debian package of the game: its control fields (the libraries found by dpkg-shlibdeps,
# what is loaded at run time, the recommended Wayland plugin), exactly which files it installs
# and with which modes, its maintainer scripts and their modes, that the launcher, the scripts and
# the manual page all name the same shared game directory and group, and that lintian reports no
# error and no warning. Run by scripts/package.sh and by the packaging tests.
# Usage: packaging/check-deb.sh path/to/mabeluta_*.deb SHARED_DIR SHARED_GROUP
set -euo pipefail
deb=$1 shared_dir=$2 shared_group=$3
id=io.github.mabeluta.Mabeluta
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}
work=$(mktemp -d)
trap 'rm -rf -- "$work"' EXIT

field() { dpkg-deb --field "$deb" "$1"; }
# Whether a list of packages (a Depends or Recommends field) names this one: lists NAME FIELD
lists() { [[ ", $2," == *", $1"[\ ,]* ]]; }

[ "$(field Package)" = mabeluta ] || fail "the package is called $(field Package)"
[ "$(field Section)" = games ] || fail "the package is in the section $(field Section)"
# cpack quietly leaves out the linked libraries when dpkg-shlibdeps is missing.
depends=$(field Depends)
for needed in libqt6widgets6 libqt6gui6 libqt6core6 libstdc++6 qt6-qpa-plugins \
  qt6-translations-l10n fonts-ipafont-gothic adduser; do
  lists "$needed" "$depends" || fail "the package does not depend on $needed: $depends"
done
lists qt6-wayland "$(field Recommends)" ||
  fail "the package does not recommend qt6-wayland: $(field Recommends)"

# The maintainer scripts and the rest of the control archive: name, mode, owner.
listing() { awk '$1 !~ /^d/ { print $6, $1, $2 }' | sort; }
control=$(dpkg-deb --ctrl-tarfile "$deb" | tar -tvf - | listing)
want_control=$(printf '%s\n' "./control -rw-r--r-- root/root" "./md5sums -rw-r--r-- root/root" \
  "./postinst -rwxr-xr-x root/root" "./postrm -rwxr-xr-x root/root" | sort)
[ "$control" = "$want_control" ] ||
  fail "the control archive is not as expected: $(diff <(echo "$want_control") <(echo "$control"))"

# Every file, nothing else: the shared directory is made by postinst, never unpacked.
files=$(dpkg-deb --contents "$deb" | listing)
wanted=(
  "./usr/games/mabeluta -rwxr-xr-x"
  "./usr/libexec/mabeluta/mabeluta -rwxr-xr-x"
  "./usr/share/games/mabeluta/Mabeluta.MBD -rw-r--r--"
  "./usr/share/applications/$id.desktop -rw-r--r--"
  "./usr/share/metainfo/$id.metainfo.xml -rw-r--r--"
  "./usr/share/man/man6/mabeluta.6.gz -rw-r--r--"
  "./usr/share/doc/mabeluta/copyright -rw-r--r--"
  "./usr/share/doc/mabeluta/changelog.gz -rw-r--r--"
)
for size in 32 48 64 128 256; do
  wanted+=("./usr/share/icons/hicolor/${size}x$size/apps/$id.png -rw-r--r--")
done
want_files=$(printf '%s root/root\n' "${wanted[@]}" | sort)
[ "$files" = "$want_files" ] ||
  fail "the package's files are not as expected: $(diff <(echo "$want_files") <(echo "$files"))"

# One shared directory and group, named alike everywhere.
dpkg-deb --control "$deb" "$work/control"
dpkg-deb --extract "$deb" "$work/root"
quoted() { printf "'%s'" "${1//\'/\'\\\'\'}"; }
for want in "dir=$(quoted "$shared_dir")@postinst" "group=$(quoted "$shared_group")@postinst" \
  "dir=$(quoted "$shared_dir")@postrm" "shared_dir=$(quoted "$shared_dir")@../root/usr/games/mabeluta"; do
  grep -qxF -- "${want%@*}" "$work/control/${want#*@}" || fail "${want#*@} does not have ${want%@*}"
done
grep -qxF "Exec=/usr/games/mabeluta" "$work/root/usr/share/applications/$id.desktop" ||
  fail "the menu entry does not start /usr/games/mabeluta"
for script in postinst postrm; do
  sh -n "$work/control/$script" || fail "$script is not a valid sh script"
done
page=$(gzip -dc -- "$work/root/usr/share/man/man6/mabeluta.6.gz" | sed 's/\\-/-/g')
for want in ".I $shared_dir" ".BR $shared_group ,"; do
  grep -qxF -- "$want" <<<"$page" || fail "the manual page does not have '$want'"
done

# Informational tags are shown too; only errors and warnings fail.
echo "\$ lintian --display-info --fail-on error,warning $(basename -- "$deb")"
status=0
tags=$(lintian --display-info --fail-on error,warning -- "$deb" 2>&1) || status=$?
grep -v '^running with root privileges' <<<"$tags" || true
[ "$status" -eq 0 ] || fail "lintian reports errors or warnings (status $status)"

[ "$failures" -eq 0 ] || exit 1
echo "the package $deb is as expected"
