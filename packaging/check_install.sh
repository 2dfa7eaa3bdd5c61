#!/usr/bin/env bash
# Installs the build tree into a temporary prefix and builds the Debian
# package, then checks that both hold the files a desktop install needs.
# Usage: check_install.sh BUILD_DIR EXPECTED_FILE...
set -euo pipefail
build=$1
shift
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cmake --install "$build" --prefix "$work/prefix" >/dev/null
status=0
for f in "$@"; do
  if [[ ! -e "$work/prefix/$f" ]]; then
    echo "install tree lacks $f"
    status=1
  fi
done
desktop=$work/prefix/share/applications/palmleaf.desktop
grep -qx 'Exec=palmleaf %f' "$desktop" || { echo "desktop entry: wrong Exec"; status=1; }
grep -qx 'MimeType=application/vnd.palm;application/x-palm-database;application/x-mobipocket-ebook;' "$desktop" ||
  { echo "desktop entry: wrong MimeType"; status=1; }
desktop-file-validate "$desktop" || { echo "desktop entry: not valid"; status=1; }

# The installed programs run from the tree they were put in and answer
# their command line without a display.
for program in palmleaf palmleaf-cli; do
  [[ -x "$work/prefix/bin/$program" ]] || continue
  version=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$work/prefix/bin/$program" --version) ||
    { echo "$program --version failed"; status=1; }
  [[ "$version" == "$program "* ]] || { echo "$program --version said: $version"; status=1; }
done

# The installed palmleaf-cli finds its Qt module where it was installed:
# render draws a page of the installed help book.
help_book=$work/prefix/share/palmleaf/palmleaf_help.prc
if [[ -f "$help_book" ]]; then
  QT_QPA_PLATFORM=offscreen "$work/prefix/bin/palmleaf-cli" render "$help_book" -o "$work/page.png" --from-start \
    >/dev/null || { echo "installed palmleaf-cli render failed"; status=1; }
  [[ -s "$work/page.png" ]] || { echo "installed palmleaf-cli render wrote no image"; status=1; }
fi

(cd "$work" && cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work/deb" >/dev/null)
deb=$(ls "$work"/deb/*.deb)
listing=$(dpkg-deb -c "$deb" | awk '{print $NF}' | sed 's|^\./||')
for f in "$@"; do
  if ! grep -qx "usr/$f" <<<"$listing"; then
    echo "package lacks /usr/$f"
    status=1
  fi
done
# It names the libraries the programs link (Qt among them) and carries the
# programs without their debugging sections.
if grep -qx 'usr/bin/palmleaf' <<<"$listing"; then
  dpkg-deb -f "$deb" Depends | grep -q 'libqt6widgets6' || { echo "package: no Qt in Depends"; status=1; }
fi
dpkg-deb -x "$deb" "$work/unpacked"
for program in "$work"/unpacked/usr/bin/*; do
  if readelf -S "$program" | grep -q '\.debug_info'; then
    echo "package: $(basename "$program") is not stripped"
    status=1
  fi
done
[[ $status -eq 0 ]] && echo "install tree and package hold all $# files"
exit $status
