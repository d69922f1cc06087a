# The journeys' view of quillora's main window, sourced after tests/support/x_session.sh:
#   q_launch PROGRAM [ARG...]  starts the program (with its arguments) on the journey's display (its
#                     pid in program_pid and in pids) and waits for its main window, whose id lands
#                     in win;
#   q_client_area     the window's origin and size (wx, wy, ww, wh) and the origin of its client
#                     area below the menu bar (cx, cy), found as the first all-white row there;
#   click X Y BUTTON  a click at client pixels; caption prints the window's caption.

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
