#!/usr/bin/env python3
"""A stand-in screen reader for the benchmarks: listens on the desktop's
accessibility bus for the events a screen reader follows, so that programs
send them, and counts them. Runs until killed; prints the count on SIGTERM."""
import signal
import sys

import pyatspi

count = 0


def heard(_event):
    global count
    count += 1


def stop(*_):
    print(f"events heard: {count}", flush=True)
    pyatspi.Registry.stop()
    sys.exit(0)


signal.signal(signal.SIGTERM, stop)
for kind in ("object:state-changed", "object:children-changed", "object:property-change",
             "object:selection-changed", "focus:"):
    pyatspi.Registry.registerEventListener(heard, kind)
pyatspi.Registry.start()
