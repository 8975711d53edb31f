#!/usr/bin/env bash
# Installs what the project needs, builds the client and the sample-data generator (Release),
# writes the sample data tree and runs the client on it. Without arguments the client starts as
# zone viewer on the generated zone 1; arguments replace that (`--model-viewer` for the model
# viewer, a lone `--` for the game's own start). Arguments that name data of their own
# (`--data-path`, `--data-idx` and the other `--data-*-idx`) replace the sample data.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=true
cmake --preset release
cmake --build build/release --target vosk-offline-client vosk-sample-data
client=build/release/src/vosk-offline-client
generator=build/release/tools/sample-data/vosk-sample-data
if [ "$#" -eq 0 ]; then
  set -- --zone-viewer --zone 1
elif [ "$1" = "--" ]; then
  shift
fi
own_data=false
for arg in "$@"; do
  case "$arg" in
    --data-path | --data-path=* | --data-idx | --data-idx=* | --data-*-idx | --data-*-idx=*) own_data=true ;;
  esac
done
if [ "$own_data" = true ]; then
  exec "$client" "$@"
fi
"$generator" --out build/sample-data
exec "$client" --data-path build/sample-data "$@"
