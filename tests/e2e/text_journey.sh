#!/usr/bin/env bash
# End-to-end journey of the text tool in a real X server: starts Xvfb on a free display and openbox
# (a configuration of its own, without the Alt+drag window move), runs quillora, confirms the
# new canvas, chooses the text tool and clicks on the canvas; the text dialog "文字" opens with its
# frame centred on the main window's frame and the keyboard focus in its text box; "测试" is typed
# through xdotool (one character each 200 ms: every non-ASCII character remaps a key code that the
# program sees only after the keymap notify) and Enter confirms. The journey then checks the caption and finds the
# two Chinese characters' ink beside the click point on screen. Xvfb, openbox and quillora are
# stopped by their process ids.
#
# Usage: text_journey.sh <path to quillora>
set -euo pipefail
program=$1
. "$(dirname "$0")/../support/x_session.sh"
. "$(dirname "$0")/main_window.sh"
x_require Xvfb openbox xdotool xprop xwininfo import
x_start

# ---- the program
q_launch "$program"
# The start-up's new-canvas dialog has the focus: Enter confirms the canvas it proposes.
xdotool key Return
sleep 0.5
[ "$(xdotool getwindowname "$win")" = "Pelmora2012" ] || fail "caption at start: $(xdotool getwindowname "$win")"

q_client_area

# The text tool's button: top 460 in the strip below the top bar (43 high).
click 56 $((43 + 460 + 12)) 1
# The canvas's pixel (0, 0) in client pixels: the viewport at (113, 42), the canvas at (3, 2) in it.
# Click at (100, 120).
ox=$((113 + 3))
oy=$((42 + 2))
px=100
py=120
click $((ox + px)) $((oy + py)) 1

dlg=""
for _ in $(seq 50); do
  dlg=$(xdotool search --name '^文字$' 2>/dev/null | head -n1 || true)
  [ -n "$dlg" ] && break
  sleep 0.1
done
[ -n "$dlg" ] || fail "the text dialog did not open: $(cat "$work/quillora.log")"
sleep 0.5
# Centred on the main window, frames included: the dialog's frame (title bar and borders, as the
# window manager gives them in _NET_FRAME_EXTENTS) centred on the main window's frame to a pixel.
frame_centre() {  # window id -> "x y" of its frame's centre, doubled to stay in whole numbers
  local l r t b x y w h
  IFS=', ' read -r l r t b < <(xprop -id "$1" _NET_FRAME_EXTENTS | sed 's/.*= //')
  read -r x y w h < <(xwininfo -id "$1" | awk '/Absolute upper-left X/ {x = $NF} /Absolute upper-left Y/ {y = $NF}
                                               /Width:/ {w = $NF} /Height:/ {h = $NF} END {print x, y, w, h}')
  echo "$((2 * (x - l) + w + l + r)) $((2 * (y - t) + h + t + b))"
}
read -r mx my < <(frame_centre "$win")
read -r dx dy < <(frame_centre "$dlg")
dcx=$((dx - mx))
dcy=$((dy - my))
[ "${dcx#-}" -le 2 ] && [ "${dcy#-}" -le 2 ] || fail "dialog's frame not centred on the main window's: off by $dcx, $dcy (half pixels)"

xdotool type --delay 200 "测试"
pause 0.5
xdotool key Return
for _ in $(seq 30); do
  [ -z "$(xdotool search --name '^文字$' 2>/dev/null || true)" ] && break
  sleep 0.1
done
[ -z "$(xdotool search --name '^文字$' 2>/dev/null || true)" ] || fail "Enter did not close the text dialog"
xdotool mousemove "$((cx + 700))" "$((cy + 560))"
pause 0.5
caption=$(xdotool getwindowname "$win")
[ "$caption" = "Pelmora2012*" ] || fail "caption after placing the text: $caption"

# Ink beside the click point: the non-white pixels of the 60 x 30 area right of and below it,
# with their horizontal extent. Two Chinese characters in the dialog's first size (8 points) are
# two full cells wide (about 22 pixels); a wrong character ("?") would be much narrower.
read -r count left right < <(import -window root -crop "60x30+$((cx + ox + px))+$((cy + oy + py))" -depth 8 txt:- 2>/dev/null |
  awk -F'[,:]' '/^[0-9]/ && $0 !~ /#FFFFFF/ { n++; if (min == "" || $1 < min) min = $1; if ($1 > max) max = $1 }
               END { print n + 0, (min == "" ? -1 : min), (max == "" ? -1 : max) }')
[ "$count" -gt 20 ] || fail "no text ink beside the click point ($count pixels)"
[ "$left" -le 3 ] || fail "the text starts $left pixels right of the click point"
width=$((right - left + 1))
[ "$width" -ge 17 ] || fail "the ink is $width pixels wide: not two Chinese characters"
# Nothing left of or above the click point.
[ "$(pixel $((cx + ox + px - 4)) $((cy + oy + py + 6)))" = "FFFFFF" ] || fail "ink left of the click point"
[ "$(pixel $((cx + ox + px + 8)) $((cy + oy + py - 3)))" = "FFFFFF" ] || fail "ink above the click point"
echo "text journey passed on display $DISPLAY ($count ink pixels, $width wide)"
