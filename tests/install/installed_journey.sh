#!/usr/bin/env bash
# Installs the build into a temporary root (DESTDIR, prefix /usr) and uses the installed tree as
# a person would: the layout of the install, the validators on the installed desktop entry and
# metainfo, `quillora --version` and `--help`, the colour-picker library registered and hosted
# from the install, then, in a real X server of its own (Xvfb + openbox), the program started by
# the desktop entry's command without a file (the new-canvas dialog), with a picture (caption, no
# new-canvas dialog, the canvas on screen as large as the picture), and with a file that is no
# picture (the error window, then the new-canvas dialog). Everything started here is stopped by its
# process id. Exits 77 (skipped) when one of the X tools is not installed.
#
# Usage: installed_journey.sh <build dir> <app id> <version>
set -euo pipefail
build=$1
id=$2
version=$3
. "$(dirname "$0")/../support/x_session.sh"
x_require Xvfb openbox xdotool import convert desktop-file-validate appstreamcli
stop() {  # stop <pid>: ends one process started here and waits for it
  kill "$1" 2>/dev/null || true
  wait "$1" 2>/dev/null || true
}
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_DATA_HOME="$work/home/.local/share"
export XDG_RUNTIME_DIR="$work/run"
mkdir -p "$HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"

# ---- install
root="$work/root"
DESTDIR="$root" cmake --install "$build" --prefix /usr >"$work/install.log" 2>&1 ||
  fail "install: $(tail -n 20 "$work/install.log")"
usr="$root/usr"
for f in bin/quillora bin/zandrel-regsvr bin/zandrel-host share/applications/$id.desktop \
         share/metainfo/$id.metainfo.xml share/icons/hicolor/scalable/apps/$id.svg; do
  [ -e "$usr/$f" ] || fail "not installed: $f"
done
[ -x "$usr/bin/quillora" ] || fail "bin/quillora is not executable"
for size in 16 22 24 32 48 64 128 256; do
  [ -s "$usr/share/icons/hicolor/${size}x${size}/apps/$id.png" ] || fail "no $size pixel icon installed"
done
lib=$(find "$usr/lib" -name libzandrel.so | head -n1)
[ -n "$lib" ] || fail "libzandrel.so is not installed under lib"
# The data folder lies under share, not beside the program.
[ ! -e "$usr/bin/Data" ] || fail "a Data folder was installed beside the program"
for sub in brushs pattens; do
  n=$(find "$usr/share/quillora/Data/$sub" -name '*.bmp' | wc -l)
  [ "$n" -gt 0 ] || fail "no bitmaps in share/quillora/Data/$sub"
  n_src=$(find "$(dirname "$0")/../../resources/Data/$sub" -name '*.bmp' | wc -l)
  [ "$n" -eq "$n_src" ] || fail "share/quillora/Data/$sub holds $n bitmaps, the sources $n_src"
done

# ---- the installed entry and metainfo pass the validators, and fit together in the tree
desktop-file-validate "$usr/share/applications/$id.desktop" || fail "desktop-file-validate"
appstreamcli validate --no-net "$usr/share/metainfo/$id.metainfo.xml" || fail "appstreamcli validate"
appstreamcli validate-tree --no-net "$root" >"$work/tree.log" 2>&1 || fail "validate-tree: $(cat "$work/tree.log")"

# ---- the command line without a display
out=$(QT_QPA_PLATFORM=offscreen "$usr/bin/quillora" --version) || fail "--version exited with $?"
[ "$out" = "quillora $version" ] || fail "--version printed '$out'"
out=$(QT_QPA_PLATFORM=offscreen "$usr/bin/quillora" --help) || fail "--help exited with $?"
grep -q -- "--version" <<<"$out" || fail "--help lists no --version: $out"
grep -q "\[文件\]" <<<"$out" || fail "--help shows no [文件]: $out"
rc=0
QT_QPA_PLATFORM=offscreen "$usr/bin/quillora" a.bmp b.bmp >"$work/two.out" 2>"$work/two.err" || rc=$?
[ "$rc" -eq 1 ] || fail "two files: exit status $rc"
[ -s "$work/two.err" ] || fail "two files: no error printed"

# ---- the colour-picker library registered from the install and hosted
export ZANDREL_REGISTRY="$work/registry.reg"
"$usr/bin/zandrel-regsvr" "$lib" >"$work/regsvr.log" 2>&1 || fail "zandrel-regsvr: $(cat "$work/regsvr.log")"
grep -q "$lib" "$ZANDREL_REGISTRY" || fail "the registry does not name the installed library"
QT_QPA_PLATFORM=offscreen "$usr/bin/zandrel-host" --check --properties "$work/host.properties" \
  >"$work/host.log" 2>&1 || fail "zandrel-host --check: $(cat "$work/host.log")"

# ---- X server on a free display, and openbox
x_start

wait_window() {  # wait_window <name regex> -> prints the first window id, or nothing after 10 s
  local w=""
  for _ in $(seq 100); do
    w=$(xdotool search --name "$1" 2>/dev/null | head -n1 || true)
    [ -n "$w" ] && break
    sleep 0.1
  done
  echo "$w"
}
# The desktop entry's command with %f replaced by the file, run from the installed bin/ on PATH.
launch() {  # launch <file or ""> <log>
  local exec_line
  exec_line=$(sed -n 's/^Exec=//p' "$usr/share/applications/$id.desktop")
  local words=()
  read -ra words <<<"$exec_line"
  local argv=()
  for w in "${words[@]}"; do
    if [ "$w" != "%f" ]; then argv+=("$w"); elif [ -n "$1" ]; then argv+=("$1"); fi
  done
  (cd "$work" && PATH="$usr/bin:$PATH" QT_QPA_PLATFORM=xcb exec "${argv[@]}") >"$2" 2>&1 &
  pids+=($!)
}

# ---- from the menu, without a file: the new-canvas dialog over the main window
launch "" "$work/quillora0.log"
program=${pids[-1]}
new=$(wait_window '^欢迎$')
[ -n "$new" ] || fail "no new-canvas dialog when started without a file: $(cat "$work/quillora0.log")"
[ -n "$(wait_window '^Pelmora2012$')" ] || fail "no main window behind the new-canvas dialog"
stop "$program"

# ---- a picture: 300 x 200 of one colour no part of the window uses, with a 1-pixel frame
pictures="$work/图片"
mkdir -p "$pictures"
convert -size 298x198 xc:'#1E8C5A' -bordercolor '#C81E64' -border 1 -type TrueColor "BMP3:$pictures/画.bmp"
launch "$pictures/画.bmp" "$work/quillora1.log"
program=${pids[-1]}
win=$(wait_window '^Pelmora2012')
[ -n "$win" ] || fail "no quillora window: $(cat "$work/quillora1.log")"
sleep 1.5
[ -z "$(xdotool search --name '^欢迎$' 2>/dev/null || true)" ] || fail "the new-canvas dialog opened with a picture"
[ -z "$(xdotool search --name '错误' 2>/dev/null || true)" ] || fail "an error window opened with a picture"
[ "$(xdotool getwindowname "$win")" = "Pelmora2012" ] || fail "caption: $(xdotool getwindowname "$win")"
import -window root "$work/shot1.png"  # screen coordinates: the main window is the only one
# The canvas on screen: the bounding box of the picture's frame colour is the picture's size, and
# its inside colour fills the box 1 pixel in (the resize grips may cover bits of the edges).
bbox() {  # bbox <png> <colour> -> WxH+X+Y of the pixels of that colour
  convert "$1" -fill black +opaque "$2" -fill white -opaque "$2" -format '%@' info:
}
frame=$(bbox "$work/shot1.png" '#C81E64')
inside=$(bbox "$work/shot1.png" '#1E8C5A')
[ "${frame%%+*}" = "300x200" ] || fail "canvas frame on screen is $frame, expected 300x200"
IFS=+ read -r _ fx fy <<<"$frame"
[ "$inside" = "298x198+$((fx + 1))+$((fy + 1))" ] || fail "canvas inside on screen is $inside, frame $frame"
# The installed data folder is found: the magic bag stamps the first installed brush in the
# foreground colour (black) where the canvas is pressed. Its button lies 384 pixels down the tool
# strip, which starts where the canvas's row 0 is less 1 (the canvas sits at (116, 44) of the client
# area, the strip at (0, 43)).
blacks() { convert "$1" -crop "298x198+$((fx + 1))+$((fy + 1))" -fill white +opaque black -fill black -opaque black \
  -negate -format '%[fx:round(mean*w*h)]' info:; }
[ "$(blacks "$work/shot1.png")" = 0 ] || fail "black on the canvas before the stamp"
xdotool mousemove $((fx - 116 + 56)) $((fy - 1 + 384 + 12)) click 1
sleep 0.3
xdotool mousemove $((fx + 150)) $((fy + 100)) click 1
sleep 0.5
import -window root "$work/shot2.png"
[ "$(blacks "$work/shot2.png")" -gt 20 ] || fail "no brush stamp: the installed brushes were not found"
stop "$program"

# ---- a file that is no picture: the error window, then the new-canvas dialog
printf 'this is a text, not a picture\n' >"$pictures/notes.bmp"
launch "$pictures/notes.bmp" "$work/quillora2.log"
program=${pids[-1]}
err=$(wait_window '^Vantoro提醒您:错误$')
[ -n "$err" ] || fail "no error window for a text file: $(cat "$work/quillora2.log")"
[ -z "$(xdotool search --name '^欢迎$' 2>/dev/null || true)" ] || fail "the new-canvas dialog came before the error window"
sleep 0.8
xdotool windowactivate --sync "$err" 2>/dev/null || true
xdotool key Return
new=$(wait_window '^欢迎$')
[ -n "$new" ] || fail "no new-canvas dialog after the error window"
[ -z "$(xdotool search --name '^Vantoro提醒您:错误$' 2>/dev/null || true)" ] || fail "the error window stayed open"
sleep 0.5
xdotool windowactivate --sync "$new" 2>/dev/null || true
xdotool key Return
for _ in $(seq 50); do [ -z "$(xdotool search --name '^欢迎$' 2>/dev/null || true)" ] && break; sleep 0.1; done
[ -z "$(xdotool search --name '^欢迎$' 2>/dev/null || true)" ] || fail "the new-canvas dialog did not close"
win=$(wait_window '^Pelmora2012')
[ "$(xdotool getwindowname "$win")" = "Pelmora2012" ] || fail "caption after the dialog: $(xdotool getwindowname "$win")"
stop "$program"
echo "installed journey passed on display $DISPLAY"
