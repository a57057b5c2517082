#!/usr/bin/env bash
# Starts Moraven through its installed menu entry with two frames, as a file
# manager's "Open with" does (gio launch expands the entry's %F), then presses
# "Переименовать" and looks at the files: the frames were in the job list, in
# the order given, and the picker was in their folder.
# open_with.sh DESKTOP_ENTRY     (under an X server)
set -euo pipefail
entry=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/frames" "$work/config/moraven"
printf 'second' > "$work/frames/b.png"
printf 'first' > "$work/frames/a.png"
printf '[Main]\nMask=shot#\nFirNum=1\nExt=1\n' > "$work/config/moraven/renamer.ini"

XDG_CONFIG_HOME="$work/config" gio launch "$entry" "$work/frames/b.png" "$work/frames/a.png"

window=""
for _ in $(seq 100); do
  window=$(xdotool search --onlyvisible --name '^Moraven$' 2>/dev/null | head -1) && [ -n "$window" ] && break
  sleep 0.2
done
[ -n "$window" ] || { echo "FAIL: no Moraven window after launching $entry"; exit 1; }
pid=$(xdotool getwindowpid "$window")
sleep 1
eval "$(xdotool getwindowgeometry --shell "$window")"
# "Переименовать", then "Выход", at their places on the window.
xdotool mousemove $((X + 176 + 48)) $((Y + 120 + 12)) click 1
for _ in $(seq 100); do
  [ -f "$work/frames/shot2.png" ] && break
  sleep 0.2
done
xdotool mousemove $((X + 368 + 24)) $((Y + 144 + 20)) click 1
for _ in $(seq 50); do
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.2
done

status=0
[ "$(cat "$work/frames/shot1.png" 2>/dev/null)" = second ] || { echo "FAIL: shot1.png is not the first file given"; status=1; }
[ "$(cat "$work/frames/shot2.png" 2>/dev/null)" = first ] || { echo "FAIL: shot2.png is not the second file given"; status=1; }
if kill -0 "$pid" 2>/dev/null; then
  echo "FAIL: the program did not end on Выход"
  kill "$pid"
  status=1
fi
ls "$work/frames"
exit $status
