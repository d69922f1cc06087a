#!/usr/bin/env bash
# Runs the owner-centring test in an X server and window manager of its own.
# Usage: owner_centring_x11.sh <test binary>. Exits 77 (skipped) without Xvfb or openbox.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../support/x_session.sh"
x_require Xvfb openbox
x_start
HOME="$work" XDG_RUNTIME_DIR="$work" QT_QPA_PLATFORM=xcb "$1"
