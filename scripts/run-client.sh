#!/usr/bin/env bash
# Installs what the project needs, builds the client, the sample-data generator and the local
# servers (Release), writes the sample data tree and runs the client on it. Without arguments the
# game starts (the login screen) against the local login, world and game servers, which this
# script starts first and which stop by themselves once the client has ended; `--zone-viewer`
# (with `--zone N`) and `--model-viewer` start the viewers instead. Other arguments go to the
# client; a lone `--` is dropped. Arguments that name data of their own (`--data-path`,
# `--data-idx` and the other `--data-*-idx`) replace the sample data, and `--ip` (servers of
# one's own) leaves the local servers out.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=true
cmake --preset release
cmake --build build/release --target vosk-offline-client vosk-sample-data vosk-local-servers
client=build/release/src/vosk-offline-client
generator=build/release/tools/sample-data/vosk-sample-data
servers=build/release/tools/local-servers/vosk-local-servers
if [ "$#" -gt 0 ] && [ "$1" = "--" ]; then
  shift
fi
own_data=false
local_servers=true
for arg in "$@"; do
  case "$arg" in
    --data-path | --data-path=* | --data-idx | --data-idx=* | --data-*-idx | --data-*-idx=*) own_data=true ;;
    --zone-viewer | --model-viewer | --help | -h | --ip | --ip=* | --config | --config=*) local_servers=false ;;
  esac
done
if [ "$own_data" = false ]; then
  "$generator" --out build/sample-data
  set -- --data-path build/sample-data "$@"
fi
if [ "$local_servers" = true ]; then
  # The servers' made-up codec keys go to a keys file that the play settings name; the settings
  # file is the client's own from then on (it remembers the user name there).
  play="$PWD/build/play"
  mkdir -p "$play"
  rm -f "$play/port"
  "$servers" --port 0 --port-file "$play/port" --keys-out "$play/keys.toml" --log "$play/requests.log" \
    --client-pid $$ >/dev/null 2>&1 &
  for _ in $(seq 100); do
    [ -s "$play/port" ] && break
    sleep 0.1
  done
  if [ ! -s "$play/port" ]; then
    echo "The local servers did not start" >&2
    exit 1
  fi
  if [ ! -f "$play/config.toml" ]; then
    printf '[filesystem]\nkeys_file = "%s/keys.toml"\n' "$play" >"$play/config.toml"
  fi
  echo "Local servers on 127.0.0.1:$(cat "$play/port"); their requests are logged to $play/requests.log"
  set -- --config "$play/config.toml" --port "$(cat "$play/port")" "$@"
fi
# The servers watch this process id, which the client keeps.
exec "$client" "$@"
