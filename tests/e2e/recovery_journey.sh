#!/usr/bin/env bash
# End-to-end journey of the recovery copies in a real X server: starts Xvfb on a free display and
# openbox, runs quillora, answers the new-canvas dialog with 800 x 600 in black, draws a red pencil
# stroke, waits past the idle delay until the copy is on the disk, starts a second instance (which
# offers nothing: the first still runs) and stops it, then kills the first with SIGKILL. The next
# start offers the drawing in "恢复未保存的绘画"; "恢复" (Enter) puts it on the canvas with the
# modified marker; the save-as command writes it, and the file's pixels are the drawing's. A
# clean exit then leaves no recovery file. Every process is stopped by its own process id.
#
# Usage: recovery_journey.sh <path to quillora>
set -euo pipefail
program=$1
. "$(dirname "$0")/../support/x_session.sh"
. "$(dirname "$0")/main_window.sh"
x_require Xvfb openbox xdotool import convert identify
x_start '<keybind key="A-F4"><action name="Close"/></keybind>'
export XDG_STATE_HOME="$work/state" XDG_CONFIG_HOME="$work/config"
recovery="$work/state/Pelmora/quillora/recovery"

wait_window() {  # wait_window TITLE-REGEX -> window id on stdout
  local id=""
  for _ in $(seq 80); do
    id=$(xdotool search --name "$1" 2>/dev/null | head -n1 || true)
    [ -n "$id" ] && break
    sleep 0.1
  done
  echo "$id"
}
copies() { find "$recovery" -name description 2>/dev/null | wc -l; }

# ---- first instance: draw, wait for the copy, kill it
q_launch "$program"
q_new_canvas 800 600 1
q_client_area
q_canvas_origin 000000
[ "$(copies)" = 0 ] || fail "a copy before any drawing"
q_red_stroke 100
[ "$(caption)" = "Pelmora2012*" ] || fail "caption after drawing: $(caption)"
for _ in $(seq 60); do
  [ "$(copies)" = 1 ] && break
  sleep 0.1
done
[ "$(copies)" = 1 ] || fail "no recovery copy 6 s after the drawing"
first_pid=$program_pid

# A second instance at the same time offers nothing and takes nothing: it goes to its new-canvas
# dialog.
HOME="$work" XDG_RUNTIME_DIR="$work" QT_QPA_PLATFORM=xcb "$program" >"$work/second.log" 2>&1 &
second_pid=$!
pids+=($second_pid)
[ -n "$(wait_window '^欢迎$')" ] || fail "the second instance shows no new-canvas dialog"
[ -z "$(xdotool search --name '^恢复未保存的绘画$' 2>/dev/null || true)" ] || fail "the second instance offered the first one's drawing"
kill -9 "$second_pid"
wait "$second_pid" 2>/dev/null || true
[ "$(copies)" = 1 ] || fail "the second instance touched the first one's copy"

kill -9 "$first_pid"
wait "$first_pid" 2>/dev/null || true
sleep 0.3

# ---- next start: the offer, recover, save
q_launch "$program"
offer=$(wait_window '^恢复未保存的绘画$')
[ -n "$offer" ] || fail "no recovery offer after the kill: $(cat "$work/quillora.log")"
[ -z "$(xdotool search --name '^欢迎$' 2>/dev/null || true)" ] || fail "the new-canvas dialog came before the offer"
xdotool windowactivate --sync "$offer" 2>/dev/null || true
sleep 0.3
xdotool key Return
sleep 1
[ -z "$(xdotool search --name '^欢迎$' 2>/dev/null || true)" ] || fail "the new-canvas dialog after recovering"
[ "$(caption)" = "Pelmora2012*" ] || fail "caption after recovering: $(caption)"
xdotool windowactivate --sync "$win" 2>/dev/null || true
xdotool key ctrl+s
dialog=$(wait_window '^另存为$')
[ -n "$dialog" ] || fail "no save-as dialog"
sleep 0.5
saved="$work/recovered drawing.bmp"
xdotool type --delay 20 "$saved"
xdotool key Return
for _ in $(seq 50); do [ -f "$saved" ] && break; sleep 0.1; done
[ -f "$saved" ] || fail "nothing saved at $saved"
[ "$(identify -format '%w x %h' "$saved")" = "800 x 600" ] || fail "saved size: $(identify -format '%w x %h' "$saved")"
filepixel() {
  convert "$1" -crop "1x1+$2+$3" -depth 8 txt:- 2>/dev/null | grep -o '#[0-9A-Fa-f]\{6\}' | head -n1 | tr -d '#' |
    tr 'a-f' 'A-F'
}
for point in "60 100 ED1C24" "150 100 ED1C24" "280 100 ED1C24" "150 130 000000" "10 10 000000" "799 599 000000"; do
  set -- $point
  got=$(filepixel "$saved" "$1" "$2")
  [ "$got" = "$3" ] || fail "file pixel ($1, $2): expected $3, got $got"
done
[ "$(caption)" = "Pelmora2012" ] || fail "caption after saving: $(caption)"

# ---- a clean exit leaves no recovery file
xdotool windowactivate --sync "$win" 2>/dev/null || true
xdotool key alt+F4
for _ in $(seq 50); do
  kill -0 "$program_pid" 2>/dev/null || break
  sleep 0.1
done
kill -0 "$program_pid" 2>/dev/null && fail "the program still runs after closing its window"
left=$(find "$recovery" -mindepth 1 2>/dev/null | head -n3)
[ -z "$left" ] || fail "recovery files after a clean exit: $left"
echo "journey passed on display $DISPLAY"
