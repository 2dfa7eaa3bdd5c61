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
grep -qx 'MimeType=application/vnd.palm;application/x-palm-database;' "$desktop" ||
  { echo "desktop entry: wrong MimeType"; status=1; }

(cd "$work" && cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work/deb" >/dev/null)
deb=$(ls "$work"/deb/*.deb)
listing=$(dpkg-deb -c "$deb" | awk '{print $NF}' | sed 's|^\./||')
for f in "$@"; do
  if ! grep -qx "usr/$f" <<<"$listing"; then
    echo "package lacks /usr/$f"
    status=1
  fi
done
[[ $status -eq 0 ]] && echo "install tree and package hold all $# files"
exit $status
