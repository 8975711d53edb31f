# Sourced by the end-to-end scripts of vosk-local-servers, which run the real client against the
# servers in a virtual X server. It takes the scripts' five arguments (the client, the data
# generator, the servers, the screenshot program, the output folder) and gives:
#   start_servers ARGS...  generated data, the servers started with ARGS, the request log $log
#   start_client ARGS...   the client started with ARGS on them, its window $window, $width, $height
#   fail, alive, count, came, wait_for, logged, click, screenshot, drawn
#   log_in N, join_server N  the N-th login typed into the form, the N-th join of a channel
#   stop_client            waits for the client to end by itself, which must be a clean end
# A script adds its own background helpers to $helper_pids; every process is stopped with it.
client=$1
generator=$2
servers=$3
shot=$4
out=$5
mkdir -p "$out"
rm -f "$out"/*.png "$out"/requests.log "$out"/client.log
work="${TMPDIR:-/tmp}/$(basename "$0" .sh).$$"
mkdir -p "$work"
log="$out/requests.log"
servers_pid=
client_pid=
helper_pids=
finish() {
  status=$?
  for pid in $helper_pids $client_pid $servers_pid; do
    kill "$pid" 2>/dev/null || true
  done
  rm -rf "$work"
  exit "$status"
}
trap finish EXIT INT TERM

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
# Waits up to $3 seconds until the request log holds at least $2 lines matching $1; false when
# they did not come.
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
# screenshot NAME [X Y W H R G B]: with a region, the stage's window must cover half of it with
# pixels near the colour.
screenshot() {
  stage=$((stage + 1))
  name=$(printf '%s/%02d-%s.png' "$out" "$stage" "$1")
  shift
  "$shot" "$window" "$name" "$@" || fail "no screenshot of stage $(basename "$name"), or its window is not drawn"
  echo "screenshot: $name"
}
# drawn SECONDS X Y W H R G B: waits up to SECONDS until the window covers half of the region with
# pixels near the colour; false when it did not. The stage's screenshot checks it again.
drawn() {
  i=0
  limit=$1
  shift
  until "$shot" "$window" "$work/drawn.png" "$@" >/dev/null 2>&1; do
    i=$((i + 1))
    [ "$i" -le $((limit * 4)) ] || return 1
    alive "while waiting for a drawn region"
    sleep 0.25
  done
}
# The button is held for a moment: a loaded machine draws few frames a second, and a press and
# release within one frame could pass unseen.
click() {
  xdotool mousemove --window "$window" "$1" "$2"
  sleep 0.3
  xdotool mousedown 1
  sleep 0.15
  xdotool mouseup 1
}

start_servers() {
  "$generator" --out "$work/data" >/dev/null
  "$servers" "$@" --port 0 --port-file "$work/port" --keys-out "$work/keys.toml" --log "$log" \
    --client-pid $$ >/dev/null 2>&1 &
  servers_pid=$!
  for _ in $(seq 100); do [ -s "$work/port" ] && break; sleep 0.1; done
  [ -s "$work/port" ] || { echo "the servers did not start"; exit 1; }
}

start_client() {
  cat >"$work/config.toml" <<EOF
[filesystem]
keys_file = "$work/keys.toml"
EOF
  SDL_VIDEODRIVER=x11 ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" \
    "$client" --config "$work/config.toml" --data-path "$work/data" --port "$(cat "$work/port")" \
    --disable-sound "$@" >"$out/client.log" 2>&1 &
  client_pid=$!
  window=$("$(dirname "$0")/../../src/tests/app/wait_for_client_window.sh" "$client_pid" vosk-offline-client 120) ||
    fail "no client window"
  geometry=$(xdotool getwindowgeometry "$window" | sed -n 's/.*Geometry: //p')
  width=${geometry%x*}
  height=${geometry#*x}
}

# Typed until the login server sees it: on a loaded machine the client may not yet take input
# when a step starts (the interface and the scenes load in the background), and any account and
# password are accepted, so typing twice does no harm.
log_in() {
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
# From the server list (its first channel chosen) to the $1-th join. Return is pressed again until
# the join is sent: a list that is not yet shown takes no key.
join_server() {
  wait_for "login: channel list" "$1" 120
  for _ in $(seq 30); do
    xdotool key Return
    came "login: join server" "$1" 3 && return 0
  done
  fail "join $1 was not sent"
}

stop_client() {
  i=0
  while kill -0 "$client_pid" 2>/dev/null; do
    i=$((i + 1))
    [ "$i" -le 300 ] || fail "the client did not end within 60 s of $1"
    sleep 0.2
  done
  client_status=0
  wait "$client_pid" || client_status=$?
  client_pid=
  [ "$client_status" -eq 0 ] || fail "the client ended with status $client_status"
}
