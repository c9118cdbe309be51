#!/usr/bin/env bash
# MIP presolve sizes on the MIPLIB 3 instances: per instance the library's
# presolve time and its reduced rows, columns and nonzeros, beside the
# preprocessed sizes that cbc (coinor-cbc) reports for the same file.
#
# usage: bench/mippre.sh [instance ...]
# Environment: MIPLIB (default ../shared/data/miplib3), MIPPRE (default
# build/bench/mippre_bench), CBC=0 skips cbc.
set -uo pipefail
cd "$(dirname "$0")/.."
MIPLIB=${MIPLIB:-../shared/data/miplib3}
MIPPRE=${MIPPRE:-build/bench/mippre_bench}
CBC=${CBC:-1}
[ -x "$MIPPRE" ] || { echo "error: $MIPPRE not built (cmake --build build --target mippre_bench)" >&2; exit 1; }
command -v cbc >/dev/null || CBC=0
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
names=("$@")
[ ${#names[@]} -eq 0 ] && mapfile -t names < <(tail -n +2 "$MIPLIB/optimal.csv" | cut -d, -f1)

printf "%-10s %7s %7s %8s | %7s %7s %8s %8s | %7s %7s %8s\n" name rows cols nnz rows cols nnz secs \
  cbc-rows cbc-cols cbc-nnz
for nm in "${names[@]}"; do
  f="$MIPLIB/$nm.mps.gz"
  read -r _ rc out m0 n0 z0 m1 n1 z1 t <<<"$("$MIPPRE" "$f")"
  cr=- cc=- cz=-
  if [ "$CBC" = 1 ]; then
    gunzip -c "$f" > "$tmp/m.mps"
    line=$(timeout 120 cbc "$tmp/m.mps" -threads 1 -cuts off -heuristics off -maxNodes 0 -solve 2>&1 |
      grep -m1 "processed model has")
    if [ -n "$line" ]; then
      cr=$(sed -n 's/.*has \([0-9]*\) rows.*/\1/p' <<<"$line")
      cc=$(sed -n 's/.*rows, \([0-9]*\) columns.*/\1/p' <<<"$line")
      cz=$(sed -n 's/.*and \([0-9]*\) elements.*/\1/p' <<<"$line")
    fi
  fi
  printf "%-10s %7s %7s %8s | %7s %7s %8s %8s | %7s %7s %8s   rc=%s outcome=%s\n" "$nm" "$m0" "$n0" "$z0" \
    "$m1" "$n1" "$z1" "$t" "$cr" "$cc" "$cz" "$rc" "$out"
done
