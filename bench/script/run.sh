#!/usr/bin/env bash
# The movie runtime's script benchmarks against node --jitless: builds the
# release preset, runs each project benchmark and its node peer three times,
# checks that both print the same checksum, and prints the medians: for the
# collector's pause the times in ms and their ratio (ours / node; below 1 is
# faster), for the script programs the loop iterations per second and their
# ratio (ours / node; above 1 is faster). Below the tables every pair gives
# one line in the benchmarks' common form, a cost over node's (below 1 is
# faster): 'ratio NAME = X (target ≤ Y)'. node writes a flag warning to
# stderr, so only its stdout is read.
set -euo pipefail

cd "$(dirname "$0")/../.."
readonly RUNS=3

# kind | name | benchmark program | benchmark name | node peer | node flags
# A pause row's peer prints pause_ms, a rate row's peer ops_per_s.
readonly ENTRIES=(
  "pause|gc pause, 100,000 live objects|bench_script_gc|BM_CollectorPause100000LiveObjects|bench/script/gc.js|--expose-gc"
  "rate|arithmetic loop|bench_script|BM_ScriptArithmetic|bench/script/arith.js|"
  "rate|string building|bench_script|BM_ScriptStrings|bench/script/strings.js|"
  "rate|member access|bench_script|BM_ScriptMembers|bench/script/members.js|"
  "rate|function calls|bench_script|BM_ScriptCalls|bench/script/calls.js|"
  "rate|array sort|bench_script|BM_ScriptSort|bench/script/sort.js|"
)

programs=()
for entry in "${ENTRIES[@]}"; do
  IFS='|' read -r _ _ program _ _ _ <<<"$entry"
  [[ " ${programs[*]} " == *" $program "* ]] || programs+=("$program")
done

tools/install-deps >/dev/null
cmake --preset release >/dev/null
cmake --build --preset release -j3 --target "${programs[@]}" >/dev/null

json=$(mktemp)
trap 'rm -f "$json"' EXIT

# The value after "key " on the first line that has it.
field() { awk -v key="$1" '$1 == key { print $2; exit }'; }
median() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
# A figure of the JSON's one run: its time in ms, or its items per second.
our_figure() {
  node -e '
    const run = JSON.parse(require("fs").readFileSync(process.argv[1], "utf8")).benchmarks[0];
    const perMs = { ns: 1e-6, us: 1e-3, ms: 1, s: 1e3 }[run.time_unit];
    console.log(process.argv[2] === "rate" ? run.items_per_second : run.real_time * perMs);' "$json" "$1"
}

pauses=()
rates=()
ratios=()
for entry in "${ENTRIES[@]}"; do
  IFS='|' read -r kind name program benchmark peer flags <<<"$entry"
  peer_key=$([[ $kind == rate ]] && echo ops_per_s || echo pause_ms)
  ours=()
  theirs=()
  for ((run = 1; run <= RUNS; ++run)); do
    out=$("build/release/bench/$program" --benchmark_filter="^${benchmark}(/.*)?\$" \
      --benchmark_out="$json" --benchmark_out_format=json 2>/dev/null)
    our_sum=$(field checksum <<<"$out")
    ours+=("$(our_figure "$kind")")
    # shellcheck disable=SC2086
    peer_out=$(node --jitless $flags "$peer" 2>/dev/null)
    peer_sum=$(field checksum <<<"$peer_out")
    theirs+=("$(field "$peer_key" <<<"$peer_out")")
    if [[ -z "$our_sum" || "$our_sum" != "$peer_sum" ]]; then
      echo "$name: checksums differ (ours '$our_sum', node '$peer_sum')" >&2
      exit 1
    fi
  done
  our=$(median "${ours[@]}")
  their=$(median "${theirs[@]}")
  # A rate's cost is its inverse, so its cost ratio is node's rate over ours;
  # the programs are held to node's speed, the pause has no target yet.
  if [[ $kind == rate ]]; then
    ratios+=("$(awk -v n="$benchmark" -v o="$our" -v p="$their" \
      'BEGIN { printf "ratio %s:node-jitless = %.4g (target \342\211\244 1)", n, p / o }')")
    rates+=("$(awk -v n="$name" -v o="$our" -v p="$their" \
      'BEGIN { printf "%-36s %14.0f %14.0f %10.3f", n, o, p, o / p }')")
  else
    ratios+=("$(awk -v n="$benchmark" -v o="$our" -v p="$their" \
      'BEGIN { printf "ratio %s:node-jitless = %.4g (no target)", n, o / p }')")
    pauses+=("$(awk -v n="$name" -v o="$our" -v p="$their" \
      'BEGIN { printf "%-36s %10.3f %10.3f %10.3f", n, o, p, o / p }')")
  fi
done

printf '%-36s %10s %10s %10s\n' "pause (median of $RUNS runs)" "ours ms" "node ms" "ours/node"
printf '%s\n' "${pauses[@]}"
echo
printf '%-36s %14s %14s %10s\n' "program (median of $RUNS runs)" "ours ops/s" "node ops/s" "ours/node"
printf '%s\n' "${rates[@]}"
echo
printf '%s\n' "${ratios[@]}"
