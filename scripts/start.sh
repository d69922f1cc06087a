#!/usr/bin/env bash
# One command: installs the dependencies, builds and starts the paint program.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/install-deps.sh"
bash "$root/scripts/build.sh"
exec "${BUILD_DIR:-$root/build}/bin/quillora" "$@"
