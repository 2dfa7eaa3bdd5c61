#!/usr/bin/env bash
# Every C++ source file of the project is named in a CMakeLists.txt. The
# build lists its files one by one (a missing file is a build error), so a
# file added without its line would otherwise be left out of the build
# without a word, and its tests would never run.
# Usage: check_source_lists.sh SOURCE_DIR
set -euo pipefail
root=$(cd "$1" && pwd)
status=0
while IFS= read -r -d '' file; do
  path=${file#"$root"/}
  stem=$(basename "$path" .cpp)
  stem=${stem%_fuzz} # fuzz targets are listed by name
  folder=$(dirname "$path")
  listed=0
  # The nearest CMakeLists.txt up the tree that names it: by its path from
  # that folder, or, for the one-program-per-file lists (benchmarks, fuzz
  # targets, Qt tests), by its stem alone on a line or as a call's first word.
  while :; do
    if [[ $folder == . ]]; then
      list=$root/CMakeLists.txt
      relative=$path
    else
      list=$root/$folder/CMakeLists.txt
      relative=${path#"$folder"/}
    fi
    if [[ -f $list ]] &&
       { grep -qwF -- "$relative" "$list" || grep -qE -- "^[[:space:]]*$stem\)?[[:space:]]*$|\($stem[[:space:])]" "$list"; }; then
      listed=1
      break
    fi
    [[ $folder == . ]] && break
    folder=$(dirname "$folder")
  done
  if [[ $listed == 0 ]]; then
    echo "$path is in no CMakeLists.txt"
    status=1
  fi
done < <(find "$root" \( -path "$root/build*" -o -path "$root/.git" \) -prune -o -name '*.cpp' -print0)
exit $status
