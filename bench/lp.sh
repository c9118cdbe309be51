#!/usr/bin/env bash
# Runs varko and the reference LP solvers clp (coinor-clp) and glpsol
# (glpk-utils) on every model of a test set, checks each objective against
# the set's optimal.csv (relative 1e-6) and prints per-problem times, the
# count solved correctly and the ratio of shifted geometric means (shift
# 10 ms) of varko against each reference.
#
# usage: bench/lp.sh [SET_DIR] [VARKO]   (default ../shared/data/netlib, build/tools/varko)
# The sets are fixed-form MPS: glpsol reads them as such first (free form
# would split names with blanks and could answer for another model).
set -uo pipefail
cd "$(dirname "$0")/.."
SET=${1:-../shared/data/netlib}
VARKO=${2:-build/tools/varko}
TLIM=${TLIM:-300}
for p in coinor-clp glpk-utils; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || {
    s=""; [ "$(id -u)" -ne 0 ] && s=sudo
    $s apt-get install -y -qq "$p" >/dev/null 2>&1 || echo "warning: could not install $p" >&2
  }
done
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
now() { date +%s.%N; }
rel_ok() { awk -v a="$1" -v b="$2" 'BEGIN{d=a-b; if(d<0)d=-d; m=(b<0?-b:b); exit !(d <= 1e-6*(1+m))}'; }
printf "%-12s %14s | %10s %6s | %10s %6s | %10s %6s\n" problem optimum varko ok clp ok glpsol ok
declare -A tsum cnt ok
for s in varko clp glpsol; do tsum[$s]=0; cnt[$s]=0; ok[$s]=0; done
tail -n +2 "$SET/optimal.csv" | while IFS=, read -r name opt rest; do
  f="$SET/$name.mps.gz"; [ -f "$f" ] || f="$SET/$name.mps"
  [ -f "$f" ] || continue
  zcat -f "$f" > "$tmp/m.mps"
  line=$(printf "%-12s %14s" "$name" "$opt")
  for s in varko clp glpsol; do
    t0=$(now)
    case $s in
      varko) out=$(timeout "$TLIM" "$VARKO" -l 0 "$f" 2>/dev/null); obj=$(sed -n 's/^Objective  : //p' <<<"$out") ;;
      clp) out=$(timeout "$TLIM" clp "$tmp/m.mps" -solve 2>/dev/null); obj=$(sed -n 's/.*Objective value: *\([^ ]*\).*/\1/p;s/^Optimal objective \([^ ]*\).*/\1/p' <<<"$out" | tail -1) ;;
      glpsol) out=$(timeout "$TLIM" glpsol --mps "$tmp/m.mps" 2>/dev/null || timeout "$TLIM" glpsol --freemps "$tmp/m.mps" 2>/dev/null); obj=$(sed -n 's/.*obj = *\([^ ]*\).*/\1/p' <<<"$out" | tail -1) ;;
    esac
    t=$(echo "$(now) - $t0" | bc)
    good=no; [ -n "$obj" ] && rel_ok "$obj" "$opt" && good=yes
    line+=$(printf " | %10.3f %6s" "$t" "$good")
    echo "$s $t $good" >> "$tmp/times"
  done
  echo "$line"
done
echo
awk '{ n[$1]++; if ($3=="yes") g[$1]++; s[$1]+=log($2+0.01) }
     END { for (k in n) printf "%-7s solved %d/%d  shifted geomean %.4f s\n", k, g[k], n[k], exp(s[k]/n[k])-0.01;
           if (n["clp"]) printf "ratio varko/clp    %.3f\n", exp(s["varko"]/n["varko"]-s["clp"]/n["clp"]);
           if (n["glpsol"]) printf "ratio varko/glpsol %.3f\n", exp(s["varko"]/n["varko"]-s["glpsol"]/n["glpsol"]) }' "$tmp/times"
