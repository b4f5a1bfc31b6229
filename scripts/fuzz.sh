#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (ASan and UBSan) and runs each for the given seconds (default 600),
# two at a time. Each target starts from its corpus in tests/fuzz/corpus; what it learns stays in
# build-fuzz/corpus, and findings land in build-fuzz/findings.
set -euo pipefail

top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
seconds=${1:-600}
build_dir=$top/build-fuzz
"$top/scripts/setup.sh" >/dev/null
if ! command -v clang++ >/dev/null || ! dpkg-query -W libclang-rt-14-dev >/dev/null 2>&1; then
    echo "The fuzz targets need clang and libclang-rt-14-dev (apt-get install clang libclang-rt-14-dev)." >&2
    exit 1
fi
if [ ! -f "$build_dir/build.ninja" ]; then
    CC=clang CXX=clang++ cmake -S "$top" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARVIK_FUZZ=ON
fi
targets=(codepage patterns text_path line_splitter ini)
cmake --build "$build_dir" --target "${targets[@]/#/fuzz_}"

mkdir -p "$build_dir/findings"
run_target() {
    local name=$1
    mkdir -p "$build_dir/corpus/$name"
    "$build_dir/tests/fuzz/fuzz_$name" -max_total_time="$seconds" -max_len=65536 -timeout=10 -rss_limit_mb=4096 \
        -artifact_prefix="$build_dir/findings/$name-" -print_final_stats=1 \
        "$build_dir/corpus/$name" "$top/tests/fuzz/corpus/$name" >"$build_dir/fuzz_$name.log" 2>&1 &&
        echo "$name: $(grep -E '^stat::number_of_executed_units' "$build_dir/fuzz_$name.log")" ||
        echo "$name: FINDING, see $build_dir/fuzz_$name.log"
}
for ((i = 0; i < ${#targets[@]}; i += 2)); do
    run_target "${targets[i]}" &
    [ $((i + 1)) -lt ${#targets[@]} ] && run_target "${targets[i + 1]}" &
    wait
done
