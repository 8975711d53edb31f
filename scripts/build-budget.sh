#!/usr/bin/env bash
# Measures what CI's test command costs from cold: a fresh clone of HEAD, the sanitizer build with
# ccache off and one job per core (as scripts/run-tests.sh), then the whole test suite. Prints the
# build's wall and CPU time, the test time, the largest translation units and the total against the
# budget (45 minutes on 2 cores).
#
#   scripts/build-budget.sh [--cpus LIST] [--slower FACTOR] [--keep]
#     --cpus LIST      run pinned to these CPUs (taskset list, e.g. 0,1 for a 2-core machine); default all
#     --slower FACTOR  how many times slower than this machine the slowest CI machine compiles
#                      (docs/building.md); the verdict judges the total times it. Default 1
#     --keep           keep the clone (its folder is printed)
set -euo pipefail
cd "$(dirname "$0")/.."
cpus=""
slower=1
keep=0
while [ $# -gt 0 ]; do
  case "$1" in
    --cpus) cpus="$2"; shift 2 ;;
    --slower) slower="$2"; shift 2 ;;
    --keep) keep=1; shift ;;
    *) echo "usage: $0 [--cpus LIST] [--slower FACTOR] [--keep]" >&2; exit 2 ;;
  esac
done
pin=()
[ -n "$cpus" ] && pin=(taskset -c "$cpus")

clone=$(mktemp -d "${TMPDIR:-/tmp}/vosk-budget.XXXXXX")
[ "$keep" -eq 1 ] || trap 'rm -rf "$clone"' EXIT
git clone -q --no-hardlinks . "$clone/src"
cd "$clone/src"
export CCACHE_DISABLE=1
cores=$("${pin[@]}" nproc)
echo "Commit $(git rev-parse --short HEAD), $cores CPUs${cpus:+ ($cpus)}, ccache off, clone in $clone"

cmake --preset ci > "$clone/configure.log"
start=$(date +%s)
"${pin[@]}" /usr/bin/time -f '%U %S' -o "$clone/build.cpu" cmake --build build/ci --parallel "$cores" > "$clone/build.log"
built=$(date +%s)
set +e
"${pin[@]}" ctest --test-dir build/ci -j"$cores" --output-on-failure > "$clone/test.log" 2>&1
status=$?
set -e
tested=$(date +%s)

# The reports below cut long lists short with head; a closed pipe there is not a failure.
set +o pipefail
read -r user sys < "$clone/build.cpu"
build_s=$((built - start))
test_s=$((tested - built))
total_s=$((tested - start))
echo "Build: $((build_s / 60)) min $((build_s % 60)) s wall, $(awk -v u="$user" -v s="$sys" 'BEGIN{printf "%.1f", (u+s)/60}') CPU-minutes, $(grep -c . build/ci/.ninja_log) steps"
echo "Tests: $((test_s / 60)) min $((test_s % 60)) s wall; $(grep -E 'tests passed|tests failed' "$clone/test.log" | tail -1)"
scaled_s=$(awk -v t="$total_s" -v f="$slower" 'BEGIN{printf "%d", t * f}')
if [ "$scaled_s" -le $((45 * 60)) ]; then verdict="within"; else verdict="OVER"; fi
echo "Total: $((total_s / 60)) min $((total_s % 60)) s; times $slower, $((scaled_s / 60)) min $((scaled_s % 60)) s: $verdict the budget of 45 min on 2 CPUs"
# Time the build ran fewer steps than it had CPUs (a chain of dependent steps leaving cores idle), and
# the steps that ran while it did (ninja's log: start and end of each step in milliseconds).
awk -v cores="$cores" 'NR>1 {e[++n]=$1" 1"; e[++n]=$2" -1"} END {for (i=1;i<=n;i++) print e[i]}' build/ci/.ninja_log |
  sort -n -k1,1 -k2,2 | awk -v cores="$cores" '{if (NR>1 && running<cores) idle+=($1-last)*(cores-running); running+=$2; last=$1}
    END {printf "Idle CPU time in the build: %.0f s of %.0f s (%d CPUs)\n", idle/1000, last*cores/1000, cores}'

# Median and largest compile step of the client library, its tests and the whole tree (the budget
# keeps the client's median unit under 8 s and every unit under 60 s).
unit_stats() {
  awk -v pat="$2" 'NR>1 && $4 ~ /\.o$/ && $4 ~ pat {print ($2-$1)/1000}' build/ci/.ninja_log | sort -n |
    awk -v what="$1" '{v[NR]=$1} END {if (NR) printf "%-28s %4d units, median %5.1f s, largest %6.1f s\n", what, NR, (NR%2 ? v[(NR+1)/2] : (v[NR/2]+v[NR/2+1])/2), v[NR]}'
}
echo "Compile steps (wall seconds):"
unit_stats "client library" '^src/CMakeFiles/vosk_client\.dir/'
unit_stats "client tests" '^src/CMakeFiles/vosk_client_tests\.dir/'
unit_stats "every unit" '.'
# A batch compiles several source files in one step; its wall time shared out over its files gives each source file's
# cost, the figure that compares with a build of one step per file.
per_file_stats() {
  awk -v pat="$2" 'NR>1 && $4 ~ /\.o$/ && $4 ~ pat {print ($2-$1)/1000, $4}' build/ci/.ninja_log |
    while read -r wall object; do
      source="build/ci/${object%.o}"
      files=1
      case "$object" in */Unity/*) files=$(grep -c '^#include' "$source") ;; esac
      for _ in $(seq "$files"); do awk -v w="$wall" -v n="$files" 'BEGIN{print w / n}'; done
    done | sort -n |
    awk -v what="$1" '{v[NR]=$1} END {if (NR) printf "%-28s %4d files, median %5.1f s, largest %6.1f s\n", what, NR, (NR%2 ? v[(NR+1)/2] : (v[NR/2]+v[NR/2+1])/2), v[NR]}'
}
echo "Per source file, batches shared out over their files (wall seconds):"
per_file_stats "client library" '^src/CMakeFiles/vosk_client\.dir/'
per_file_stats "client tests" '^src/CMakeFiles/vosk_client_tests\.dir/'
echo "Summed compile steps by target (wall seconds):"
awk 'NR>1 && $4 ~ /\.o$/ {k="?"; n=split($4, p, "/"); for (i=1; i<=n; i++) if (p[i] ~ /\.dir$/) {k=p[i]; break}; sub(/\.dir$/, "", k); s[k]+=($2-$1)/1000} END {for (k in s) printf "%8.0f  %s\n", s[k], k}' build/ci/.ninja_log | sort -rn | head -20
echo "Largest steps (wall seconds):"
awk 'NR>1 {printf "%8.1f  %s\n", ($2-$1)/1000, $4}' build/ci/.ninja_log | sort -rn | head -15
echo "Slowest test entries:"
grep -E '^ *[0-9]+/[0-9]+ Test' "$clone/test.log" | sed -E 's/.*Test +#[0-9]+: ([^ ]+) .* ([0-9.]+) sec$/\2  \1/' | sort -rn | head -10
exit "$status"
