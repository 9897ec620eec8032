#!/usr/bin/env bash
# check_run_build.sh <source folder> <build folder>
# What scripts/run builds brings the help file beside the program: without it, F1 and every
# "Hilfe" button could only say that the help is missing.
set -euo pipefail
src=$1 build=$2
target=kollektar_program
grep -q -- "--target $target\$" "$src/scripts/run" || {
  echo "FAIL: scripts/run does not build $target" >&2
  exit 1
}
rm -f "$build/app/kollektar_hilfe.qch" "$build/app/kollektar_hilfe.qhc"
cmake --build "$build" --target "$target" >/dev/null
for f in kollektar kollektar_hilfe.qch kollektar_hilfe.qhc; do
  [ -s "$build/app/$f" ] || { echo "FAIL: $f is not beside the program after the build" >&2; exit 1; }
done
