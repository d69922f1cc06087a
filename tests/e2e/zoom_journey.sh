#!/usr/bin/env bash
# End-to-end journey of the zoomed canvas in a real X server: starts Xvfb on a free display and
# openbox, opens a 1200 x 800 picture made here (one black dot at (300, 200) on blue), turns the
# wheel twice with Ctrl held over the dot (200 %) and checks the dot stayed under the pointer,
# draws a red pencil line with xdotool and saves the picture. A second run at 100 % draws the same
# canvas points and saves: the two files must hold the same pixels. Back in the first run, the
# pixel grid is turned on and the wheel zooms on to 1600 %, where a screenshot must show the grid
# every 16 screen pixels. Xvfb, openbox and quillora are stopped by their process ids.
#
# Usage: zoom_journey.sh <path to quillora> [screenshot.png]
set -euo pipefail
program=$1
shot_out=${2:-}
. "$(dirname "$0")/../support/x_session.sh"
. "$(dirname "$0")/main_window.sh"
x_require Xvfb openbox xdotool import convert compare
x_start

picture="$work/dot.bmp"
convert -size 1200x800 xc:'#336699' -fill black -draw 'point 300,200' -type TrueColor BMP3:"$picture"

# The region of the screen (w x h at x, y) as lines "X Y RRGGBB".
region() {
  convert x:root -crop "$1x$2+$3+$4" -depth 8 txt:- 2>/dev/null |
    sed -n 's/^\([0-9]*\),\([0-9]*\):.*#\([0-9A-Fa-f]\{6\}\).*/\1 \2 \3/p' | tr 'a-f' 'A-F'
}

# Starts the program on the picture and finds the canvas's pixel (0, 0) on screen (ox, oy).
open_picture() {
  q_launch "$program" "$picture"
  q_client_area
  ox=$((112 + 3))
  oy=$((43 + 2))
  for dy in $(seq -6 6); do
    [ "$(pixel $((cx + ox + 20)) $((cy + oy + dy)))" = "336699" ] && { oy=$((oy + dy)); break; }
  done
  for dx in $(seq -6 6); do
    [ "$(pixel $((cx + ox + dx)) $((cy + oy + 20)))" = "336699" ] && { ox=$((ox + dx)); break; }
  done
  # (The marker square at the viewport's corner covers the canvas's very first pixels.)
  [ "$(pixel $((cx + ox)) $((cy + oy + 20)))" = "336699" ] && [ "$(pixel $((cx + ox - 1)) $((cy + oy + 20)))" != "336699" ] ||
    fail "canvas origin not found near ($((cx + ox)), $((cy + oy)))"
  # Palette entry 8 (red 237, 28, 36) as the foreground; the pencil (an open leaves no tool
  # chosen), its button second in the strip.
  click $((4 + 32 + 16 * 4 + 8)) $((6 + 8)) 1
  click 56 $((43 + 24 + 12)) 1
}

# The line: canvas points relative to the dot, 10 moves. `at X Y` puts the pointer on the canvas
# point (300 + X, 200 + Y) at the zoom `zoom`, whose pixel (300, 200) starts at screen (bx, by).
at() { xdotool mousemove "$((bx + zoom * $1))" "$((by + zoom * $2))"; }
line() {
  at -40 -20
  pause
  xdotool mousedown 1
  for i in $(seq 1 10); do
    at $((-40 + 9 * i)) $((-20 + 4 * i))
    pause 0.05
  done
  xdotool mouseup 1
  pause 0.3
}
save_as() {
  xdotool key ctrl+s
  sleep 1
  xdotool type --delay 20 "$1"
  xdotool key Return
  sleep 1
  [ -f "$1" ] || fail "no file written at $1"
}

# ---- at 200 %, zoomed in about the dot
open_picture
px=$((cx + ox + 300))
py=$((cy + oy + 200))
xdotool mousemove "$px" "$py"
pause
xdotool keydown ctrl
xdotool click 4
pause
xdotool click 4
xdotool keyup ctrl
pause 0.5
# The dot is now a 2 x 2 block; its top-left must be within a screen pixel of the pointer.
block=$(region 15 15 $((px - 7)) $((py - 7)) | awk '$3 == "000000" { print $1, $2; exit }')
[ -n "$block" ] || fail "the dot is not near the pointer after Ctrl+wheel"
set -- $block
bx=$((px - 7 + $1))
by=$((py - 7 + $2))
[ $((bx - px)) -ge -1 ] && [ $((bx - px)) -le 0 ] && [ $((by - py)) -ge -1 ] && [ $((by - py)) -le 0 ] ||
  fail "the dot moved from under the pointer: block at ($bx, $by), pointer at ($px, $py)"
[ "$(pixel $((bx + 1)) $((by + 1)))" = "000000" ] || fail "the dot is not a 2 x 2 block at 200 %"
[ "$(pixel $((bx + 2)) $((by + 2)))" = "336699" ] || fail "the dot is larger than 2 x 2 at 200 %"
zoom=2
line
zoomed="$work/zoomed.bmp"
save_as "$zoomed"

# ---- the pixel grid at 1600 %
xdotool key ctrl+g
xdotool mousemove "$bx" "$by"
pause
xdotool keydown ctrl
for _ in 1 2 3 4 5 6; do
  xdotool click 4
  pause 0.3
done
xdotool keyup ctrl
pause 0.8
shot="${shot_out:-$work/grid.png}"
import -window root -crop "320x240+$((cx + 112 + 20))+$((cy + 43 + 20))" "$shot"
# Along a screen row inside a canvas pixel (not on a grid line), the grid's grey columns come every
# 16 pixels.
for y in $(seq 0 15); do
  columns=$(convert "$shot" +repage -crop "320x1+0+$y" -depth 8 txt:- | sed -n 's/^\([0-9]*\),0:.*#808080.*/\1/p')
  count=$(echo "$columns" | grep -c . || true)
  [ "$count" -lt 100 ] && break
done
[ "$count" -ge 15 ] || fail "too few grid columns at 1600 %: $count"
prev=""
for c in $columns; do
  if [ -n "$prev" ]; then [ $((c - prev)) -eq 16 ] || fail "grid columns $prev and $c are not 16 apart"; fi
  prev=$c
done
kill "$program_pid"
wait "$program_pid" 2>/dev/null || true

# ---- the same canvas points at 100 %
open_picture
bx=$((cx + ox + 300))
by=$((cy + oy + 200))
zoom=1
line
actual="$work/actual.bmp"
save_as "$actual"

differing=$(compare -metric AE "$zoomed" "$actual" null: 2>&1 || true)
[ "$differing" = "0" ] || fail "$differing pixels differ between the line drawn at 200 % and at 100 %"
# The line's sixth point (305, 200) is red in the picture drawn zoomed.
[ "$(convert "$zoomed" -crop 1x1+305+200 -depth 8 txt:- | grep -o '#[0-9A-F]\{6\}')" = "#ED1C24" ] ||
  fail "the line is not in the saved picture"
echo "journey passed on display $DISPLAY"
