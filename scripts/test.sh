#!/usr/bin/env bash
# One command: installs the dependencies, builds everything and runs the whole test suite through CTest.
# The benchmarks are built too and each runs one short pass so they cannot rot; no figure is judged.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
bash "$root/scripts/install-deps.sh"
BUILD_DIR=$build bash "$root/scripts/build.sh"
cd "$build"
ctest --output-on-failure -j "$(nproc)" --timeout 600
