#!/usr/bin/env bash
# Builds the libFuzzer targets (clang++, address and undefined-behaviour
# sanitizers) in build-fuzz and runs each for a bounded time, all at once, on
# a copy of its seed corpus (the committed corpus is never grown). Fails when
# any target finds a fault; the input that caused it is kept in
# build-fuzz/findings/<target>/.
#   tools/run_fuzzers.sh [seconds per target, default 20]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-20}
targets=(dos_path_fuzzer area_record_fuzzer file_record_fuzzer user_record_fuzzer)

echo "== build-fuzz (libFuzzer, ${seconds} s per target)"
cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
  -DTALLYUP_FUZZ=ON -DTALLYUP_TESTS=OFF >/dev/null
cmake --build build-fuzz --target fuzzers -j4

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
pids=()
for target in "${targets[@]}"; do
  mkdir -p "$work/$target" "build-fuzz/findings/$target"
  cp tests/fuzz/corpus/"$target"/* "$work/$target/"
  options=(-max_total_time="$seconds" -timeout=10 -print_final_stats=1
    -artifact_prefix="build-fuzz/findings/$target/")
  [ -f "tests/fuzz/$target.dict" ] && options+=(-dict="tests/fuzz/$target.dict")
  "build-fuzz/$target" "${options[@]}" "$work/$target" >"$work/$target.log" 2>&1 &
  pids+=($!)
done

failed=0
for i in "${!targets[@]}"; do
  target=${targets[$i]}
  if wait "${pids[$i]}"; then
    runs=$(grep -a -o 'stat::number_of_executed_units: *[0-9]*' "$work/$target.log" | grep -o '[0-9]*$')
    echo "$target: no finding in ${runs:-?} runs"
  else
    failed=1
    echo "$target: FINDING (input kept in build-fuzz/findings/$target/)"
    grep -a -v '^#\|^"' "$work/$target.log" | tail -40
  fi
done
exit "$failed"
