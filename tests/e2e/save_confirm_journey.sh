#!/usr/bin/env bash
# End-to-end journey of the close confirmation in a real X server: starts Xvfb on a free display and
# openbox (a configuration of its own, with Alt+F4 closing a window as its close box does), runs
# quillora, answers the start-up's new-canvas dialog with 800 x 600 in black, draws a red pencil
# stroke on the untitled canvas, closes the main window, finds the window "Vantoro提醒您确认",
# presses "保存", types a path into the save dialog, and checks that the program has ended and the
# file is a bitmap of 800 x 600 with the stroke in it (and that no draft was written). Xvfb, openbox
# and quillora are stopped by their process ids.
#
# Usage: save_confirm_journey.sh <path to quillora>
set -euo pipefail
program=$1
. "$(dirname "$0")/../support/x_session.sh"
. "$(dirname "$0")/main_window.sh"
x_require Xvfb openbox xdotool import convert identify
# Alt+F4 asks the focused window to close, as its close box does.
x_start '<keybind key="A-F4"><action name="Close"/></keybind>'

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
check 150 100 ED1C24

# Close the main window: the close confirmation asks.
xdotool windowactivate --sync "$win" 2>/dev/null || true
xdotool key alt+F4
confirm=""
for _ in $(seq 50); do
  confirm=$(xdotool search --name '^Vantoro提醒您确认$' 2>/dev/null | head -n1 || true)
  [ -n "$confirm" ] && break
  sleep 0.1
done
[ -n "$confirm" ] || fail "no close confirmation after closing the window"
sleep 0.5
kill -0 "$program_pid" 2>/dev/null || fail "the program ended without asking"

# "保存" lies at (16, 88), 81 x 25 in the window's client area.
xdotool mousemove --window "$confirm" 56 100
pause
xdotool click 1
dialog=""
for _ in $(seq 50); do
  dialog=$(xdotool search --name '^Save$' 2>/dev/null | head -n1 || true)
  [ -n "$dialog" ] && break
  sleep 0.1
done
[ -n "$dialog" ] || fail "no save dialog after pressing 保存"
sleep 0.5
saved="$work/kept drawing.bmp"
xdotool type --delay 20 "$saved"
xdotool key Return

# The program ends at once after the save.
for _ in $(seq 50); do
  kill -0 "$program_pid" 2>/dev/null || break
  sleep 0.1
done
kill -0 "$program_pid" 2>/dev/null && fail "the program is still running after the save"
[ -f "$saved" ] || fail "no file written at $saved"
[ "$(head -c 2 "$saved")" = "BM" ] || fail "the saved file is not a bitmap"
[ "$(identify -format '%w x %h' "$saved")" = "800 x 600" ] || fail "saved size: $(identify -format '%w x %h' "$saved")"
for point in "150 100 ED1C24" "280 100 ED1C24" "150 130 000000" "10 10 000000"; do
  set -- $point
  got=$(filepixel "$saved" "$1" "$2")
  [ "$got" = "$3" ] || fail "file pixel ($1, $2): expected $3, got $got"
done
[ -z "$(find "$work" -name 'autosave.bmp' -print -quit)" ] || fail "a draft was written although the picture was saved"
echo "journey passed on display $DISPLAY"
