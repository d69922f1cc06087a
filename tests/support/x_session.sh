# What every real-window journey needs, sourced by the journey scripts:
#   x_require TOOL...   exits 77 (CTest's "skipped") when a tool is not installed;
#   x_start [XML]       an X server on a free display (Xvfb picks the number) and openbox with a
#                       configuration of its own: new windows take the focus, mouse bindings only
#                       on the title bar (a "Frame" or "Client" binding, the default Alt+drag move
#                       among them, grabs presses inside the window, so none is made); XML goes
#                       into its <keyboard> section; exports DISPLAY;
#   fail MSG            prints the failure (and keeps a screenshot where E2E_FAILURE_SHOT names a
#                       file) and exits 1;
#   pause [SECONDS]     a short pause between pointer steps;
#   pixel X Y           the screen's colour at (X, Y) as RRGGBB.
# $work is a scratch folder removed at exit; every process whose pid is added to the array pids is
# stopped at exit, newest first. Only those processes are ever stopped.

work=$(mktemp -d)
pids=()
x_cleanup() {
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[i]}" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap x_cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
  [ -n "${E2E_FAILURE_SHOT:-}" ] && import -window root "$E2E_FAILURE_SHOT" 2>/dev/null
  exit 1
}

pause() { sleep "${1:-0.15}"; }

x_require() {
  local tool
  for tool in "$@"; do
    command -v "$tool" >/dev/null 2>&1 || { echo "SKIP: $tool is not installed"; exit 77; }
  done
}

x_start() {
  exec 3>"$work/display"
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
  pids+=($!)
  exec 3>&-
  for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
  [ -s "$work/display" ] || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
  export DISPLAY=":$(head -n1 "$work/display")"
  cat >"$work/rc.xml" <<XML
<?xml version="1.0" encoding="UTF-8"?>
<openbox_config xmlns="http://openbox.org/3.4/rc">
  <focus><focusNew>yes</focusNew><followMouse>no</followMouse></focus>
  <placement><policy>Smart</policy></placement>
  <desktops><number>1</number></desktops>
  <keyboard>${1:-}</keyboard>
  <mouse>
    <context name="Titlebar">
      <mousebind button="Left" action="Press"><action name="Focus"/><action name="Raise"/></mousebind>
    </context>
  </mouse>
</openbox_config>
XML
  HOME="$work" openbox --config-file "$work/rc.xml" >"$work/openbox.log" 2>&1 &
  pids+=($!)
  sleep 0.5
}

pixel() {
  import -window root -crop "1x1+$1+$2" -depth 8 txt:- 2>/dev/null | grep -o '#[0-9A-Fa-f]\{6\}' | head -n1 |
    tr -d '#' | tr 'a-f' 'A-F'
}
