# shellcheck shell=bash
# What the scripts that build share.

# Fails with one line when a folder's path holds a character that CMake cannot take in a
# source or build folder (a double quote, a semicolon or a backslash); blanks, other quotes,
# $, * and letters outside ASCII are fine.
cmake_can_take() {
  local path
  for path in "$@"; do
    if [[ "$path" == *[\"\;\\]* ]]; then
      echo "${0##*/}: CMake cannot build in $path (its path holds \", ; or \\);" \
        "move it, or build in a folder whose path holds none of them" >&2
      return 1
    fi
  done
}
