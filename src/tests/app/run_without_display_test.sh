#!/bin/sh
# The client program on a generated data tree with no display at all (no X server, no Wayland, no
# video driver asked for): it must stop at once with one line naming the missing display and a
# failure status, rather than run unseen. Arguments: the client, the data generator.
set -u
client=$1
generator=$2
data="$TMPDIR/sample-data"
"$generator" --out "$data" >/dev/null || exit 1
status=0
output=$(env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER \
  ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" \
  timeout 120 "$client" --data-path "$data" --disable-sound 2>&1) || status=$?
echo "$output" | tail -n 5
echo "client exit status: $status"
[ "$status" -ne 0 ] && [ "$status" -ne 124 ] || exit 1
echo "$output" | grep -q "Failed to open the window: no display could be reached" || exit 1
