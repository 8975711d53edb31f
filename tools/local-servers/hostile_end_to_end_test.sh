#!/bin/sh
# The real client against vosk-local-servers --hostile, in a virtual X server. The client logs in
# by itself and enters the game; the game server then sends nonsense, a flood and mutated packets
# until the connection ends. After that and after every later loss (the login server, the world
# server, a packet cut in the middle then silence, a frame past the length limit, the game server
# closing at the join) the client must have logged the loss, keep drawing frames (a screenshot
# within 4 s of another must differ from it) and take a new login typed by xdotool, until a last
# login reaches the game again. Its resident memory is sampled all along and must stay under the
# bound. Arguments: the client, the data generator, the servers, the screenshot program, the output
# folder.
set -eu
. "$(dirname "$0")/end_to_end_common.sh"
# The sanitizer build's resident memory in the game is about 1 GiB here; the flood may add to it,
# never without bound.
memory_bound_kib=$((3 * 1024 * 1024))
rm -f "$out"/memory.log
start_servers --hostile --time-limit 840 --idle-limit 60
start_client --auto-login --username tester --password any-password --server-id 1 --channel-id 1 \
  --character-name Aldric

# Resident memory every half second, in KiB, for as long as the client runs.
(
  while rss=$(sed -n 's/^VmRSS:[[:space:]]*\([0-9]*\) kB/\1/p' "/proc/$client_pid/status" 2>/dev/null); do
    [ -n "$rss" ] && echo "$rss" >>"$out/memory.log"
    sleep 0.5
  done
) &
helper_pids=$!

# Frames keep coming: within 4 s of a first screenshot, a later one differs from it.
frames_come() {
  "$shot" "$window" "$work/frame-first.png" || fail "no screenshot while checking frames ($1)"
  for n in $(seq 16); do
    sleep 0.25
    "$shot" "$window" "$work/frame-next.png" || fail "no screenshot while checking frames ($1)"
    if ! cmp -s "$work/frame-first.png" "$work/frame-next.png"; then
      echo "frames ($1): a new frame within $n quarter seconds"
      return 0
    fi
  done
  fail "the client drew no new frame for 4 s ($1)"
}
# The message boxes of the losses so far are closed by their buttons: a box's button sits under
# its text, left of the window's middle, and each later box cascades 20 pixels down and right.
# A button is clicked where a screenshot shows its gold (left of its label); when none shows (a box
# not drawn yet), every place is clicked. Clicks where no box is left fall on the scene and do
# nothing there.
close_message_boxes() {
  closed=0
  for k in 5 4 3 2 1 0; do
    x=$((width / 2 - 16 + 20 * k))
    y=$((height / 2 + 28 + 20 * k))
    if "$shot" "$window" "$work/box.png" $((x - 14)) $((y - 12)) 16 16 190 158 90 >/dev/null 2>&1; then
      click "$x" "$y"
      sleep 0.3
      closed=$((closed + 1))
    fi
  done
  echo "message boxes closed: $closed"
  [ "$closed" -gt 0 ] && return 0
  for k in 5 4 3 2 1 0; do
    click $((width / 2 - 16 + 20 * k)) $((height / 2 + 28 + 20 * k))
    sleep 0.3
  done
}
# A login typed into the form once the message boxes are closed: the $1-th login request.
log_in_again() {
  close_message_boxes
  log_in "$1"
}
# From the $1-th character list to the $1-th selection. The clicks are tried again until the
# selection is sent: the screen takes none while its camera comes down.
select_character() {
  wait_for "world: character list" "$1" 120
  for _ in $(seq 40); do
    click $((width / 2)) $((height * 11 / 20))
    sleep 0.5
    click $((width * 4 / 5)) $((height - 70))
    came "world: select character" "$1" 2 && return 0
  done
  screenshot "selection-$1-not-sent"
  fail "selection $1 was not sent"
}

# Road 1: the automatic login into the game, then the lies until the game server gives up.
wait_for "game: join zone" 1 240
wait_for "hostile: nonsense packets" 1 30
wait_for "hostile: a flood of" 1 60
frames_come "during the flood"
screenshot flood
wait_for "hostile: mutated packets" 1 120
logged "Game server connection error: connection lost" 1 120
frames_come "after the lies"
screenshot lost-in-game

# Road 2: the login server closes at the connection (no login request reaches it).
log_in_again 1
wait_for "hostile: login server closes" 1 60
logged "Login server connection error" 1 60
frames_come "after the lost login"

# Road 3: the world server closes at the connection.
log_in_again 2
join_server 2
wait_for "hostile: world server closes" 1 120
logged "World server connection error" 1 60
frames_come "after the lost world"

# Roads 4 to 6: a cut packet and silence, a frame past the length limit, a close at the join.
road=3
for step in "a packet cut in the middle" "a length field past the frame limit" "game server closes at the connection"; do
  log_in_again "$road"
  join_server "$road"
  select_character $((road - 1))
  wait_for "hostile: $step" 1 180
  logged "Game server connection error: connection lost" $((road - 1)) 120
  frames_come "after: $step"
  road=$((road + 1))
done
screenshot after-the-losses

# The last road: everything works again.
log_in_again "$road"
join_server "$road"
select_character $((road - 1))
wait_for "game: join zone" 4 240
sleep 5
frames_come "back in the game"
screenshot in-game-again

kill -TERM "$client_pid"
stop_client "its close request"
peak=$(sort -n "$out/memory.log" | tail -n 1)
echo "resident memory: peak $peak KiB, bound $memory_bound_kib KiB"
[ "$peak" -le "$memory_bound_kib" ] || fail "the client's memory passed the bound"
echo "--- requests:"
cat "$log"
