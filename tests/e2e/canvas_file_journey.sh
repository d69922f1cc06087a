#!/usr/bin/env bash
# End-to-end journey of a document in a real X server: starts Xvfb on a free display and openbox
# (a configuration of its own), runs quillora, answers the start-up's new-canvas dialog with
# 800 x 600 in black, draws a red pencil stroke, saves the canvas with "另存为" under a name ending
# in .jpg, checks the file is a bitmap of 800 x 600 with the stroke in it, opens it again with
# "打开" and compares the screen with the file's pixels. Xvfb, openbox and quillora are stopped by
# their process ids.
#
# Usage: canvas_file_journey.sh <path to quillora>
set -euo pipefail
program=$1
. "$(dirname "$0")/../support/x_session.sh"
. "$(dirname "$0")/main_window.sh"
x_require Xvfb openbox xdotool import convert
x_start

# ---- the program
q_launch "$program"
# The start-up's new-canvas dialog has the focus in its width field: 800, Tab, 600, Tab, the
# colour list one entry down ("黑色"), Enter (OK is the default button).
xdotool key ctrl+a
xdotool type --delay 60 800
xdotool key Tab ctrl+a
xdotool type --delay 60 600
xdotool key Tab Down Return
sleep 0.8
[ "$(xdotool getwindowname "$win")" = "Pelmora2012" ] || fail "caption at start: $(xdotool getwindowname "$win")"

q_client_area

# The canvas's pixel (0, 0) in client pixels: the viewport at (113, 42), the canvas at (3, 2) in it.
ox=$((113 + 3))
oy=$((42 + 2))
# The black canvas itself fixes its origin on screen exactly: its first black row and column near
# the place the layout gives.
for dy in $(seq -6 6); do
  [ "$(pixel $((cx + ox + 20)) $((cy + oy + dy)))" = "000000" ] && { oy=$((oy + dy)); break; }
done
for dx in $(seq -6 6); do
  [ "$(pixel $((cx + ox + dx)) $((cy + oy + 20)))" = "000000" ] && { ox=$((ox + dx)); break; }
done
check() {  # check x y expected (canvas pixels, on screen)
  local got
  got=$(pixel $((cx + ox + $1)) $((cy + oy + $2)))
  [ "$got" = "$3" ] || fail "canvas pixel ($1, $2) on screen: expected $3, got $got"
}
filepixel() {  # filepixel file x y -> RRGGBB
  convert "$1" -crop "1x1+$2+$3" -depth 8 txt:- 2>/dev/null | grep -o '#[0-9A-Fa-f]\{6\}' | head -n1 | tr -d '#' |
    tr 'a-f' 'A-F'
}

check 10 10 000000
check 700 450 000000

# Palette entry 8 (red 237, 28, 36) as the foreground, then a pencil stroke at canvas row 100.
click $((4 + 32 + 16 * 4 + 8)) $((6 + 8)) 1
xdotool mousemove "$((cx + ox + 40))" "$((cy + oy + 100))"
pause
xdotool mousedown 1
for x in $(seq 60 20 300); do
  xdotool mousemove "$((cx + ox + x))" "$((cy + oy + 100))"
  pause 0.05
done
xdotool mouseup 1
pause 0.3
[ "$(caption)" = "Pelmora2012*" ] || fail "caption after drawing: $(caption)"
check 150 99 ED1C24
check 150 101 ED1C24
check 150 102 000000

# Save as: the dialog starts with the focus in its name field; the full path is typed.
saved="$work/journey picture.jpg"
xdotool key ctrl+s
sleep 1
xdotool type --delay 20 "$saved"
xdotool key Return
sleep 1
[ -f "$saved" ] || fail "no file written at $saved"
[ "$(head -c 2 "$saved")" = "BM" ] || fail "the saved file is not a bitmap"
[ "$(identify -format '%w x %h' "$saved")" = "800 x 600" ] || fail "saved size: $(identify -format '%w x %h' "$saved")"
[ "$(caption)" = "Pelmora2012" ] || fail "caption after saving: $(caption)"
[ "$(filepixel "$saved" 150 99)" = "ED1C24" ] || fail "stroke pixel in the file: $(filepixel "$saved" 150 100)"
[ "$(filepixel "$saved" 150 130)" = "000000" ] || fail "background pixel in the file: $(filepixel "$saved" 150 130)"

# Draw again (the caption gets its marker), then open the saved file: the stroke is the file's.
xdotool mousemove "$((cx + ox + 100))" "$((cy + oy + 300))"
pause
xdotool mousedown 1
xdotool mousemove "$((cx + ox + 200))" "$((cy + oy + 300))"
pause
xdotool mouseup 1
pause 0.3
check 150 300 ED1C24
xdotool key ctrl+o
sleep 1
xdotool type --delay 20 "$saved"
xdotool key Return
sleep 1
[ "$(caption)" = "Pelmora2012" ] || fail "caption after opening: $(caption)"
for point in "150 99" "150 100" "150 101" "150 102" "150 98" "40 100" "300 100" "150 130" "10 10" "8 8" "700 450"; do
  set -- $point
  check "$1" "$2" "$(filepixel "$saved" "$1" "$2")"
done
check 150 300 000000  # the second stroke is gone
echo "journey passed on display $DISPLAY"
