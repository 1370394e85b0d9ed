#!/usr/bin/env bash
# The movie runtime's script benchmarks against node --jitless: builds the
# release preset, runs each project benchmark and its node peer three times,
# checks that both print the same checksum, and prints one table of the
# median times and their ratio (ours / node; below 1 is faster). node writes
# a flag warning to stderr, so only its stdout is read.
set -euo pipefail

cd "$(dirname "$0")/../.."
readonly RUNS=3

# name | benchmark program | benchmark name | node peer | node flags
readonly ENTRIES=(
  "gc pause, 100,000 live objects|bench_script_gc|BM_CollectorPause100000LiveObjects|bench/script/gc.js|--expose-gc"
)

programs=()
for entry in "${ENTRIES[@]}"; do
  IFS='|' read -r _ program _ _ _ <<<"$entry"
  programs+=("$program")
done

tools/install-deps >/dev/null
cmake --preset release >/dev/null
cmake --build --preset release -j3 --target "${programs[@]}" >/dev/null

json=$(mktemp)
trap 'rm -f "$json"' EXIT

# The value after "key " on the first line that has it.
field() { awk -v key="$1" '$1 == key { print $2; exit }'; }
median() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

rows=()
for entry in "${ENTRIES[@]}"; do
  IFS='|' read -r name program benchmark peer flags <<<"$entry"
  ours=()
  theirs=()
  for ((run = 1; run <= RUNS; ++run)); do
    out=$("build/release/bench/$program" --benchmark_filter="^${benchmark}\$" \
      --benchmark_out="$json" --benchmark_out_format=json 2>/dev/null)
    our_sum=$(field checksum <<<"$out")
    ours+=("$(node -e '
      const run = JSON.parse(require("fs").readFileSync(process.argv[1], "utf8")).benchmarks[0];
      const perMs = { ns: 1e-6, us: 1e-3, ms: 1, s: 1e3 }[run.time_unit];
      console.log(run.real_time * perMs);' "$json")")
    # shellcheck disable=SC2086
    peer_out=$(node --jitless $flags "$peer" 2>/dev/null)
    peer_sum=$(field checksum <<<"$peer_out")
    theirs+=("$(field pause_ms <<<"$peer_out")")
    if [[ -z "$our_sum" || "$our_sum" != "$peer_sum" ]]; then
      echo "$name: checksums differ (ours '$our_sum', node '$peer_sum')" >&2
      exit 1
    fi
  done
  our_ms=$(median "${ours[@]}")
  node_ms=$(median "${theirs[@]}")
  rows+=("$(awk -v n="$name" -v o="$our_ms" -v p="$node_ms" \
    'BEGIN { printf "%-36s %10.3f %10.3f %10.3f", n, o, p, o / p }')")
done

printf '%-36s %10s %10s %10s\n' "benchmark (median of $RUNS runs)" "ours ms" "node ms" "ours/node"
printf '%s\n' "${rows[@]}"
