// The work record of one cut pass (per-row and per-column marks and work
// arrays carved from a few blocks sized once per pass), the growable scratch
// buffers of the separators, and the per-family cut counters: the report
// written through the model's log callback and their addition into the MIP
// solution record that the information items read.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "bnb/bnb_context.h"
#include "bnb/cut_pool.h"
#include "bnb/cuts/cut_loop.h"
#include "clib/base/model.h"
#include "clib/base/model_internal.h"

namespace {

// One line of the report: the text, the value it prints, and whether the
// line's counter takes part in the opening and closing blank-line sums.
struct ReportLine {
  const char *text;
  int32_t CutStats::*a;
  int32_t CutStats::*b;  // added to a when set
};

constexpr ReportLine kLines[] = {
    {"\n Contra cuts added          :%u", &CutStats::n_contra, nullptr},
    {"\n Obj cuts added             :%u", &CutStats::n_obj, nullptr},
    {"\n Gub cuts added             :%u", &CutStats::n_gub, nullptr},
    {"\n Lift cuts added            :%u", &CutStats::n_lift, nullptr},
    {"\n Lift cuts added            :%u (basis)", &CutStats::n_lift_b, nullptr},
    {"\n Flow cuts added            :%u", &CutStats::n_flow, &CutStats::n_flow2},
    {"\n PFlow cuts added           :%u", &CutStats::n_pflow, nullptr},
    {"\n Flow cuts added            :%u (basis)", &CutStats::n_flow_b, &CutStats::n_flow_b2},
    {"\n MIR cuts added             :%d", &CutStats::n_mir, nullptr},
    {"\n DISJUN cuts added          :%u", &CutStats::n_disjun, nullptr},
    {"\n DISJUN cuts added          :%u (basis)", &CutStats::n_disjun_b, nullptr},
    {"\n Gomory cuts added          :%d", &CutStats::n_gomory, nullptr},
    {"\n Gcd cuts added             :%u", &CutStats::n_gcd, nullptr},
    {"\n Gcd cuts added             :%u (basis)", &CutStats::n_gcd_b, nullptr},
    {"\n Clique cuts added          :%u", &CutStats::n_clique, nullptr},
    {"\n Disagg cuts added          :%u", &CutStats::n_disagg, nullptr},
    {"\n Planloc cuts added         :%u", &CutStats::n_planloc, nullptr},
    {"\n Lattice cuts added          :%u", &CutStats::n_lattice, nullptr},
    {"\n Latice cuts added          :%u (basis)", &CutStats::n_lattice_b, nullptr},
    {"\n Coef cuts added            :%u", &CutStats::n_coef, nullptr},
    {"\n Coef cuts added            :%u (basis)", &CutStats::n_coef_b, nullptr},
    {"\n Cover cuts added           :%u", &CutStats::n_cover, nullptr},
    {"\n Cover cuts added           :%u (basis)", &CutStats::n_cover_b, nullptr},
    {"\n Cardinality cuts added     :%u", &CutStats::n_card, nullptr},
    {"\n ECardinality cuts added    :%u", &CutStats::n_ecard, nullptr},
    {"\n Soft Knapsack cuts added    :%u", &CutStats::n_softknap, nullptr},
    {"\n LP Rounding cuts added    :%u", &CutStats::n_lpround, nullptr},
    {"\n Perspective cuts added    :%u", &CutStats::n_persp, nullptr},
};

int64_t sum_all(const CutStats &s) {
  const int32_t *p = reinterpret_cast<const int32_t *>(&s);
  int64_t t = 0;
  for (size_t i = 0; i < sizeof(CutStats) / sizeof(int32_t); ++i) t += p[i];
  return t;
}

void log_line(Model *m, const char *format, int32_t value) {
  char line[256];
  std::snprintf(line, sizeof line, format, value);
  m->logFunc(m, line, m->logData);
}

template <class T>
void free_owned(T **p) {
  if (p && *p) {
    std::free(*p);
    *p = nullptr;
  }
}

}  // namespace

void print_cuts_added(CutStats *s, Model *m) {
  if (!s || !m || !m->logFunc) return;
  // Deletions may have driven the coefficient-reduction count below zero:
  // it is reported, and counted in the blank-line sums, as 0.
  if (s->n_coef < 0) s->n_coef = 0;
  const int64_t quiet = (int64_t)s->n_clique + s->n_planloc;
  const int64_t late = (int64_t)s->n_softknap + s->n_lpround + s->n_persp;
  if (sum_all(*s) - quiet - late != 0) m->logFunc(m, "\n", m->logData);
  for (const ReportLine &l : kLines) {
    const int32_t v = s->*l.a + (l.b ? s->*l.b : 0);
    if (v != 0) log_line(m, l.text, v);
  }
  if (sum_all(*s) - quiet != 0) m->logFunc(m, "\n", m->logData);
}

void add_cuts_mipsol(const CutStats *s, Model *m) {
  if (!s || !m || !m->mipsol) return;
  int *c = m->mipsol->nCuts;
  // Counter slots of the MIP solution record, in the order the information
  // items read them.
  c[0] += s->n_contra;
  c[1] += s->n_obj;
  c[2] += s->n_gub;
  c[3] += s->n_lift + s->n_lift_b;
  c[4] += s->n_flow + s->n_flow_b + s->n_pflow + s->n_flow2 + s->n_flow_b2;
  c[5] += s->n_gomory + s->n_mir + s->n_disjun + s->n_disjun_b;
  c[6] += s->n_gcd + s->n_gcd_b;
  c[7] += s->n_clique;
  c[8] += s->n_disagg;
  c[9] += s->n_planloc;
  c[10] += s->n_lattice + s->n_lattice_b;
  c[11] += s->n_coef + s->n_coef_b;
  c[12] += s->n_cover + s->n_cover_b;
  c[13] += s->n_card + s->n_ecard;
  c[14] += s->n_softknap;
  c[15] += s->n_lpround;
  c[16] += s->n_persp;
}

int setup_cutgenar(cutgenar *g, BnbContext *ctx, int maxcut) {
  if (!g || !ctx) return 0;
  std::memset(g, 0, sizeof *g);
  g->ctx = ctx;
  const int64_t m = ctx->lp.nrows, n = ctx->lp.ncols, nint = ctx->ip.n_int;
  const int64_t k = cp_num_cuts(ctx->model);
  const int64_t list_cap = (int64_t)std::max(maxcut, 0) + m + k + 1;
  // row_iw1 holds max(n, m) entries and row_pair 2m + 1: the implied-bound
  // set-up writes them by row index and by row pair.
  const int64_t w1 = std::max(n, m), wp = 2 * m + 1;
  const int64_t carved = (n + m) * 2 + w1 + 3 * m + n + wp;
  const int64_t iwork_len = std::max(carved + list_cap + std::max(m + 1, list_cap),
                                     list_cap + 3 * nint + 2 * n + 1);
  const int64_t dwork_len = m + n;
  const int64_t iwork2_len = 2 * n + m + std::max(m, n), dwork2_len = std::max(2 * m, n);
  if (iwork_len > 0x7fffff00 || iwork2_len > 0x7fffff00) return 0;
  bool ok = vqi_new(&g->iwork, iwork_len) == 0;
  ok = (vqi_new(&g->iwork2, std::max<int64_t>(iwork2_len, 1)) == 0) && ok;
  ok = (vqi_new(&g->dwork2, std::max<int64_t>(dwork2_len, 1)) == 0) && ok;
  ok = (vqi_new(&g->col_ivb_coef, std::max<int64_t>(n, 1)) == 0) && ok;
  ok = (vqi_new(&g->col_ivb_coef2, std::max<int64_t>(n, 1)) == 0) && ok;
  ok = (vqi_new(&g->row_mark, std::max<int64_t>(m + n, 1)) == 0) && ok;
  ok = (vqi_new(&g->dwork, std::max<int64_t>(dwork_len, 1)) == 0) && ok;
  if (!ok || !g->iwork) return 0;
  int *w = g->iwork;
  g->col_ivb = w;
  g->col_ivb2 = w + (n + m);
  g->row_iw1 = w + 2 * (n + m);
  g->row_iw2 = g->row_iw1 + w1;
  g->row_iw3 = g->row_iw2 + m;
  g->row_iw4 = g->row_iw3 + m;
  g->col_iw = g->row_iw4 + m;
  g->row_pair = g->col_iw + n;
  g->cand_list = g->row_pair + wp;
  g->col_mark = g->row_mark + m;
  g->row_rhs = g->dwork;
  g->col_dw = g->dwork + m;
  g->col_iw2 = g->iwork2 + m;
  g->iw2_tail = g->iwork2 + m + n;
  g->dwork2_hi = g->dwork2 + m;
  g->list_cap = (int)list_cap;
  g->iwork_len = iwork_len;
  g->dwork_len = dwork_len;
  g->col_lb = ctx->model ? ctx->model->padL : ctx->lp.lb;
  g->col_ub = ctx->model ? ctx->model->padU : ctx->lp.ub;
  return 1;
}

void delete_cutgenar(cutgenar *g) {
  if (!g) return;
  free_owned(&g->row_mark);
  free_owned(&g->iwork);
  free_owned(&g->dwork);
  free_owned(&g->iwork2);
  free_owned(&g->dwork2);
  free_owned(&g->col_ivb_coef);
  free_owned(&g->col_ivb_coef2);
  free_owned(&g->fs_rows);
  free_owned(&g->col_tub);
  free_owned(&g->aux_buf);
  g->col_mark = nullptr;
}

int alloc_bufs(BnbContext *ctx, CutWorkBuffers *b, int extra, int k, int e, int g) {
  if (!ctx || !b) return 0;
  const int64_t m = ctx->lp.nrows, n = ctx->lp.ncols, c = cp_num_cuts(ctx->model);
  const int64_t d = std::min<int64_t>(std::max<int64_t>(n / 50, 1000), e);
  const int64_t D = m + 2 * std::max<int64_t>(n + 1, 1000) +
                    std::max<int64_t>((2 * d + 11) * k + 2 * d + 4, 2 * (c + extra + m));
  const int64_t I = 16 * (int64_t)k + g + m + std::max<int64_t>(2 * n, 2 * (c + extra + m)) + 12 +
                    2 * ((int64_t)e + std::max<int64_t>(n, 1000));
  if (D > 0x7fffff00 || I > 0x7fffff00 || D <= 0 || I <= 0) return 0;
  if (!b->dbuf) {
    std::memset(b, 0, sizeof *b);
    if (vqi_new(&b->dbuf, D) || vqi_new(&b->ibuf, I)) {
      dealloc_buffers(b);
      return 0;
    }
    b->dbuf_cap = (int)D;
    b->ibuf_cap = (int)I;
    return 1;
  }
  if (D > b->dbuf_cap) {
    void *q = std::realloc(b->dbuf, sizeof(double) * (size_t)D);
    if (!q) return 0;
    b->dbuf = static_cast<double *>(q);
    b->dbuf_cap = (int)D;
  }
  if (I > b->ibuf_cap) {
    void *q = std::realloc(b->ibuf, sizeof(int) * (size_t)I);
    if (!q) return 0;
    b->ibuf = static_cast<int *>(q);
    b->ibuf_cap = (int)I;
  }
  return 1;
}

void dealloc_buffers(CutWorkBuffers *b) {
  if (!b) return;
  free_owned(&b->ibuf);
  free_owned(&b->dbuf);
  b->ibuf_cap = b->dbuf_cap = 0;
}
