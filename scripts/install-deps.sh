#!/usr/bin/env bash
# Installs the Debian packages listed in scripts/packages.txt (as root, or through sudo).
# With "start": only the first part of the list, what the program and the library need; without an
# argument: the whole list (tests, benchmarks and journeys too).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
part=${1:-all}
case "$part" in
  start) mapfile -t pkgs < <(sed '/^# --- tests, benchmarks and journeys ---$/,$d' "$here/packages.txt" | grep -v '^\s*#' | grep -v '^\s*$') ;;
  all) mapfile -t pkgs < <(grep -v '^\s*#' "$here/packages.txt" | grep -v '^\s*$') ;;
  *) echo "usage: install-deps.sh [start]" >&2; exit 2 ;;
esac
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  "${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q
  "${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
