# The journeys' view of quillora's main window, sourced after tests/support/x_session.sh:
#   q_launch PROGRAM [ARG...]  starts the program (with its arguments) on the journey's display (its
#                     pid in program_pid and in pids) and waits for its main window, whose id lands
#                     in win;
#   q_client_area     the window's origin and size (wx, wy, ww, wh) and the origin of its client
#                     area below the menu bar (cx, cy), found as the first all-white row there;
#   click X Y BUTTON  a click at client pixels; caption prints the window's caption;
#   q_new_canvas, q_canvas_origin, q_red_stroke  answering the new-canvas dialog, finding the
#                     canvas on screen, and a red pencil stroke (see each below).

q_launch() {
  HOME="$work" XDG_RUNTIME_DIR="$work" QT_QPA_PLATFORM=xcb "$@" >"$work/quillora.log" 2>&1 &
  program_pid=$!
  pids+=($program_pid)
  win=""
  for _ in $(seq 100); do
    win=$(xdotool search --name '^Pelmora2012' 2>/dev/null | head -n1 || true)
    [ -n "$win" ] && break
    sleep 0.1
  done
  [ -n "$win" ] || fail "no quillora window: $(cat "$work/quillora.log")"
  sleep 1
}

q_client_area() {
  eval "$(xdotool getwindowgeometry --shell "$win")"
  wx=$X
  wy=$Y
  ww=$WIDTH
  wh=$HEIGHT
  local menu=0 dy
  for dy in $(seq 1 60); do
    if [ "$(pixel $((wx + 600)) $((wy + dy)))" = "FFFFFF" ] && [ "$(pixel $((wx + 850)) $((wy + dy)))" = "FFFFFF" ]; then
      menu=$dy
      break
    fi
  done
  [ "$menu" -gt 0 ] || fail "client area not found"
  cx=$wx
  cy=$((wy + menu))
}

click() {
  xdotool mousemove "$((cx + $1))" "$((cy + $2))"
  pause
  xdotool click "$3"
  pause
}

caption() { xdotool getwindowname "$win"; }

# q_new_canvas W H DOWN: answers the new-canvas dialog that has the focus in its width field with
# W x H and the colour DOWN entries below "白色", then OK (Enter).
q_new_canvas() {
  xdotool key ctrl+a
  xdotool type --delay 60 "$1"
  xdotool key Tab ctrl+a
  xdotool type --delay 60 "$2"
  xdotool key Tab
  local i
  for ((i = 0; i < $3; i++)); do xdotool key Down; done
  xdotool key Return
  sleep 0.8
}

# q_canvas_origin RRGGBB: the canvas's pixel (0, 0) in client pixels (ox, oy), from the layout's
# place (tool strip 112 + 3, top bar 43 + 2) and the canvas's own colour found near it.
q_canvas_origin() {
  ox=$((112 + 3))
  oy=$((43 + 2))
  local d
  for d in $(seq -6 6); do
    [ "$(pixel $((cx + ox + 20)) $((cy + oy + d)))" = "$1" ] && { oy=$((oy + d)); break; }
  done
  for d in $(seq -6 6); do
    [ "$(pixel $((cx + ox + d)) $((cy + oy + 20)))" = "$1" ] && { ox=$((ox + d)); break; }
  done
}

# q_red_stroke Y: palette entry 8 (red 237, 28, 36) as the foreground, then a pencil stroke along
# canvas row Y from x 40 to x 300.
q_red_stroke() {
  click $((4 + 32 + 16 * 4 + 8)) $((6 + 8)) 1
  xdotool mousemove "$((cx + ox + 40))" "$((cy + oy + $1))"
  pause
  xdotool mousedown 1
  local x
  for x in $(seq 60 20 300); do
    xdotool mousemove "$((cx + ox + x))" "$((cy + oy + $1))"
    pause 0.05
  done
  xdotool mouseup 1
  pause 0.3
}
