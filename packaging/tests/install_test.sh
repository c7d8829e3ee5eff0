#!/usr/bin/env bash
# Installs the build into a staging directory (DESTDIR) under an awkward prefix and checks that
# exactly the expected files arrive, with the right contents and modes, and that the menu entry
# starts the launcher by its quoted full path.
# Usage: install_test.sh BUILD_DIR STAGE PREFIX BINDIR LIBEXECDIR DATADIR (the last three relative)
set -euo pipefail
build=$1 stage=$2 prefix=$3 bin=$4 libexec=$5 share=$6
id=io.github.mabeluta.Mabeluta
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

rm -rf -- "$stage"
DESTDIR=$stage cmake --install "$build" --prefix "$prefix"
root=$stage$prefix

png_size() { # prints WIDTHxHEIGHT from a PNG's header
  local b
  read -ra b < <(od -An -tu1 -j16 -N8 -- "$1")
  echo "$(((b[0] << 24) | (b[1] << 16) | (b[2] << 8) | b[3]))x$(((b[4] << 24) | (b[5] << 16) | (b[6] << 8) | b[7]))"
}

# installed file | mode | same bytes as (build file, or - )
expected=(
  "$bin/mabeluta|755|-"
  "$libexec/mabeluta/mabeluta|755|-"
  "$share/mabeluta/Mabeluta.MBD|644|$build/Mabeluta.MBD"
  "$share/applications/$id.desktop|644|-"
  "$share/metainfo/$id.metainfo.xml|644|-"
)
for size in 32 48 64 128 256; do
  expected+=("$share/icons/hicolor/${size}x$size/apps/$id.png|644|$build/icons/mabeluta-$size.png")
done

for row in "${expected[@]}"; do
  IFS='|' read -r file mode source <<<"$row"
  path=$root/$file
  if [ ! -f "$path" ]; then
    fail "$file is not installed"
    continue
  fi
  [ "$(stat -c %a -- "$path")" = "$mode" ] || fail "$file has mode $(stat -c %a -- "$path"), not $mode"
  [ "$source" = - ] || cmp -s -- "$source" "$path" || fail "$file differs from $source"
  if [[ $file == */apps/*.png ]]; then
    size=${file#"$share"/icons/hicolor/}
    size=${size%%/*}
    [ "$(png_size "$path")" = "$size" ] || fail "$file is $(png_size "$path"), not $size"
  fi
done

# Nothing else: no test programs, tools or build leftovers in the install.
extra=$(cd -- "$root" && find . -type f -o -type l | sed 's|^\./||' | sort |
  comm -23 - <(printf '%s\n' "${expected[@]}" | cut -d'|' -f1 | sort))
[ -z "$extra" ] || fail "unexpected files installed: $extra"

# The menu entry starts the launcher by its quoted full path and shows the installed icon.
for want in "Exec=\"$prefix/$bin/mabeluta\"" "Icon=$id"; do
  grep -qxF -- "$want" "$root/$share/applications/$id.desktop" ||
    fail "the menu entry does not have $want: $(grep "^${want%%=*}=" "$root/$share/applications/$id.desktop")"
done

[ "$failures" -eq 0 ] || exit 1
echo "installed every file into $root"
