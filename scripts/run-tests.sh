#!/usr/bin/env bash
# Installs what the project needs, builds everything once with AddressSanitizer and
# UndefinedBehaviorSanitizer (-Og, compressed line tables) and runs the whole test suite.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
# A clean clone in another folder reuses the cache of earlier builds.
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=true
cmake --preset ci
# One compile job per core: ninja's default of one more has three units share two cores, each
# taking half again its own CPU time.
cmake --build build/ci --parallel "$(nproc)"
ctest --test-dir build/ci --output-on-failure -j"$(nproc)"
