#!/bin/sh
# Every benchmark once on small books (VELKO_BENCH_PEQUENO, bench/README.md),
# as ./test runs it: the books built afresh in a folder of this run's own,
# so that no book cached by an earlier build is taken; on the PostgreSQL
# server of ./test's second pass when VELKO_TEST_PG names one, where only the
# benchmarks that can use a server run (the others ran in the first pass).
# Fails when a benchmark reports an error.
set -u
bench="$1"
carpeta=$(mktemp -d "${TMPDIR:-/tmp}/velko-bench-pequeno.XXXXXX") || exit 1
trap 'rm -rf "$carpeta"' EXIT
export TMPDIR="$carpeta" VELKO_BENCH_PEQUENO=1
if [ -n "${VELKO_TEST_PG:-}" ]; then
  export VELKO_BENCH_PG="$VELKO_TEST_PG"
  "$bench" '--benchmark_filter=-Tesoreria|CierreMensual|BM_LibroMayor/|Libro(Mayor|Diario)Excel'
else
  "$bench"
fi
