#!/bin/sh
# Runs one GoogleTest suite through test-env.sh. A suite whose cases all passed but at least one of
# which skipped itself ends with code 77, which CTest reports as skipped; a failure stays a failure.
out=$(mktemp "${TMPDIR:-/tmp}/vosk-suite.XXXXXX") || exit 1
trap 'rm -f "$out"' EXIT INT TERM
"$(dirname "$0")/test-env.sh" "$@" >"$out" 2>&1
rc=$?
cat "$out"
if [ "$rc" -eq 0 ] && grep -q '^\[  SKIPPED \]' "$out"; then
  rc=77
fi
exit "$rc"
