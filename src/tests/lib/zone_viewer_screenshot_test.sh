#!/bin/sh
# The zone viewer on a generated data tree in a virtual X server: once its window exists, the test
# program screenshots it (polling until the zone has loaded), writes the PNG and checks that the
# zone is drawn; then the client is asked to quit. Arguments: the client, the data generator, the
# test program, the window title, the PNG to write.
set -eu
client=$1
generator=$2
tests=$3
title=$4
png=$5
data="$TMPDIR/sample-data"
"$generator" --out "$data" >/dev/null
SDL_VIDEODRIVER=x11 ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" \
  "$client" --data-path "$data" --zone-viewer --zone 1 &
pid=$!
# A client that never shows its window fails the test within two minutes, with the stacks of its
# threads (where gdb is installed) to show where it stopped.
window=$(timeout 120 xdotool search --sync --name "^$title\$" | head -n 1) || true
if [ -z "$window" ]; then
  echo "no window \"$title\" within 120 s" >&2
  if command -v gdb >/dev/null 2>&1; then
    gdb -p "$pid" -batch -ex "thread apply all bt" >&2 2>&1 || true
  fi
  kill -KILL "$pid" 2>/dev/null || true
  exit 1
fi
status=0
VOSK_ZONE_VIEWER_WINDOW="$window" VOSK_ZONE_VIEWER_PNG="$png" \
  ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" \
  "$tests" --gtest_filter='ZoneViewerScreenshotX11.*' || status=$?
echo "screenshot: $png"
kill -TERM "$pid"
wait "$pid" || true
exit "$status"
