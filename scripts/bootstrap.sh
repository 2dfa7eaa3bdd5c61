#!/usr/bin/env bash
# Installs the Debian packages palmleaf needs to build, test and run, and
# nothing else. Quiet when everything is already there.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config python3
  libgtest-dev libgmock-dev libbenchmark-dev
  qt6-base-dev qt6-base-dev-tools libgl-dev
  fonts-liberation2 fonts-dejavu-core fonts-wqy-microhei
  clang libclang-rt-14-dev clang-format
  desktop-file-utils
  libhyphen-dev libcli11-dev nlohmann-json3-dev libicu-dev
  hyphen-en-us hyphen-en-gb hyphen-de hyphen-fr hyphen-es hyphen-it hyphen-nl
  hyphen-pt-pt hyphen-pt-br hyphen-sv hyphen-da hyphen-no
)

missing=()
for p in "${packages[@]}" "$@"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$p")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

echo "palmleaf: installing ${missing[*]}" >&2
source "$(dirname "${BASH_SOURCE[0]}")/package_locks.sh"
wait_for_package_locks || exit 1
sudo=()
[[ $(id -u) -eq 0 ]] || sudo=(sudo)
export DEBIAN_FRONTEND=noninteractive
# Should another apt take the lock between the wait and these, apt itself
# waits for it (and names its holder) rather than failing at once.
apt=(apt-get -o "DPkg::Lock::Timeout=$package_lock_wait")
if ! "${sudo[@]}" "${apt[@]}" update -qq ||
   ! "${sudo[@]}" "${apt[@]}" install -y -qq --no-install-recommends "${missing[@]}" >/dev/null; then
  echo "palmleaf: could not install ${missing[*]} (apt-get says why above)" >&2
  exit 1
fi
