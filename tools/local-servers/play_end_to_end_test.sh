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
. "$(dirname "$0")/end_to_end_common.sh"
# The client holds a connection from its login to its logout: the servers stop 3 s after that.
start_servers --time-limit 840 --idle-limit 3
start_client

# The generated interface: the slate of a window's body and the gold of a button's face.
slate="48 55 78"
gold="190 158 90"

# Every step is tried again until the servers see its request: on a loaded machine the client
# may not yet take input when a step starts (the interface and the scenes load in the background).
# The login form takes the keyboard once the interface has loaded; it shows no frame of its own
# in the generated data.
# The login form stands 100 points from the top and right edges; below its title bar.
drawn 60 $((width - 390)) 127 280 24 $slate || true
screenshot login $((width - 390)) 127 280 24 $slate
log_in 1
wait_for "login: channel list" 1 120
# The server list stands 60 points from the right edge and 100 from the top: its left margin.
drawn 20 $((width - 316)) 130 10 250 $slate || true
screenshot server-list $((width - 316)) 130 10 250 $slate
join_server 1
wait_for "world: character list" 1 120
# The camera comes down to the characters; the bar's buttons stand on fifths of the screen width,
# 100 points above its bottom: back, create, delete, play.
drawn 60 $((width * 4 / 5 - 50)) $((height - 96)) 100 24 $gold || true
screenshot character-select $((width * 4 / 5 - 50)) $((height - 96)) 100 24 $gold
# The creation window (a quarter of the screen width in, centred on the height) and back by its
# cancel button. The screen takes no click while its camera comes down.
created=false
for _ in $(seq 10); do
  click $((width * 2 / 5)) $((height - 84))
  if drawn 4 $((width / 4 - 130)) $((height / 2 - 54)) 260 24 $slate; then
    created=true
    break
  fi
done
[ "$created" = true ] || fail "the creation window did not open"
screenshot character-create $((width / 4 - 130)) $((height / 2 - 54)) 260 24 $slate
click $((width / 4 + 60)) $((height / 2 + 150))
# The middle slot (its character's chest), then the play button (the last of the bar's buttons),
# until the selection is sent: the camera goes back from the creation first.
picked=false
for _ in $(seq 30); do
  click $((width / 2)) $((height * 7 / 20))
  sleep 1
  if [ "$picked" = false ]; then
    screenshot character-picked $((width * 4 / 5 - 50)) $((height - 96)) 100 24 $gold
    picked=true
  fi
  click $((width * 4 / 5)) $((height - 70))
  came "world: select character" 1 2 && break
done
wait_for "game: join zone" 1 120
# The player's frame in the top left corner: right of its menu button.
hud="85 82 140 12 $slate"
drawn 60 $hud || true
screenshot in-game $hud

# A walk up and to the right of the player; a monster comes to meet it beyond where it stops.
walk_x=$((width / 2 + width / 8))
walk_y=$((height * 2 / 5))
# Clicks on the ground may come before its colliders are in place: tried three times.
for _ in 1 2 3 4 5 6 7 8 9 10; do
  click "$walk_x" "$walk_y"
  came "game: move to" 1 10 && break
done
wait_for "game: move to" 1 1
sleep 6
screenshot walked $hud
# The monster comes to about where the walk's click was (its feet there). It is clicked at the
# middle of its olive body as a screenshot of that part of the scene shows it, else a little above
# the click: a first click selects it, a second attacks.
for _ in 1 2 3; do
  monster_x=$walk_x
  monster_y=$((walk_y - 45))
  monster_at=$("$shot" "$window" "$work/monster.png" --find $((walk_x - width / 8)) $((walk_y - 150)) \
    $((width / 4)) 170 80 88 55 | sed -n 's/^found //p') || true
  if [ -n "$monster_at" ]; then
    monster_x=${monster_at% *}
    monster_y=${monster_at#* }
  fi
  click "$monster_x" "$monster_y"
  sleep 1
  click "$monster_x" "$monster_y"
  came "game: attack entity" 1 10 && break
done
wait_for "game: attack entity" 1 1
sleep 2
screenshot attacking $hud
wait_for "killed" 1 120
sleep 3
screenshot monster-dead $hud
# F1 holds the pick-up action: the player walks to the drop and picks it up.
for _ in 1 2 3; do
  xdotool key F1
  came "game: pick up entity" 1 15 && break
done
wait_for "game: pick up entity" 1 1
sleep 2
screenshot picked-up $hud
# The inventory and the exit window open at (60, 60): the inventory's body below its tabs, the
# exit window's second button.
xdotool key alt+i
drawn 10 72 120 200 150 $slate || true
screenshot inventory 72 120 200 150 $slate
xdotool key alt+x
drawn 10 85 132 150 18 $gold || true
screenshot exit-window 85 132 150 18 $gold
# Quitting as a person does: the exit window's Quit Game button logs out, and the client ends
# cleanly once the game server lets it go; the servers then stop by themselves.
for _ in 1 2 3; do
  click 160 106
  came "game: logout" 1 10 && break
done
wait_for "game: logout" 1 1
stop_client "its logout"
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
