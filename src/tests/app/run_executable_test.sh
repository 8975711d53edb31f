#!/bin/sh
# The client program on a generated data tree, in a virtual X server: once its game window exists
# it is asked to quit (SIGTERM, which the window layer turns into a close request) and must end
# with status 0. Arguments: the client, the data generator, the window title.
set -eu
client=$1
generator=$2
title=$3
data="$TMPDIR/sample-data"
"$generator" --out "$data" >/dev/null
# A real window for xdotool to find; leak reports of the system's GL and D-Bus libraries are not ours.
SDL_VIDEODRIVER=x11 ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" \
  "$client" --data-path "$data" &
pid=$!
# A client that never shows its window fails the test within 90 s (inside the test's time limit),
# with the stacks of its threads and child processes to show where it stopped.
if ! "$(dirname "$0")/wait_for_client_window.sh" "$pid" "$title" 90 >/dev/null; then
  wait "$pid" || echo "client exit status: $?"
  exit 1
fi
kill -TERM "$pid"
status=0
wait "$pid" || status=$?
echo "client exit status: $status"
exit "$status"
