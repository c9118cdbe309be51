#!/usr/bin/env bash
# Runs varko and the reference LP solver clp (coinor-clp, dual simplex) on
# every model of the chosen sets, each with presolve off on both sides and with
# the default settings, one process per solve, and prints per-problem wall
# times and iteration counts, the ratio of shifted geometric means (shift
# 10 ms) per set, the largest single ratio and the ten slowest models.
# glpsol (glpk-utils) joins with GLPSOL=1.
#
# usage: bench/lp.sh [netlib|large|DIR ...]   (default: netlib large)
#   netlib  ../shared/data/netlib (override with NETLIB=DIR), objectives
#           checked against its optimal.csv (relative 1e-6)
#   large   generated LPs of 10^4 to 10^5 rows (bench/lpgen: multicommodity
#           flow on a grid, staircase production plans), written once into
#           build/bench/lpgen-data; objectives checked against clp's
#           presolve-off optimum. BIG=1 adds two LPs of about 6x10^4 and 10^5 rows.
#   DIR     any folder of *.mps / *.mps.gz, checked against optimal.csv there
#           when present, else against clp
# Environment: VARKO (default build/tools/varko), LPGEN (build/bench/lpgen),
# TLIM seconds per solve (default 600), MODES=off for the presolve-off pair only,
# CPU=1 to time each solve by the CPU time of its process (user + system)
# instead of wall time: steadier on a loaded machine.
set -uo pipefail
cd "$(dirname "$0")/.."
VARKO=${VARKO:-build/tools/varko}
LPGEN=${LPGEN:-build/bench/lpgen}
NETLIB=${NETLIB:-../shared/data/netlib}
TLIM=${TLIM:-600}
GLPSOL=${GLPSOL:-0}
CPU=${CPU:-0}
# One thread for every solver: the comparison is of single-threaded runs.
export OMP_NUM_THREADS=1 OPENBLAS_NUM_THREADS=1
sets=("$@")
[ ${#sets[@]} -eq 0 ] && sets=(netlib large)

need=(coinor-clp)
[ "$GLPSOL" = 1 ] && need+=(glpk-utils)
for p in "${need[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || {
    s=""; [ "$(id -u)" -ne 0 ] && s=sudo
    $s apt-get install -y -qq "$p" >/dev/null 2>&1 || echo "warning: could not install $p" >&2
  }
done
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
printf 'VQ_IPARAM_LP_PRELEVEL = 0\n' > "$tmp/nopre.par"
now() { date +%s.%N; }
# CPU seconds (user + system) of the finished children of this shell, into
# CPUT. times must run in this shell: in a pipe or a command substitution it
# would see a subshell without children.
cpu_children() {
  local f=$tmp/times.$BASHPID
  times > "$f"
  CPUT=$(awk 'NR==2{for(i=1;i<=2;i++){split($i,a,"m");s+=a[1]*60+a[2]}} END{printf "%.3f", s}' "$f")
}
rel_ok() { awk -v a="$1" -v b="$2" 'BEGIN{d=a-b; if(d<0)d=-d; m=(b<0?-b:b); exit !(d <= 1e-6*(1+m))}'; }

# The generated set: name and lpgen arguments.
large_models() {
  echo "mcf16x40 mcf 16 40 4"
  echo "mcf20x40 mcf 20 40 2"
  echo "stair250 stair 250 40 30 5"
  echo "stair300 stair 300 60 40 3"
  if [ "${BIG:-0}" = 1 ]; then
    echo "mcf30x60 mcf 30 60 7"
    echo "stair1k stair 1000 100 100 9"
  fi
}
make_large() {
  local dir=build/bench/lpgen-data
  mkdir -p "$dir"
  [ -x "$LPGEN" ] || { echo "error: $LPGEN not built (cmake --build build --target lpgen)" >&2; exit 1; }
  large_models | while read -r name args; do
    [ -s "$dir/$name.mps" ] || "$LPGEN" $args "$dir/$name.mps" >/dev/null || exit 1
  done
  echo "$dir"
}

# One solve: prints "seconds iterations objective".
run() {
  local solver=$1 f=$2 t0 out obj it t
  local c0 c1
  t0=$(now)
  cpu_children; c0=$CPUT
  case $solver in
    varko_off) out=$(timeout "$TLIM" "$VARKO" -l 0 -p "$tmp/nopre.par" "$f" 2>/dev/null) ;;
    varko) out=$(timeout "$TLIM" "$VARKO" -l 0 "$f" 2>/dev/null) ;;
    clp_off) out=$(timeout "$TLIM" clp "$f" -presolve off -dualsimplex 2>/dev/null) ;;
    clp) out=$(timeout "$TLIM" clp "$f" -dualsimplex 2>/dev/null) ;;
    glpsol) out=$(timeout "$TLIM" glpsol --mps "$f" 2>/dev/null || timeout "$TLIM" glpsol --freemps "$f" 2>/dev/null) ;;
  esac
  if [ "$CPU" = 1 ]; then
    cpu_children; c1=$CPUT
    t=$(echo "$c1 - $c0" | bc)
  else
    t=$(echo "$(now) - $t0" | bc)
  fi
  case $solver in
    varko*) obj=$(sed -n 's/^Objective  : //p' <<<"$out"); it=$(sed -n 's/^Iterations : //p' <<<"$out") ;;
    clp*) obj=$(sed -n 's/^Optimal objective \([^ ]*\) - \([0-9]*\) iterations.*/\1/p' <<<"$out" | tail -1)
          it=$(sed -n 's/^Optimal objective \([^ ]*\) - \([0-9]*\) iterations.*/\2/p' <<<"$out" | tail -1) ;;
    glpsol) obj=$(sed -n 's/.*obj = *\([^ ]*\).*/\1/p' <<<"$out" | tail -1); it=$(sed -n 's/^\*\? *\([0-9]*\): obj.*/\1/p' <<<"$out" | tail -1) ;;
  esac
  echo "$t ${it:--} ${obj:-none}"
}

solvers=(varko_off clp_off)
[ "${MODES:-both}" = both ] && solvers+=(varko clp)
[ "$GLPSOL" = 1 ] && solvers+=(glpsol)
for set in "${sets[@]}"; do
  case $set in
    netlib) dir=$NETLIB ;;
    large) dir=$(make_large) || exit 1 ;;
    *) dir=$set ;;
  esac
  [ -d "$dir" ] || { echo "no set at $dir" >&2; continue; }
  echo "== $set ($dir)"
  printf "%-10s" problem
  for s in "${solvers[@]}"; do printf " | %9s %7s %3s" "$s" iters ok; done
  echo
  for f in "$dir"/*.mps "$dir"/*.mps.gz; do
    [ -f "$f" ] || continue
    name=$(basename "$f"); name=${name%.gz}; name=${name%.mps}
    ref=""
    [ -f "$dir/optimal.csv" ] && ref=$(awk -F, -v n="$name" '$1==n{print $2}' "$dir/optimal.csv")
    [ -f "$dir/optimal.csv" ] && [ -z "$ref" ] && continue
    zcat -f "$f" > "$tmp/m.mps"
    line=$(printf "%-10s" "$name")
    declare -A T=() IT=() OBJ=()
    for s in "${solvers[@]}"; do
      # clp and glpsol read the plain file; varko reads it as given.
      if [[ $s == varko* ]]; then in=$f; else in=$tmp/m.mps; fi
      read -r T[$s] IT[$s] OBJ[$s] < <(run "$s" "$in")
    done
    [ -z "$ref" ] && ref=${OBJ[clp_off]}
    for s in "${solvers[@]}"; do
      obj=${OBJ[$s]}
      good=no; [ "$obj" != none ] && [ -n "$ref" ] && [ "$ref" != none ] && rel_ok "$obj" "$ref" && good=yes
      line+=$(printf " | %9.3f %7s %3s" "${T[$s]}" "${IT[$s]}" "$good")
      echo "$set $name $s ${T[$s]} ${IT[$s]} $good" >> "$tmp/times"
    done
    echo "$line"
  done
  echo
done

awk -v solvers="${solvers[*]}" '
  { k = $1 SUBSEP $3; n[k]++; if ($6 == "yes") g[k]++; s[k] += log($4 + 0.01)
    t[$1 SUBSEP $2 SUBSEP $3] = $4; it[$1 SUBSEP $2 SUBSEP $3] = $5; sets[$1] = 1; names[$1 SUBSEP $2] = 1 }
  END {
    ns = split(solvers, sv, " ")
    for (st in sets) {
      printf "-- %s\n", st
      for (i = 1; i <= ns; i++) { k = st SUBSEP sv[i]
        printf "%-10s solved %3d/%3d  shifted geomean %8.4f s\n", sv[i], g[k], n[k], exp(s[k] / n[k]) - 0.01 }
      printf "ratio varko/clp, presolve off: %.3f\n", exp(s[st SUBSEP "varko_off"] / n[st SUBSEP "varko_off"] - s[st SUBSEP "clp_off"] / n[st SUBSEP "clp_off"])
      if (n[st SUBSEP "varko"])
        printf "ratio varko/clp, defaults:     %.3f\n", exp(s[st SUBSEP "varko"] / n[st SUBSEP "varko"] - s[st SUBSEP "clp"] / n[st SUBSEP "clp"])
      worst = 0; wname = ""
      for (nk in names) { split(nk, p, SUBSEP); if (p[1] != st) continue
        r = (t[st SUBSEP p[2] SUBSEP "varko_off"] + 0.01) / (t[st SUBSEP p[2] SUBSEP "clp_off"] + 0.01)
        if (r > worst) { worst = r; wname = p[2] } }
      printf "largest single ratio (presolve off, shifted): %.2f on %s\n", worst, wname
    }
  }' "$tmp/times"
echo
echo "ten slowest (varko, presolve off): time and iterations beside clp's"
awk '$3=="varko_off"{v[$1" "$2]=$4" "$5} $3=="clp_off"{c[$1" "$2]=$4" "$5}
     END{for (k in v) print k, v[k], c[k]}' "$tmp/times" | sort -k3,3 -g -r | head -10 |
  awk '{printf "%-8s %-10s varko %8.3f s %8s it | clp %8.3f s %8s it\n", $1, $2, $3, $4, $5, $6}'
