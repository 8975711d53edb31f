#!/bin/sh
# The real client against vosk-local-servers --hostile, in a virtual X server. The client logs in
# by itself and enters the game; the game server then sends nonsense, a flood and mutated packets
# until the connection ends. After that and after every later loss (the login server, the world
# server, a packet cut in the middle then silence, a frame past the length limit, the game server
# closing at the join) the client must have logged the loss, keep drawing frames (screenshots a
# second apart must differ) and take a new login typed by xdotool, until a last login reaches the
# game again. Its resident memory is sampled all along and must stay under the bound. Arguments:
# the client, the data generator, the servers, the screenshot program, the output folder.
set -eu
client=$1
generator=$2
servers=$3
shot=$4
out=$5
# The sanitizer build's resident memory in the game is about 1 GiB here; the flood may add to it,
# never without bound.
memory_bound_kib=$((3 * 1024 * 1024))
mkdir -p "$out"
rm -f "$out"/*.png "$out"/requests.log "$out"/client.log "$out"/memory.log
work="${TMPDIR:-/tmp}/hostile-end-to-end.$$"
mkdir -p "$work"
"$generator" --out "$work/data" >/dev/null

log="$out/requests.log"
"$servers" --hostile --port 0 --port-file "$work/port" --keys-out "$work/keys.toml" --log "$log" \
  --time-limit 840 --idle-limit 60 --client-pid $$ >/dev/null 2>&1 &
servers_pid=$!
client_pid=
sampler_pid=
finish() {
  status=$?
  [ -n "$sampler_pid" ] && kill "$sampler_pid" 2>/dev/null || true
  [ -n "$client_pid" ] && kill "$client_pid" 2>/dev/null || true
  kill "$servers_pid" 2>/dev/null || true
  rm -rf "$work"
  exit "$status"
}
trap finish EXIT INT TERM
for _ in $(seq 100); do [ -s "$work/port" ] && break; sleep 0.1; done
[ -s "$work/port" ] || { echo "the servers did not start"; exit 1; }

cat >"$work/config.toml" <<EOF
[filesystem]
keys_file = "$work/keys.toml"
EOF
SDL_VIDEODRIVER=x11 ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" \
  "$client" --config "$work/config.toml" --data-path "$work/data" --port "$(cat "$work/port")" \
  --disable-sound --auto-login --username tester --password any-password --server-id 1 --channel-id 1 \
  --character-name Aldric >"$out/client.log" 2>&1 &
client_pid=$!

# Resident memory every half second, in KiB, for as long as the client runs.
(
  while rss=$(sed -n 's/^VmRSS:[[:space:]]*\([0-9]*\) kB/\1/p' "/proc/$client_pid/status" 2>/dev/null); do
    [ -n "$rss" ] && echo "$rss" >>"$out/memory.log"
    sleep 0.5
  done
) &
sampler_pid=$!

fail() {
  echo "FAILED: $1"
  echo "--- requests:"
  cat "$log" || true
  echo "--- client (last lines):"
  tail -n 40 "$out/client.log" || true
  exit 1
}
alive() {
  kill -0 "$client_pid" 2>/dev/null || fail "the client ended: $1"
}
# The number of lines of $2 matching $1.
count() {
  grep -c -- "$1" "$2" 2>/dev/null || true
}
# Waits up to $3 seconds until the request log holds at least $2 lines matching $1.
came() {
  i=0
  while [ "$(count "$1" "$log")" -lt "$2" ]; do
    i=$((i + 1))
    [ "$i" -le $(($3 * 5)) ] || return 1
    alive "while waiting for '$1'"
    sleep 0.2
  done
}
wait_for() {
  came "$1" "$2" "$3" || fail "no $2 requests matching '$1' within $3 s"
}
# Waits up to $3 seconds until the client's log holds at least $2 lines matching $1.
logged() {
  i=0
  while [ "$(count "$1" "$out/client.log")" -lt "$2" ]; do
    i=$((i + 1))
    [ "$i" -le $(($3 * 5)) ] || fail "the client did not log '$1' $2 times within $3 s"
    alive "while waiting for its log line '$1'"
    sleep 0.2
  done
}
stage=0
screenshot() {
  stage=$((stage + 1))
  name=$(printf '%s/%02d-%s.png' "$out" "$stage" "$1")
  "$shot" "$window" "$name" || fail "no screenshot of stage $1"
}
# Frames keep coming: of five screenshots a second apart, at least two differ.
frames_come() {
  for n in 1 2 3 4 5; do
    "$shot" "$window" "$work/frame-$n.png" || fail "no screenshot while checking frames ($1)"
    sleep 1
  done
  distinct=$(md5sum "$work"/frame-*.png | cut -d' ' -f1 | sort -u | wc -l)
  echo "frames ($1): $distinct distinct of 5 screenshots"
  [ "$distinct" -ge 2 ] || fail "the client drew no new frame for 5 s ($1)"
}
click() {
  xdotool mousemove --window "$window" "$1" "$2"
  sleep 0.3
  xdotool mousedown 1
  sleep 0.15
  xdotool mouseup 1
}

window=$("$(dirname "$0")/../../src/tests/app/wait_for_client_window.sh" "$client_pid" vosk-offline-client 120) ||
  fail "no client window"
geometry=$(xdotool getwindowgeometry "$window" | sed -n 's/.*Geometry: //p')
width=${geometry%x*}
height=${geometry#*x}

# The message boxes of the losses so far are closed by their buttons: a box's button sits under
# its text, left of the window's middle, and each later box cascades 20 pixels down and right.
# Clicks where no box is left fall on the scene and do nothing there.
close_message_boxes() {
  for k in 5 4 3 2 1 0; do
    click $((width / 2 - 16 + 20 * k)) $((height / 2 + 28 + 20 * k))
    sleep 0.3
  done
}
# A login typed into the form until the login server sees it: the $1-th login request.
log_in() {
  close_message_boxes
  for _ in 1 2 3 4 5 6; do
    xdotool type --delay 60 "tester"
    xdotool key Return
    sleep 1
    xdotool type --delay 60 "any-password"
    xdotool key Return
    came "login: login as" "$1" 20 && return 0
  done
  fail "login $1 was not sent"
}
# From the server list to the $1-th join of a channel.
join_server() {
  wait_for "login: channel list" "$1" 120
  sleep 2
  for _ in 1 2 3 4 5 6; do
    xdotool key Return
    came "login: join server" "$1" 15 && return 0
  done
  fail "join $1 was not sent"
}
# From the $1-th character list to the $1-th selection.
select_character() {
  wait_for "world: character list" "$1" 120
  sleep 6
  for _ in 1 2 3 4 5 6 7 8 9 10; do
    click $((width / 2)) $((height * 11 / 20))
    sleep 1
    click $((width * 4 / 5)) $((height - 70))
    came "world: select character" "$1" 10 && return 0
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
log_in 1
wait_for "hostile: login server closes" 1 60
logged "Login server connection error" 1 60
frames_come "after the lost login"

# Road 3: the world server closes at the connection.
log_in 2
join_server 2
wait_for "hostile: world server closes" 1 120
logged "World server connection error" 1 60
frames_come "after the lost world"

# Roads 4 to 6: a cut packet and silence, a frame past the length limit, a close at the join.
road=3
for step in "a packet cut in the middle" "a length field past the frame limit" "game server closes at the connection"; do
  log_in "$road"
  join_server "$road"
  select_character $((road - 1))
  wait_for "hostile: $step" 1 180
  logged "Game server connection error: connection lost" $((road - 1)) 120
  frames_come "after: $step"
  road=$((road + 1))
done
screenshot after-the-losses

# The last road: everything works again.
log_in "$road"
join_server "$road"
select_character $((road - 1))
wait_for "game: join zone" 4 240
sleep 5
frames_come "back in the game"
screenshot in-game-again

kill -TERM "$client_pid"
i=0
while kill -0 "$client_pid" 2>/dev/null; do
  i=$((i + 1))
  [ "$i" -le 300 ] || fail "the client did not end within 60 s of its close request"
  sleep 0.2
done
client_status=0
wait "$client_pid" || client_status=$?
client_pid=
[ "$client_status" -eq 0 ] || fail "the client ended with status $client_status"
peak=$(sort -n "$out/memory.log" | tail -n 1)
echo "resident memory: peak $peak KiB, bound $memory_bound_kib KiB"
[ "$peak" -le "$memory_bound_kib" ] || fail "the client's memory passed the bound"
echo "--- requests:"
cat "$log"
