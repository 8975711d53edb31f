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
# threads and child processes to show where it stopped.
window=$("$(dirname "$0")/wait_for_client_window.sh" "$pid" "$title" 120) || exit 1
status=0
VOSK_ZONE_VIEWER_WINDOW="$window" VOSK_ZONE_VIEWER_PNG="$png" \
  ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" \
  "$tests" --gtest_filter='ZoneViewerScreenshotX11.*' || status=$?
echo "screenshot: $png"
kill -TERM "$pid"
wait "$pid" || true
exit "$status"
