#!/usr/bin/env bash
# One command: installs what the program needs, builds the program, its data and the colour-picker
# library (not the tests and benchmarks, which scripts/test.sh builds) into their own build folder,
# ${BUILD_DIR:-build-start}, so that it never reconfigures the test build in build/, and starts
# the paint program.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build-start}
bash "$root/scripts/install-deps.sh" start
BUILD_DIR=$build bash "$root/scripts/build.sh" -DPELMORA_TESTS=OFF -DPELMORA_BENCH=OFF
exec "$build/bin/quillora" "$@"
