#!/bin/sh
# Prints the id of the first window titled exactly TITLE once the client process PID shows it,
# within SECONDS. Otherwise fails: at once when the client has ended, else at the limit, with the
# stacks of the client's threads and child processes (through gdb where it is installed; a child
# that never reached its exec shows where it stopped) and the client and its children killed.
# Arguments: PID, TITLE, SECONDS.
pid=$1
title=$2
seconds=$3
# Running: neither gone nor a zombie (its parent, the test script, reaps it only after this ends).
running() {
  state=$(ps -o stat= -p "$1" 2>/dev/null)
  [ -n "$state" ] && [ "${state#Z}" = "$state" ]
}
# One search at a time, each for at most two seconds: a search that meets a window closing under it
# (the client replaces windows while it starts) fails with BadWindow instead of going on, and
# between searches the client is checked to be still running.
deadline=$(($(date +%s) + seconds))
while [ "$(date +%s)" -lt "$deadline" ]; do
  window=$(timeout 2 xdotool search --sync --name "^$title\$" 2>/dev/null | head -n 1)
  if [ -n "$window" ]; then
    echo "$window"
    exit 0
  fi
  if ! running "$pid"; then
    echo "the client ended before its window \"$title\" showed" >&2
    exit 1
  fi
  sleep 0.25
done
echo "no window \"$title\" within $seconds s" >&2
children=$(ps -o pid= --ppid "$pid" 2>/dev/null)
if command -v gdb >/dev/null 2>&1; then
  for child in $children; do
    echo "--- stacks of child process $child of $pid:" >&2
    gdb -p "$child" -batch -ex "thread apply all bt" >&2 2>&1 || true
  done
  echo "--- stacks of process $pid:" >&2
  gdb -p "$pid" -batch -ex "thread apply all bt" >&2 2>&1 || true
fi
for p in $children "$pid"; do
  kill -KILL "$p" 2>/dev/null || true
done
exit 1
