#!/usr/bin/env bash
# Installs the build into a staging directory (DESTDIR) under an awkward prefix, with a shared
# game directory of its own that never exists, and checks that exactly the expected files arrive,
# with the right contents and modes; that the menu entry starts the launcher by its quoted full
# path; and that the launcher and the manual page name the shared directory of this install.
# Usage: install_test.sh BUILD_DIR SOURCE_DIR STAGE PREFIX GAMESDIR PROGRAMDIR PACKDIR DATADIR
#   MANDIR DOCDIR (the last six relative to the prefix)
set -euo pipefail
build=$1 source=$2 stage=$3 prefix=$4 games=$5 programdir=$6 packdir=$7 share=$8 man=$9
doc=${10}
id=io.github.mabeluta.Mabeluta
shared_dir="$stage/var/games/shared place's"
shared_group=mabeluta-test
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

rm -rf -- "$stage"
DESTDIR=$stage cmake -DCMAKE_INSTALL_PREFIX="$prefix" -DMABELUTA_SHARED_DIR="$shared_dir" \
  -DMABELUTA_SHARED_GROUP="$shared_group" -P "$build/cmake_install.cmake"
root=$stage$prefix

png_size() { # prints WIDTHxHEIGHT from a PNG's header
  local b
  read -ra b < <(od -An -tu1 -j16 -N8 -- "$1")
  echo "$(((b[0] << 24) | (b[1] << 16) | (b[2] << 8) | b[3]))x$(((b[4] << 24) | (b[5] << 16) | (b[6] << 8) | b[7]))"
}

# installed file | mode | same bytes as (build or source file, or - )
expected=(
  "$games/mabeluta|755|-"
  "$programdir/mabeluta|755|-"
  "$packdir/Mabeluta.MBD|644|$build/Mabeluta.MBD"
  "$share/applications/$id.desktop|644|-"
  "$share/metainfo/$id.metainfo.xml|644|-"
  "$man/man6/mabeluta.6.gz|644|-"
  "$doc/copyright|644|$source/packaging/debian/copyright"
  "$doc/changelog.gz|644|-"
)
for size in 32 48 64 128 256; do
  expected+=("$share/icons/hicolor/${size}x$size/apps/$id.png|644|$build/icons/mabeluta-$size.png")
done

for row in "${expected[@]}"; do
  IFS='|' read -r file mode source_file <<<"$row"
  path=$root/$file
  if [ ! -f "$path" ]; then
    fail "$file is not installed"
    continue
  fi
  [ "$(stat -c %a -- "$path")" = "$mode" ] || fail "$file has mode $(stat -c %a -- "$path"), not $mode"
  [ "$source_file" = - ] || cmp -s -- "$source_file" "$path" || fail "$file differs from $source_file"
  if [[ $file == */apps/*.png ]]; then
    size=${file#"$share"/icons/hicolor/}
    size=${size%%/*}
    [ "$(png_size "$path")" = "$size" ] || fail "$file is $(png_size "$path"), not $size"
  fi
done

# Nothing else: no test programs, tools or build leftovers in the install, and nothing outside
# the prefix (the shared directory is made by the package's scripts, not installed).
extra=$(cd -- "$stage" && find . -type f -o -type l | sed "s|^\./${prefix#/}/||" | sort |
  comm -23 - <(printf '%s\n' "${expected[@]}" | cut -d'|' -f1 | sort))
[ -z "$extra" ] || fail "unexpected files installed: $extra"

# The menu entry starts the launcher by its quoted full path and shows the installed icon.
for want in "Exec=\"$prefix/$games/mabeluta\"" "Icon=$id"; do
  grep -qxF -- "$want" "$root/$share/applications/$id.desktop" ||
    fail "the menu entry does not have $want: $(grep "^${want%%=*}=" "$root/$share/applications/$id.desktop")"
done

# The launcher plays in this install's shared directory; the manual page says where that is, who
# may play there, and where the pack comes from.
grep -qxF -- "shared_dir='${shared_dir//\'/\'\\\'\'}'" "$root/$games/mabeluta" ||
  fail "the launcher does not name $shared_dir: $(grep '^shared_dir=' "$root/$games/mabeluta")"
page=$(gzip -dc -- "$root/$man/man6/mabeluta.6.gz" | sed 's/\\-/-/g')
for want in ".I $shared_dir" ".BR $shared_group ," ".B $shared_group" "$prefix/$packdir/Mabeluta.MBD"; do
  grep -qF -- "$want" <<<"$page" || fail "the manual page does not have '$want'"
done
# Both compressed files are compressed the most, and without a file name or time inside (gzip
# header flags 0, time 0, extra flags 2), as Debian wants them.
for file in "$man/man6/mabeluta.6.gz" "$doc/changelog.gz"; do
  read -ra header < <(od -An -tu1 -N10 -- "$root/$file")
  [ "${header[*]:3:6}" = "0 0 0 0 0 2" ] || fail "$file has the gzip header ${header[*]}"
done
gzip -dc -- "$root/$doc/changelog.gz" | cmp -s - "$source/packaging/debian/changelog" ||
  fail "the changelog is not packaging/debian/changelog"
# Formatted without a warning, as lintian does it.
if command -v man >/dev/null; then
  # At least 80 columns, and wide enough that a staged path in a deep build tree fits a line.
  width=80
  for path in "$shared_dir" "$prefix/$packdir/Mabeluta.MBD"; do
    ((${#path} + 16 > width)) && width=$((${#path} + 16))
  done
  warnings=$(LC_ALL=C.UTF-8 MANWIDTH=$width man --warnings -E UTF-8 -l -Tutf8 -Z "$root/$man/man6/mabeluta.6.gz" 2>&1 >/dev/null)
  [ -z "$warnings" ] || fail "the manual page has warnings: $warnings"
else
  fail "man is missing: cannot format the manual page"
fi

[ "$failures" -eq 0 ] || exit 1
echo "installed every file into $root"
