#!/usr/bin/env bash
# Building the program (what scripts/run does) builds every module: each
# folder under modules/ gives one module file, and the build tool makes each
# of them before the program.
#
#   program_modules_test.sh <repository> <build folder> <program> <module files, "," between>
set -euo pipefail

ROOT="$1" BUILD="$2" PROGRAM="$3" MODULES="$4"
IFS=, read -r -a files <<< "$MODULES"
folders=$(find "$ROOT/modules" -mindepth 2 -maxdepth 2 -name CMakeLists.txt | wc -l)
status=0
if [ "${#files[@]}" -ne "$folders" ]; then
  echo "FAILED: $folders module folders, but the program depends on ${#files[@]} modules: $MODULES" >&2
  status=1
fi
inputs="$(ninja -C "$BUILD" -t query "$(realpath --relative-to="$BUILD" "$PROGRAM")")"
for file in "${files[@]}"; do
  grep -qxF "    || bin/$file" <<< "$inputs" || { echo "FAILED: building the program does not build $file" >&2; status=1; }
done
[ "$status" -eq 0 ] && echo "the program depends on its ${#files[@]} modules"
exit $status
