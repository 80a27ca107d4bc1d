#!/usr/bin/env bash
# Makes the Debian package from the finished build, unpacks it into a scratch root and runs both
# programs from there: what a user's machine gets, checked without installing anything.
#   package_test.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$1 source=$2
fail() { echo "FAIL: $*" >&2; exit 1; }

version=$(sed -n 's/^project(Tavrin VERSION \([0-9.]*\).*/\1/p' "$source/CMakeLists.txt")
[ -n "$version" ] || fail "no version in $source/CMakeLists.txt"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cpack --config "$build/CPackConfig.cmake" -B "$work/out" > "$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log" >&2; fail "cpack"; }
debs=("$work"/out/tavrin_"$version"_*.deb)
[ -f "${debs[0]}" ] || { ls -R "$work/out" >&2; fail "no tavrin_${version}_*.deb"; }
deb=${debs[0]}

# The control file: the version, and dependencies that are runtime libraries only.
[ "$(dpkg-deb -f "$deb" Package)" = tavrin ] || fail "package name"
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "package version $(dpkg-deb -f "$deb" Version)"
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
names=$(tr ',' '\n' <<<"$depends" | awk '{print $1}')
for lib in libc6 libstdc++6 libqt6widgets6 libqt6svg6 libpugixml1v5; do
  grep -qxF "$lib" <<<"$names" || fail "Depends lacks $lib"
done
! grep -q -- '-dev$' <<<"$names" || fail "Depends names a -dev package"

root=$work/root
dpkg -x "$deb" "$root"
usr=$root/usr
expect=(bin/tavrin bin/tavrin-cli
        share/applications/tavrin.desktop share/mime/packages/tavrin.xml
        share/icons/hicolor/scalable/apps/tavrin.svg
        share/man/man1/tavrin.1.gz share/man/man1/tavrin-cli.1.gz
        share/tavrin/guide/guide.md share/tavrin/guide/guide_ja.md share/doc/tavrin/copyright)
for f in "${expect[@]}"; do [ -f "$usr/$f" ] || fail "missing /usr/$f"; done
# Every picture the guides show is in the package.
for g in guide.md guide_ja.md; do
  for p in $(grep -o '](pictures/[^)]*)' "$usr/share/tavrin/guide/$g" | sed 's/^](//; s/)$//'); do
    [ -f "$usr/share/tavrin/guide/$p" ] || fail "$g shows $p, which is not installed"
  done
done
# A PNG per icon size, each of that size (width and height from the PNG header).
for size in 16 22 24 32 48 64 128 256; do
  png=$usr/share/icons/hicolor/${size}x${size}/apps/tavrin.png
  [ -f "$png" ] || fail "missing ${size}x${size} icon"
  read -r w h < <(od -An -tu1 -j16 -N8 "$png" | awk '{print $1*16777216+$2*65536+$3*256+$4, $5*16777216+$6*65536+$7*256+$8}')
  [ "$w $h" = "$size $size" ] || fail "${size}x${size} icon is $w x $h"
done
grep -qx 'Icon=tavrin' "$usr/share/applications/tavrin.desktop" || fail "desktop entry names no icon"
grep -q '^Exec=tavrin %f' "$usr/share/applications/tavrin.desktop" || fail "desktop entry opens no file"
for ext in pv pvs rst; do
  grep -q "<glob pattern=\"\*\.$ext\"/>" "$usr/share/mime/packages/tavrin.xml" || fail "no MIME type for .$ext"
done
if command -v desktop-file-validate > /dev/null; then
  desktop-file-validate "$usr/share/applications/tavrin.desktop" || fail "desktop entry"
fi
if command -v xmllint > /dev/null; then
  xmllint --noout "$usr/share/mime/packages/tavrin.xml" || fail "MIME file"
fi

# A file manager tells the program's files apart, and a reStructuredText document (the other
# owner of .rst) from an analysis result.
if command -v update-mime-database > /dev/null && command -v gio > /dev/null &&
   [ -f /usr/share/mime/packages/freedesktop.org.xml ]; then
  mime=$work/xdg/mime
  mkdir -p "$mime/packages"
  cp /usr/share/mime/packages/freedesktop.org.xml "$usr/share/mime/packages/tavrin.xml" "$mime/packages/"
  update-mime-database "$mime"
  printf ' 1 \n 300.000000 301.000000 5.000000 1.000000\n' > "$work/result.rst"
  printf 'Title\n=====\n\nText.\n' > "$work/readme.rst"
  printf '5 300 1\n10 200 1\n' > "$work/curve.pv"
  printf '1\n' > "$work/line.pvs"
  for pair in result.rst:application/x-tavrin-result readme.rst:text/x-rst \
              curve.pv:application/x-tavrin-curve line.pvs:application/x-tavrin-curves; do
    type=$(XDG_DATA_HOME=$work/xdg XDG_DATA_DIRS=$work/xdg gio info -a standard::content-type \
             "$work/${pair%%:*}" 2>/dev/null | sed -n 's/.*content-type: //p')
    [ "$type" = "${pair#*:}" ] || fail "${pair%%:*} is taken for '$type', not ${pair#*:}"
  done
fi

# Both programs run from the unpacked tree, with the libraries the system gives them.
! ldd "$usr/bin/tavrin" "$usr/bin/tavrin-cli" | grep -q "not found" || { ldd "$usr/bin/tavrin"; fail "a library is missing"; }
"$usr/bin/tavrin-cli" --help 2> "$work/help.txt" || fail "tavrin-cli --help"
grep -q '^  analyze ' "$work/help.txt" || fail "tavrin-cli --help lists no analyze"
[ "$("$usr/bin/tavrin-cli" --version)" = "tavrin-cli $version" ] || fail "tavrin-cli --version"
[ "$(env -u DISPLAY -u WAYLAND_DISPLAY "$usr/bin/tavrin" --version)" = "tavrin $version" ] || fail "tavrin --version"
mkdir -p "$work/home"
# Offscreen for a few seconds with a curve open: still running when stopped means it started.
set +e
(cd "$work" && HOME=$work/home XDG_CONFIG_HOME=$work/home/.config QT_QPA_PLATFORM=offscreen \
   timeout 3 "$usr/bin/tavrin" "$source/examples/synthetic_4layer.pv" > "$work/app.log" 2>&1)
rc=$?
set -e
[ $rc -eq 124 ] || { cat "$work/app.log" >&2; fail "tavrin ended by itself with status $rc"; }
echo "package $(basename "$deb") unpacks and runs"
