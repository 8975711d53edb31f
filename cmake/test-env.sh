#!/bin/sh
# Runs one test with a fresh per-test home and the headless platform settings, then removes the
# folder. Tests never set these themselves.
dir=$(mktemp -d "${TMPDIR:-/tmp}/vosk-test.XXXXXX") || exit 1
trap 'rm -rf "$dir"' EXIT INT TERM
mkdir -p "$dir/home" "$dir/config" "$dir/data" "$dir/cache" "$dir/tmp"
export HOME="$dir/home" XDG_CONFIG_HOME="$dir/config" XDG_DATA_HOME="$dir/data" XDG_CACHE_HOME="$dir/cache"
export TMPDIR="$dir/tmp"
export MESA_SHADER_CACHE_DISABLE=true SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ALSOFT_DRIVERS=null
"$@"
