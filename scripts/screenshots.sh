#!/usr/bin/env bash
# Remakes the AppStream screenshots in data/screenshots/: the main window with
# the picker docked beneath it, three frames in the job list, once in each
# language Moraven speaks (main-window-en.png, main-window-ru.png).
#   scripts/screenshots.sh [PROGRAM]
# Without PROGRAM it sets up and builds build-release/ first and shows the
# program as it is shipped. The frames lie in /tmp/shot/frames, the folder
# the picker shows; the script refuses to start while that folder exists.
set -euo pipefail
cd "$(dirname "$0")/.."

if [ "${1:-}" != --on-display ]; then
  program=${1:-}
  if [ -z "$program" ]; then
    scripts/setup.sh
    scripts/build.sh --release
    program=build-release/moraven
  fi
  # A white screen, so the rounded corners show white around the windows.
  exec xvfb-run -a -s "-screen 0 1280x1024x24 -wr" "$0" --on-display "$(realpath "$program")"
fi
program=$2

# mkdir fails on a folder that is there already, so nobody else's folder is used.
work=/tmp/shot
mkdir -m 700 "$work" || { echo "$work is there already; remove it and try again"; exit 1; }
trap 'rm -rf "$work"' EXIT

# shot(LANGUAGE OUTPUT): starts Moraven in that language with three frames
# and slides the picker out.
shot() {
  rm -rf "${work:?}"/*
  mkdir -p "$work/frames" "$work/config/moraven" "$work/state"
  mkdir -m 700 "$work/runtime"
  for n in 01 02 03 04 05 06; do
    printf 'frame %s' "$n" > "$work/frames/capture_$n.png"
  done
  printf '[Main]\nMask=shot####\nFirNum=1\nExt=1\n' > "$work/config/moraven/renamer.ini"

  (cd "$work/frames" && exec env LANGUAGE="$1" LANG=C.UTF-8 LC_ALL= LC_MESSAGES= \
     XDG_CONFIG_HOME="$work/config" XDG_STATE_HOME="$work/state" \
     XDG_RUNTIME_DIR="$work/runtime" QT_QPA_PLATFORM=xcb \
     "$program" capture_03.png capture_01.png capture_02.png) &
  local pid=$!
  local main="" picker="" shown X Y WIDTH HEIGHT
  for _ in $(seq 100); do
    main=$(xdotool search --onlyvisible --name '^Moraven$' 2>/dev/null | head -1) && [ -n "$main" ] && break
    sleep 0.2
  done
  [ -n "$main" ] || { echo "Moraven did not show its window"; kill "$pid"; exit 1; }
  sleep 1
  eval "$(xdotool getwindowgeometry --shell "$main")"
  local left=$X top=$Y width=$WIDTH main_height=$HEIGHT
  # "Выбрать файло" ("Pick files"), then the pointer off the windows.
  xdotool mousemove $((left + 176 + 48)) $((top + 88 + 12)) click 1
  xdotool mousemove 1279 1023
  for _ in $(seq 100); do
    picker=$(xdotool search --onlyvisible --name '^Form2$' 2>/dev/null | head -1) && [ -n "$picker" ] && break
    sleep 0.2
  done
  [ -n "$picker" ] || { echo "the picker did not show"; kill "$pid"; exit 1; }
  # The picker unrolls row by row and then takes the focus: grabbed again,
  # with a white margin, until two grabs in a row are the same picture.
  local margin=6 settled=false
  for _ in $(seq 60); do
    sleep 0.5
    # As far down as the picker's shape shows it, which ends above its window.
    shown=$(xwininfo -shape -id "$picker" | sed -n 's/.*Window shape extents: *[0-9]*x\([0-9]*\)+.*/\1/p')
    ffmpeg -loglevel error -y -f x11grab -draw_mouse 0 -video_size $((width + 2 * margin))x$((main_height + shown + 2 * margin)) \
      -i "$DISPLAY+$((left - margin)),$((top - margin))" -frames:v 1 "$work/grab.png"
    if cmp -s "$work/grab.png" "$work/last.png"; then
      settled=true
      break
    fi
    mv "$work/grab.png" "$work/last.png"
  done
  $settled || { echo "the windows did not settle"; kill "$pid"; exit 1; }
  cp "$work/last.png" "$2"
  kill "$pid"
  wait "$pid" || true
  echo "Made $2"
}

shot en data/screenshots/main-window-en.png
shot ru data/screenshots/main-window-ru.png
