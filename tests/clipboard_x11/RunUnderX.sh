#!/bin/sh
# Runs a test program on an X server of its own (Xvfb), so that it shares a
# clipboard with the programs it starts. Exits 77 (skipped for ctest) only
# when no X server can be started here.
# Usage: RunUnderX.sh <program> [arguments...]
#
# One xvfb-run only: a server started to probe and then stopped removes its
# socket as it exits, which can be the socket of the next server given the
# same display number; the program would then find no display.
Server="-screen 0 640x480x24 -nolisten tcp"
if ! command -v xvfb-run >/dev/null 2>&1 || ! command -v Xvfb >/dev/null 2>&1; then
  echo "RunUnderX: Xvfb is not installed; skipped"
  exit 77
fi
Started=$(mktemp) || exit 1
rm -f "$Started"
QT_QPA_PLATFORM=xcb
export QT_QPA_PLATFORM
# The marker tells a server that did not start from the program's own
# failure; xvfb-run runs the program even when its tries to start one ran out.
xvfb-run -a -s "$Server" sh -c '[ -S "/tmp/.X11-unix/X${DISPLAY#:}" ] && touch "$0" && exec "$@"' "$Started" "$@"
Result=$?
if [ ! -e "$Started" ]; then
  echo "RunUnderX: no X server could be started; skipped"
  exit 77
fi
rm -f "$Started"
exit $Result
