#!/usr/bin/env bash
# Runs a command on a fresh Xvfb screen of its own, either bare or under a
# window manager that has taken the screen before the command starts.
#   x_session.sh [--wm openbox|xfwm4] [--screen 1280x1024x24] -- command args...
# The command sees MORAVEN_WM set to the window manager's name, or "none".
set -euo pipefail

wm=none
screen=1280x1024x24
while [ $# -gt 0 ]; do
  case "$1" in
    --wm) wm=$2; shift 2 ;;
    --screen) screen=$2; shift 2 ;;
    --) shift; break ;;
    *) break ;;
  esac
done

pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
}
trap cleanup EXIT

# Xvfb picks a free display itself and reports it, so parallel runs never collide.
displayfile=$(mktemp)
Xvfb -displayfd 1 -screen 0 "$screen" -nolisten tcp >"$displayfile" 2>/dev/null &
pids+=($!)
for _ in $(seq 600); do
  [ -s "$displayfile" ] && break
  sleep 0.1
done
display=$(head -n1 "$displayfile")
rm -f "$displayfile"
[ -n "$display" ] || { echo "Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$display"
for _ in $(seq 600); do
  xdpyinfo >/dev/null 2>&1 && break
  sleep 0.1
done

start_wm() {
  case "$wm" in
    openbox) openbox --sm-disable >"$wmlog" 2>&1 & ;;
    # xfwm4 reads its settings over D-Bus, so it gets a session bus of its own.
    xfwm4) dbus-run-session -- xfwm4 --compositor=off --sm-client-disable >"$wmlog" 2>&1 & ;;
    *) echo "unknown window manager $wm" >&2; exit 2 ;;
  esac
  wmpid=$!
  pids+=($wmpid)
}

if [ "$wm" != none ]; then
  wmlog=$(mktemp)
  # A window manager has taken the screen once it names its check window on
  # the root. Now and then a window manager started right after Xvfb answers
  # fails to open the display and exits; it is started again then.
  taken=
  for _ in 1 2 3 4 5; do
    start_wm
    for _ in $(seq 300); do
      if xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; then taken=1; break; fi
      kill -0 "$wmpid" 2>/dev/null || break
      sleep 0.1
    done
    [ -n "$taken" ] && break
    kill "$wmpid" 2>/dev/null || true
    wait "$wmpid" 2>/dev/null || true
    sleep 0.5
  done
  if [ -z "$taken" ]; then
    echo "$wm did not take the screen:" >&2
    cat "$wmlog" >&2
    exit 1
  fi
  rm -f "$wmlog"
fi

export MORAVEN_WM=$wm
"$@"
