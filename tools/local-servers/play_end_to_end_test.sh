#!/bin/sh
# The client played end to end against vosk-local-servers, in a virtual X server, by xdotool:
# log in, look at the character creation and go back, pick a character, enter the game, walk,
# attack a monster until it dies, pick up its drop, open the inventory, open the exit window and
# quit by its button. Each stage waits for the servers' request log to show what it asked for (bounded), takes a
# screenshot into the output folder and checks there that the stage's window is drawn: a region of
# its background or of one of its buttons has the generated interface's colours. The client's log
# may not say "Failed to load" anywhere. Arguments: the client, the data generator, the servers,
# the screenshot program, the output folder. The servers stop with this script at the latest.
set -eu
client=$1
generator=$2
servers=$3
shot=$4
out=$5
mkdir -p "$out"
rm -f "$out"/*.png "$out"/requests.log "$out"/client.log
work="${TMPDIR:-/tmp}/play-end-to-end.$$"
mkdir -p "$work"
"$generator" --out "$work/data" >/dev/null

log="$out/requests.log"
"$servers" --port 0 --port-file "$work/port" --keys-out "$work/keys.toml" --log "$log" \
  --time-limit 840 --idle-limit 15 --client-pid $$ >/dev/null 2>&1 &
servers_pid=$!
client_pid=
finish() {
  status=$?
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
  --disable-sound >"$out/client.log" 2>&1 &
client_pid=$!

fail() {
  echo "FAILED: $1"
  echo "--- requests:"
  cat "$log" || true
  echo "--- client (last lines):"
  tail -n 30 "$out/client.log" || true
  exit 1
}
# Waits up to $2 seconds for a line of the request log matching $1; false when none came.
came() {
  i=0
  while ! grep -q -- "$1" "$log" 2>/dev/null; do
    i=$((i + 1))
    [ "$i" -le $(($2 * 5)) ] || return 1
    kill -0 "$client_pid" 2>/dev/null || fail "the client ended while waiting for '$1'"
    sleep 0.2
  done
}
wait_for() {
  came "$1" "$2" || fail "no request matching '$1' within $2 s"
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
# The generated interface: the slate of a window's body and the gold of a button's face.
slate="48 55 78"
gold="190 158 90"
# The button is held for a moment: a loaded machine draws few frames a second, and a press and
# release within one frame could pass unseen.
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

# Every step is tried again until the servers see its request: on a loaded machine the client
# may not yet take input when a step starts (the interface and the scenes load in the background),
# and any account and password are accepted, so typing twice does no harm.
# The login form takes the keyboard once the interface has loaded; it shows no frame of its own
# in the generated data.
sleep 10
# The login form stands 100 points from the top and right edges; below its title bar.
screenshot login $((width - 390)) 127 280 24 $slate
for _ in 1 2 3 4 5 6; do
  xdotool type --delay 60 "tester"
  xdotool key Return
  sleep 1
  xdotool type --delay 60 "any-password"
  xdotool key Return
  came "login: login as" 20 && break
done
wait_for "login: channel list" 120
sleep 2
# The server list stands 60 points from the right edge and 100 from the top: its left margin.
screenshot server-list $((width - 316)) 130 10 250 $slate
for _ in 1 2 3 4 5 6; do
  xdotool key Return
  came "login: join server" 15 && break
done
wait_for "world: character list" 120
# The camera comes down to the characters; the bar's buttons stand on fifths of the screen width,
# 100 points above its bottom: back, create, delete, play.
sleep 6
screenshot character-select $((width * 4 / 5 - 50)) $((height - 96)) 100 24 $gold
# The creation window (a quarter of the screen width in, centred on the height) and back by its
# cancel button.
created=false
for _ in 1 2 3 4 5; do
  click $((width * 2 / 5)) $((height - 84))
  sleep 4
  if "$shot" "$window" "$work/creation.png" $((width / 4 - 130)) $((height / 2 - 54)) 260 24 $slate >/dev/null; then
    created=true
    break
  fi
done
[ "$created" = true ] || fail "the creation window did not open"
screenshot character-create $((width / 4 - 130)) $((height / 2 - 54)) 260 24 $slate
click $((width / 4 + 60)) $((height / 2 + 150))
sleep 4
# The middle slot (its character's chest), then the play button (the last of the bar's buttons).
picked=false
for _ in 1 2 3 4 5 6 7 8 9 10; do
  click $((width / 2)) $((height * 7 / 20))
  sleep 1
  if [ "$picked" = false ]; then
    screenshot character-picked $((width * 4 / 5 - 50)) $((height - 96)) 100 24 $gold
    picked=true
  fi
  click $((width * 4 / 5)) $((height - 70))
  came "world: select character" 10 && break
done
wait_for "game: join zone" 120
sleep 10
# The player's frame in the top left corner: right of its menu button.
hud="85 82 140 12 $slate"
screenshot in-game $hud

# A walk up and to the right of the player; a monster comes to meet it beyond where it stops.
walk_x=$((width / 2 + width / 8))
walk_y=$((height * 2 / 5))
# Clicks on the ground may come before its colliders are in place: tried three times.
for _ in 1 2 3 4 5 6 7 8 9 10; do
  click "$walk_x" "$walk_y"
  came "game: move to" 10 && break
done
wait_for "game: move to" 1
sleep 6
screenshot walked $hud
# The monster stands where the walk's click was (its feet there, so a little above them hits its
# body): a first click selects it, a second attacks.
for _ in 1 2 3; do
  click "$walk_x" $((walk_y - 45))
  sleep 1
  click "$walk_x" $((walk_y - 45))
  came "game: attack entity" 10 && break
done
wait_for "game: attack entity" 1
sleep 2
screenshot attacking $hud
wait_for "killed" 120
sleep 3
screenshot monster-dead $hud
# F1 holds the pick-up action: the player walks to the drop and picks it up.
for _ in 1 2 3; do
  xdotool key F1
  came "game: pick up entity" 15 && break
done
wait_for "game: pick up entity" 1
sleep 2
screenshot picked-up $hud
# The inventory and the exit window open at (60, 60): the inventory's body below its tabs, the
# exit window's second button.
xdotool key alt+i
sleep 2
screenshot inventory 72 120 200 150 $slate
xdotool key alt+x
sleep 2
screenshot exit-window 85 132 150 18 $gold
# Quitting as a person does: the exit window's Quit Game button logs out, and the client ends
# cleanly once the game server lets it go; the servers then stop by themselves.
for _ in 1 2 3; do
  click 160 106
  came "game: logout" 10 && break
done
wait_for "game: logout" 1
i=0
while kill -0 "$client_pid" 2>/dev/null; do
  i=$((i + 1))
  [ "$i" -le 300 ] || fail "the client did not end within 60 s of its logout"
  sleep 0.2
done
client_status=0
wait "$client_pid" || client_status=$?
client_pid=
[ "$client_status" -eq 0 ] || fail "the client ended with status $client_status"
wait "$servers_pid" || true

for request in "login: login as \"tester\"" "login: join server 1" "world: select character" "game: connect as" \
  "game: join zone" "game: move to" "game: attack entity" "killed" "drop .* appears" "game: logout" \
  "game: client left" "servers: stopped"; do
  grep -q -- "$request" "$log" || fail "the request log lacks '$request'"
done
echo "--- requests:"
cat "$log"
# Every file the play needs is in the generated data. The zone loader probes for the optional
# files of each block slot (<x>_<y>.HIM and .TIL, .IFO, <x>_<y>/LIGHTMAP/BUILDINGLIGHTMAPDATA.LIT
# and OBJECTLIGHTMAPDATA.LIT) and is silent about those it does not find; any other missing or
# damaged file is logged as "Failed to load".
if grep -n "Failed to load" "$out/client.log"; then
  fail "the client failed to load files of the generated data"
fi
grep -q -- "game: pick up entity .* into" "$log" || fail "the request log lacks the pick-up into the inventory"
