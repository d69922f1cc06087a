#!/usr/bin/env bash
# Validates quillora's desktop entry with desktop-file-validate and its AppStream metainfo with
# `appstreamcli validate --no-net`, and checks that the entry, the metainfo and the icons name the
# same application id. Exits 77 (skipped) when a validator is not installed.
#
# Usage: validate_desktop_files.sh <desktop file> <metainfo file> <hicolor icon folder> <app id>
set -euo pipefail
desktop=$1
metainfo=$2
icons=$3
id=$4
for tool in desktop-file-validate appstreamcli; do
  command -v "$tool" >/dev/null 2>&1 || { echo "SKIP: $tool is not installed"; exit 77; }
done
fail() { echo "FAIL: $*" >&2; exit 1; }

desktop-file-validate "$desktop" || fail "desktop-file-validate rejects $desktop"
appstreamcli validate --no-net --pedantic "$metainfo" || fail "appstreamcli rejects $metainfo"

[ "$(basename "$desktop")" = "$id.desktop" ] || fail "desktop file name: $(basename "$desktop")"
grep -qx "Icon=$id" "$desktop" || fail "the entry's icon is not $id"
grep -qx "Exec=quillora %f" "$desktop" || fail "the entry's command is not 'quillora %f'"
grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" || fail "metainfo launchable"
grep -q "<id>$id</id>" "$metainfo" || fail "metainfo id"
# Every MIME type the entry claims is one shared-mime-info knows, when its database is installed.
db=/usr/share/mime/packages/freedesktop.org.xml
if [ -r "$db" ]; then
  types=$(sed -n 's/^MimeType=//p' "$desktop" | tr ';' ' ')
  for t in $types; do
    grep -q "type=\"$t\"" "$db" || fail "unknown MIME type $t"
  done
fi
[ -s "$icons/scalable/apps/$id.svg" ] || fail "no scalable icon"
grep -q '<svg xmlns="http://www.w3.org/2000/svg"' "$icons/scalable/apps/$id.svg" || fail "the scalable icon is no SVG"
for size in 16 22 24 32 48 64 128 256; do
  png="$icons/${size}x${size}/apps/$id.png"
  [ -s "$png" ] || fail "no $size pixel icon"
  # PNG signature, then the IHDR width and height (big-endian) at bytes 16..23.
  [ "$(head -c 8 "$png" | od -An -tx1 | tr -d ' \n')" = "89504e470d0a1a0a" ] || fail "$png is no PNG"
  wh=$(od -An -tu1 -j16 -N8 "$png" | awk '{print ($1*16777216+$2*65536+$3*256+$4) "x" ($5*16777216+$6*65536+$7*256+$8)}')
  [ "$wh" = "${size}x${size}" ] || fail "$png is $wh"
done
echo "desktop entry, metainfo and icons valid"
