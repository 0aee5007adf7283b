#!/bin/bash
# Fuzzes the production import's reading for a few minutes (not part of the
# tests): builds the two libFuzzer targets with clang, the address and
# undefined-behaviour sanitizers, in a build folder of their own, then runs
# each one from sample production files written with the export's writer.
#
#   bench/fuzz_importacao.sh [MINUTOS_POR_ALVO] [PASTA_DE_BUILD]   (3 and build-fuzz)
#
# Prints libFuzzer's summary of each target (executions, coverage); crashing
# inputs are kept in PASTA_DE_BUILD/fuzz/<alvo>/ as crash-* files, and the
# import target aborts on any input that changed the database without
# committing the whole file.
set -euo pipefail
raiz="$(cd "$(dirname "$0")/.." && pwd)"
minutos="${1:-3}"
build="${2:-$raiz/build-fuzz}"

cmake -S "$raiz" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_COMPILER=clang++ -DJUVO_FUZZ=ON \
    -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined" >/dev/null
cmake --build "$build" -j2 --target fuzz_linha_producao fuzz_importacao

# The engine is not instrumented; its leaks at exit are not ours.
export ASAN_OPTIONS="detect_leaks=0:abort_on_error=1"
for alvo in fuzz_linha_producao fuzz_importacao; do
    trabalho="$build/fuzz/$alvo"
    mkdir -p "$trabalho/corpus"
    echo "== $alvo: $minutos min"
    (
        cd "$trabalho"
        JUVO_FUZZ_SEMENTES="$trabalho/corpus" "$build/bench/$alvo" -runs=0 corpus >/dev/null 2>&1 || true
        "$build/bench/$alvo" -max_total_time=$((minutos * 60)) -max_len=16384 -timeout=60 \
            -print_final_stats=1 corpus 2>&1 | grep -E "^(stat::|==|INVARIANTE|SUMMARY|Done|importadas)" || true
    )
    ls "$trabalho" | grep -E "^(crash|timeout|oom)-" || echo "   nenhuma entrada guardada por falha"
done
