#!/usr/bin/env bash
# Installs what the project needs, builds the client and the sample-data generator (Release),
# writes the sample data tree and runs the client on it. Arguments are passed to the client.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=true
cmake --preset release
cmake --build build/release --target vosk-offline-client vosk-sample-data
client=build/release/src/vosk-offline-client
generator=build/release/tools/sample-data/vosk-sample-data
"$generator" --out build/sample-data
exec "$client" --data-path build/sample-data "$@"
