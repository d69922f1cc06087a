#!/usr/bin/env bash
# End-to-end journey in a real X server: starts Xvfb on a free display and openbox (with a
# configuration of its own, without the Alt+drag window move), runs quillora, picks a red
# foreground and a blue background from the palette, draws one pencil stroke with each button,
# types "x" to swap the colours and draws again, and checks the caption and the canvas pixels on
# screen. Xvfb, openbox and quillora are stopped
# by their process ids. With a second argument it also saves a screenshot of the main window there.
#
# Usage: pencil_journey.sh <path to quillora> [screenshot.png]
set -euo pipefail
program=$1
shot_out=${2:-}
. "$(dirname "$0")/../support/x_session.sh"
. "$(dirname "$0")/main_window.sh"
x_require Xvfb openbox xdotool import
x_start

# ---- the program
q_launch "$program"
# The start-up's new-canvas dialog has the focus: Enter confirms 500 x 400 in white.
xdotool key Return
sleep 0.5
[ "$(xdotool getwindowname "$win")" = "Pelmora2012" ] || fail "caption at start: $(xdotool getwindowname "$win")"

q_client_area

# Palette at (4, 6) of the top bar; entry 8 (red 237, 28, 36) is column 4, row 0, entry 22 (blue
# 77, 109, 243) column 11, row 0.
click $((4 + 32 + 16 * 4 + 8)) $((6 + 8)) 1
click $((4 + 32 + 16 * 11 + 8)) $((6 + 8)) 3

# The canvas's pixel (0, 0) in client pixels: strip 112 + 3, top bar 43 + 2.
ox=$((112 + 3))
oy=$((43 + 2))
stroke() {  # stroke button y: a pencil line from canvas x 40 to 240 at canvas row y
  xdotool mousemove "$((cx + ox + 40))" "$((cy + oy + $2))"
  pause
  xdotool mousedown "$1"
  pause
  for x in $(seq 60 20 240); do
    xdotool mousemove "$((cx + ox + x))" "$((cy + oy + $2))"
    pause 0.05
  done
  pause
  xdotool mouseup "$1"
  pause 0.3
}
stroke 1 100
caption=$(xdotool getwindowname "$win")
[ "$caption" = "Pelmora2012*" ] || fail "caption after drawing: $caption"
stroke 3 160
caption=$(xdotool getwindowname "$win")
[ "$caption" = "Pelmora2012*" ] || fail "caption after the second stroke: $caption"

check() {  # check x y expected (canvas pixels)
  local got
  got=$(pixel $((cx + ox + $1)) $((cy + oy + $2)))
  [ "$got" = "$3" ] || fail "canvas pixel ($1, $2): expected $3, got $got"
}
check 140 100 ED1C24   # left button: Color1, the red swatch
check 41 100 ED1C24
check 140 101 ED1C24   # line width 3
check 140 160 4D6DF3   # right button: Color2, the blue swatch
check 239 160 4D6DF3
check 140 130 FFFFFF   # between the strokes
check 140 103 FFFFFF
check 20 100 FFFFFF    # before the start

# A typed lower-case x swaps the colours: the left button now draws in blue.
xdotool key x
pause 0.3
stroke 1 200
check 140 200 4D6DF3

if [ -n "$shot_out" ]; then
  # A little more on the canvas for the picture: a star fan, brush stamps and a spray.
  tool() { click 56 $((43 + $1 + 12)) 1; }  # tool button whose top in the strip is $1
  drag() {  # drag button x1 y1 x2 y2 (canvas pixels), in ten steps
    xdotool mousemove "$((cx + ox + $2))" "$((cy + oy + $3))"
    pause
    xdotool mousedown "$1"
    for i in $(seq 1 10); do
      xdotool mousemove "$((cx + ox + $2 + ($4 - $2) * i / 10))" "$((cy + oy + $3 + ($5 - $3) * i / 10))"
      pause 0.05
    done
    xdotool mouseup "$1"
    pause 0.3
  }
  tool 72
  for y in 230 260 290 320 350; do drag 1 330 230 460 "$y"; done
  tool 384
  for x in 60 110 160 210; do drag 3 "$x" 300 "$x" 300; done
  tool 312
  drag 1 300 80 440 120
  xdotool mousemove "$((cx + 700))" "$((cy + 500))"
  pause 0.5
  import -window "$win" "$shot_out"
fi
echo "journey passed on display $DISPLAY"
