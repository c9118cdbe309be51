#!/usr/bin/env bash
# Runs the library's MIP search and the reference MIP solver cbc (coinor-cbc)
# on the 65 MIPLIB 3 instances in the same run, one thread, one time limit,
# and prints per instance the status, objective, best bound, wall time and
# nodes of both (and the library's seconds to its first incumbent), the
# solved counts, the ratio of shifted geometric means of the times (shift
# 10 s; a run that hits the limit counts at the limit), and
# every claim that contradicts optimal.csv: an optimum other than the known
# one, a bound beyond it, or a root LP value outside [lp_objective,
# int_objective].
#
# usage: bench/mip.sh [time limit in seconds, default 60] [instance ...]
# Environment: MIPLIB (default ../shared/data/miplib3), MIPBENCH (default
# build/bench/mip_bench), CBC=0 skips cbc, VQPARAMS="ID=VALUE ..." sets
# integer parameters of the library's runs (to compare settings).
set -uo pipefail
cd "$(dirname "$0")/.."
TLIM=${1:-60}
shift || true
# shellcheck source=bench/miplib_common.sh
. bench/miplib_common.sh "$@"

# One cbc run: prints "status objective bound seconds nodes".
run_cbc() {
  local f=$1 t0 out t st obj bnd nodes
  gunzip -c "$f" > "$tmp/m.mps"
  t0=$(now)
  out=$(timeout $((${TLIM%.*} + 30)) cbc "$tmp/m.mps" -threads 1 -sec "$TLIM" -solve 2>&1)
  t=$(echo "$(now) - $t0" | bc)
  st=unknown
  grep -q "^Result - Optimal solution found" <<<"$out" && st=optimal
  grep -q "^Result - Problem proven infeasible" <<<"$out" && st=infeasible
  grep -q "^Result - Stopped on time" <<<"$out" && st=limit
  obj=$(sed -n 's/^Objective value: *\([-0-9.eE+]*\).*/\1/p' <<<"$out" | head -1)
  bnd=$(sed -n 's/^Lower bound: *\([-0-9.eE+]*\).*/\1/p' <<<"$out" | head -1)
  nodes=$(sed -n 's/^Enumerated nodes: *\([0-9]*\).*/\1/p' <<<"$out" | head -1)
  [ "$st" = optimal ] && bnd=$obj
  echo "$st ${obj:-nan} ${bnd:-nan} $t ${nodes:-0}"
}

# One run of the library: prints "status objective bound seconds nodes rootlp
# first", first being the seconds to the first incumbent (-1 none).
run_vq() {
  local f=$1 out st
  # shellcheck disable=SC2086
  out=$(timeout $((${TLIM%.*} + 60)) "$MIPBENCH" "$f" "$TLIM" ${VQPARAMS:-} 2>/dev/null | tail -1)
  [ -z "$out" ] && { echo "crash nan nan $TLIM 0 nan -1"; return; }
  read -r code obj bnd t nodes root rc first _ <<<"$out"
  case $code in
    1) st=optimal ;; 3) st=infeasible ;; 4) st=unbounded ;; 5) st=limit ;; 6) st=inf_or_unb ;; *) st=unknown ;;
  esac
  # Stopped before any incumbent: a limit, not an answer.
  [ "$st" = unknown ] && [ "$rc" = rc=2017 ] && st=limit
  # The root LP did not finish: no value to check.
  awk -v r="$root" 'BEGIN{exit !(r >= 1e29)}' && root=nan
  echo "$st $obj $bnd $t $nodes $root ${first:--1}"
}

close() { awk -v a="$1" -v b="$2" 'BEGIN{d=a-b; if(d<0)d=-d; m=(b<0?-b:b); exit !(d <= 1e-6*(1+m))}'; }

printf '%-10s | %-10s %14s %14s %8s %8s %8s | %-10s %14s %14s %8s %8s\n' instance varko objective bound time nodes \
  first cbc objective bound time nodes
vq_solved=0 cbc_solved=0 faults=0
: > "$tmp/times"; : > "$tmp/first"
for name in "${names[@]}"; do
  f="$MIPLIB/$name.mps.gz"
  [ -f "$f" ] || continue
  want=$(grep "^$name," "$MIPLIB/optimal.csv" | cut -d, -f2)
  lpobj=$(grep "^$name," "$MIPLIB/optimal.csv" | cut -d, -f3)
  read -r vst vobj vbnd vt vn vroot vfirst <<<"$(run_vq "$f")"
  if [ "$CBC" = 1 ]; then read -r cst cobj cbnd ct cn <<<"$(run_cbc "$f")"; else cst=- cobj=- cbnd=- ct=$TLIM cn=-; fi
  printf '%-10s | %-10s %14s %14s %8.2f %8s %8s | %-10s %14s %14s %8.2f %8s\n' "$name" "$vst" "$vobj" "$vbnd" "$vt" \
    "$vn" "$vfirst" "$cst" "$cobj" "$cbnd" "$ct" "$cn"
  [ "$vst" = optimal ] && vq_solved=$((vq_solved + 1))
  [ "$cst" = optimal ] && cbc_solved=$((cbc_solved + 1))
  vtc=$vt; [ "$vst" = optimal ] || vtc=$TLIM
  ctc=$ct; [ "$cst" = optimal ] || ctc=$TLIM
  echo "$vtc $ctc" >> "$tmp/times"
  # Time to the first incumbent, the limit when none was found.
  awk -v f="$vfirst" -v t="$TLIM" 'BEGIN{print (f < 0 ? t : f)}' >> "$tmp/first"
  # Claims the known optimum contradicts (minimisation throughout MIPLIB 3).
  if [ "$vst" = optimal ] && ! close "$vobj" "$want"; then
    echo "  FAULT $name: optimum $vobj, known $want"; faults=$((faults + 1))
  fi
  if [ "$vbnd" != nan ] && [ "$vst" != unknown ] && awk -v b="$vbnd" -v w="$want" 'BEGIN{exit !(b > w + 1e-6*(1+(w<0?-w:w)))}'; then
    echo "  FAULT $name: bound $vbnd beyond $want"; faults=$((faults + 1))
  fi
  if [ "$vroot" != nan ] && awk -v r="$vroot" -v l="$lpobj" -v w="$want" \
       'BEGIN{exit !(r < l - 1e-5*(1+(l<0?-l:l)) || r > w + 1e-6*(1+(w<0?-w:w)))}'; then
    echo "  FAULT $name: root LP $vroot outside [$lpobj, $want]"; faults=$((faults + 1))
  fi
done
echo
echo "solved: varko $vq_solved, cbc $cbc_solved of ${#names[@]} (limit ${TLIM}s); faults: $faults"
awk '{a+=log($1+10); b+=log($2+10); n++} END{if(n) printf "shifted geometric mean (shift 10 s): varko %.2f s, cbc %.2f s, ratio varko/cbc %.3f\n", exp(a/n)-10, exp(b/n)-10, exp((a-b)/n)}' "$tmp/times"
awk '$1 < '"$TLIM"' {k++} {a+=log($1+1); n++} END{if(n) printf "first incumbent: found on %d of %d, shifted geometric mean of its time (shift 1 s, limit when none) %.2f s\n", k, n, exp(a/n)-1}' "$tmp/first"
