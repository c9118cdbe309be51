#!/usr/bin/env bash
# Compares the root cut phase of the library's MIP search with that of the
# reference solver cbc (coinor-cbc) on MIPLIB 3 instances in the same run,
# one thread and one time limit each, and prints per instance the bound after
# the root cuts, the cuts added, the seconds spent separating cuts and the
# solve time of both, then the ratio of shifted geometric means of the solve
# times (shift 1 s; a run that does not finish counts at the limit) and every
# root bound outside [lp_objective, int_objective] of optimal.csv.
#
# usage: bench/cuts.sh [time limit in seconds, default 60] [instance ...]
# Environment: MIPLIB (default ../shared/data/miplib3), MIPBENCH (default
# build/bench/mip_bench), VQPARAMS="ID=VALUE ..." sets integer parameters of
# the library's runs (57342=0 turns the root cuts off).
set -uo pipefail
cd "$(dirname "$0")/.."
TLIM=${1:-60}
shift || true
# shellcheck source=bench/miplib_common.sh
. bench/miplib_common.sh "$@"
[ "$CBC" = 1 ] || { echo "error: cbc not available" >&2; exit 1; }

# One cbc run: "status root_bound cuts cut_seconds seconds". The root bound
# and cut count are those of cbc's root summary line; the cut seconds sum
# the generators' times reported right after it.
run_cbc() {
  local f=$1 t0 out t st root cuts csecs
  gunzip -c "$f" > "$tmp/m.mps"
  t0=$(now)
  out=$(timeout $((${TLIM%.*} + 30)) cbc "$tmp/m.mps" -threads 1 -sec "$TLIM" -solve 2>&1)
  t=$(echo "$(now) - $t0" | bc)
  st=limit
  grep -q "^Result - Optimal solution found" <<<"$out" && st=optimal
  grep -q "^Result - Problem proven infeasible" <<<"$out" && st=infeasible
  root=$(sed -n 's/^Cbc0013I At root node, [0-9]* cuts changed objective from [-0-9.eE+]* to \([-0-9.eE+]*\).*/\1/p' \
    <<<"$out" | head -1)
  cuts=$(sed -n 's/^Cbc0013I At root node, \([0-9]*\) cuts.*/\1/p' <<<"$out" | head -1)
  csecs=$(awk '/^Cbc0013I At root node/{on=1; next} on && /^Cbc0014I/{for(i=1;i<=NF;i++) if($i=="seconds") s+=$(i-1); next} on{exit} END{printf "%.3f", s+0}' <<<"$out")
  if [ -z "$root" ]; then
    root=$(sed -n 's/^Continuous objective value is \([-0-9.eE+]*\).*/\1/p' <<<"$out" | head -1)
    cuts=0
  fi
  echo "$st ${root:-nan} ${cuts:-0} $csecs $t"
}

# One run of the library: "status root_bound cuts cut_seconds seconds".
run_vq() {
  local f=$1 out st code obj bnd t nodes rootlp rc first root cuts csecs
  # shellcheck disable=SC2086
  out=$(timeout $((${TLIM%.*} + 60)) "$MIPBENCH" "$f" "$TLIM" ${VQPARAMS:-} 2>/dev/null | tail -1)
  [ -z "$out" ] && { echo "crash nan 0 0 $TLIM"; return; }
  read -r code obj bnd t nodes rootlp rc first root cuts csecs <<<"$out"
  case $code in 1) st=optimal ;; 3) st=infeasible ;; *) st=limit ;; esac
  echo "$st $root $cuts $csecs $t"
}

printf '%-10s | %-8s %14s %6s %8s %8s | %-8s %14s %6s %8s %8s\n' instance varko root_bound cuts cut_s solve_s \
  cbc root_bound cuts cut_s solve_s
: > "$tmp/times"
faults=0
for name in "${names[@]}"; do
  f="$MIPLIB/$name.mps.gz"
  [ -f "$f" ] || continue
  want=$(grep "^$name," "$MIPLIB/optimal.csv" | cut -d, -f2)
  lpobj=$(grep "^$name," "$MIPLIB/optimal.csv" | cut -d, -f3)
  read -r vst vroot vcuts vcs vt <<<"$(run_vq "$f")"
  read -r cst croot ccuts ccs ct <<<"$(run_cbc "$f")"
  printf '%-10s | %-8s %14.8g %6s %8.3f %8.2f | %-8s %14.8g %6s %8.3f %8.2f\n' "$name" "$vst" "$vroot" "$vcuts" "$vcs" \
    "$vt" "$cst" "$croot" "$ccuts" "$ccs" "$ct"
  vtc=$vt; [ "$vst" = optimal ] || vtc=$TLIM
  ctc=$ct; [ "$cst" = optimal ] || ctc=$TLIM
  echo "$vtc $ctc" >> "$tmp/times"
  # The root bound of a minimisation (all of MIPLIB 3) lies between the LP
  # relaxation and the optimum.
  if [ "$vroot" != nan ] && awk -v r="$vroot" -v l="$lpobj" -v w="$want" \
       'BEGIN{exit !(r < l - 1e-5*(1+(l<0?-l:l)) || r > w + 1e-6*(1+(w<0?-w:w)))}'; then
    echo "  FAULT $name: root bound $vroot outside [$lpobj, $want]"; faults=$((faults + 1))
  fi
done
echo
echo "root bounds outside [lp_objective, int_objective]: $faults"
awk '{a+=log($1+1); b+=log($2+1); n++} END{if(n) printf "shifted geometric mean of solve times (shift 1 s, limit %s s when unfinished): varko %.3f s, cbc %.3f s, ratio varko/cbc %.3f\n", "'"$TLIM"'", exp(a/n)-1, exp(b/n)-1, exp((a-b)/n)}' "$tmp/times"
