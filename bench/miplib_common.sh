# Set-up shared by the MIPLIB 3 comparisons against cbc (mip.sh, cuts.sh),
# sourced after the time limit was shifted off the arguments: the data folder
# and the library's bench program, one thread, cbc (installed when missing;
# CBC=0 when that fails), a scratch folder, a clock, and the instance names
# (the arguments, else every instance of optimal.csv).
MIPLIB=${MIPLIB:-../shared/data/miplib3}
MIPBENCH=${MIPBENCH:-build/bench/mip_bench}
CBC=${CBC:-1}
export OMP_NUM_THREADS=1 OPENBLAS_NUM_THREADS=1
[ -x "$MIPBENCH" ] || { echo "error: $MIPBENCH not built (cmake --build build --target mip_bench)" >&2; exit 1; }
if [ "$CBC" = 1 ] && ! command -v cbc >/dev/null; then
  s=""; [ "$(id -u)" -ne 0 ] && s=sudo
  $s apt-get install -y -qq coinor-cbc >/dev/null 2>&1 || { echo "warning: cbc not available, skipped" >&2; CBC=0; }
fi
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
now() { date +%s.%N; }

names=("$@")
if [ ${#names[@]} -eq 0 ]; then
  mapfile -t names < <(tail -n +2 "$MIPLIB/optimal.csv" | cut -d, -f1)
fi
