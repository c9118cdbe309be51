/* A C program that sees only the public header: it builds models with every
 * kind of data the model store loads, reads each item back exactly, changes,
 * adds and deletes rows and columns of each kind and reads the results back,
 * keeps bases, start points, priorities and parameters through files, copies
 * models, and injects solutions that every getter and VQgetInfo then report.
 * Exit code 0 when every check holds. */
#include <stdio.h>
#include <string.h>

#include "check.h"
#include "varko.h"

static int same_d(const double *a, const double *b, int n) {
  for (int k = 0; k < n; ++k)
    if (a[k] != b[k]) return 0;
  return 1;
}

static int same_i(const int *a, const int *b, int n) {
  for (int k = 0; k < n; ++k)
    if (a[k] != b[k]) return 0;
  return 1;
}

static int same_file(const char *p1, const char *p2) {
  FILE *a = fopen(p1, "rb"), *b = fopen(p2, "rb");
  int same = a && b;
  while (same) {
    int x = fgetc(a), y = fgetc(b);
    if (x != y) same = 0;
    if (x == EOF) break;
  }
  if (a) fclose(a);
  if (b) fclose(b);
  return same;
}

static int dou_info(pVQmodel m, int id, double want) {
  double v = -12345;
  return VQgetInfo(m, id, &v) == 0 && v == want;
}

static int int_info(pVQmodel m, int id, int want) {
  int v = -12345;
  return VQgetInfo(m, id, &v) == 0 && v == want;
}

/* ---- The mixed-integer quadratic model ------------------------------------
 * max 2.5 + x0 + 2x1 + 3x2 + 4x3 + 5x4 (+ quadratic terms) over
 *   r0: x0 + x1 >= 1,  r1: x1 + x2 + x3 <= 10,  r2: x0 + 2x2 + 3x4 = 4,
 * x1 integer, x2 binary, x4 semicontinuous in [1, 9], SOS1 {x0,x1,x3},
 * SOS2 {x1,x3,x4}, all-different {x1,x2}. */
enum { N = 5, M = 3, NZ = 8 };
static double c0[N] = {1, 2, 3, 4, 5}, b0[M] = {1, 10, 4}, l0[N] = {0, 0, 0, 0, 0}, u0[N] = {10, 5, 1, 1e30, 20};
static double a0[NZ] = {1, 1, 1, 1, 1, 2, 1, 3};
static int beg0[N + 1] = {0, 2, 4, 6, 7, 8}, rows0[NZ] = {0, 2, 0, 1, 1, 2, 1, 2};
static char types0[] = "GLE", vtypes0[] = "CIBCC";
static int qrow0[] = {-1, 1}, qa0[] = {0, 1}, qb0[] = {0, 3};
static double qc0[] = {2.0, 4.0};
static char stype0[] = {1, 2};
static int sbeg0[] = {0, 3, 6}, scol0[] = {0, 1, 3, 1, 3, 4};
static char *rnames0[] = {"r0", "r1", "r2"}, *cnames0[] = {"x0", "x1", "x2", "x3", "x4"};

static pVQmodel build_mip(pVQenv env) {
  int rc = -1;
  pVQmodel m = VQcreateModel(env, &rc);
  CHECK(m != NULL && rc == 0);
  CHECK(VQloadLPData(m, M, N, -1, 2.5, c0, b0, types0, NZ, beg0, NULL, a0, rows0, l0, u0) == 0);
  CHECK(VQloadVarType(m, vtypes0) == 0);
  int scv[] = {4};
  double scl[] = {1}, scu[] = {9};
  CHECK(VQloadSemiContData(m, 1, scv, scl, scu) == 0);
  CHECK(VQloadQCData(m, 2, qrow0, qa0, qb0, qc0) == 0);
  CHECK(VQloadSETSData(m, 2, stype0, NULL, sbeg0, scol0) == 0);
  int ad[] = {2}, adl[] = {0}, adu[] = {3}, adb[] = {0}, adv[] = {1, 2};
  CHECK(VQloadALLDIFFData(m, 1, ad, adl, adu, adb, adv) == 0);
  CHECK(VQloadNameData(m, "rt", "profit", "rhs", "rng", "bnd", rnames0, cnames0, NULL) == 0);
  return m;
}

/* Every item of the mixed-integer model as loaded. */
static void check_mip(pVQmodel m) {
  int sense = 0, beg[N + 1], len[N], rows[NZ + 8];
  double cst = 0, c[N], b[M], a[NZ + 8], l[N], u[N];
  char t[M + 1] = "", vt[N + 1] = "";
  CHECK(VQgetLPData(m, &sense, &cst, c, b, t, beg, len, a, rows, l, u) == 0);
  CHECK(sense == -1 && cst == 2.5 && same_d(c, c0, N) && same_d(b, b0, M) && memcmp(t, types0, M) == 0);
  /* The all-different range tightens x1; the semicontinuous column's upper
   * bound is its given upper level. */
  double uwant[N] = {10, 3, 1, 1e30, 9};
  CHECK(same_d(l, l0, N) && same_d(u, uwant, N));
  for (int j = 0; j < N; ++j) {
    CHECK(len[j] == beg0[j + 1] - beg0[j]);
    CHECK(same_i(rows + beg[j], rows0 + beg0[j], len[j]) && same_d(a + beg[j], a0 + beg0[j], len[j]));
  }
  CHECK(VQgetVarType(m, vt) == 0 && memcmp(vt, vtypes0, N) == 0);
  int nsc = 0, scv[2];
  double scl[2], scu[2];
  CHECK(VQgetSemiContData(m, &nsc, scv, scl, scu) == 0 && nsc == 1 && scv[0] == 4 && scl[0] == 1 && scu[0] == 9);
  int qr[2], qa[2], qb[2];
  double qc[2];
  CHECK(VQgetQCData(m, qr, qa, qb, qc) == 0);
  CHECK(same_i(qr, qrow0, 2) && same_i(qa, qa0, 2) && same_i(qb, qb0, 2) && same_d(qc, qc0, 2));
  int ns = 0, nt = 0, scnt[2], sbeg[3], scol[6];
  char st[2];
  CHECK(VQgetSETSData(m, &ns, &nt, st, NULL, scnt, sbeg, scol) == 0 && ns == 2 && nt == 6);
  CHECK(st[0] == 1 && st[1] == 2 && scnt[0] == 3 && scnt[1] == 3);
  CHECK(same_i(scol + sbeg[0], scol0, 3) && same_i(scol + sbeg[1], scol0 + 3, 3));
  int nad = 0, add[1], adl[1], adu[1], adb[2], adv[2];
  CHECK(VQgetALLDIFFData(m, &nad, add, adl, adu, adb, adv) == 0 && nad == 1);
  CHECK(add[0] == 2 && adl[0] == 0 && adu[0] == 3 && adv[adb[0]] == 1 && adv[adb[0] + 1] == 2);
  char title[64], obj[64], rhs[64], rng[64], bnd[64], rdata[64], cdata[64];
  char *rn[M], *cn[N];
  CHECK(VQgetNameData(m, title, obj, rhs, rng, bnd, rn, rdata, cn, cdata) == 0);
  CHECK(!strcmp(title, "rt") && !strcmp(obj, "profit") && !strcmp(rhs, "rhs") && !strcmp(rng, "rng") &&
        !strcmp(bnd, "bnd"));
  for (int i = 0; i < M; ++i) CHECK(!strcmp(rn[i], rnames0[i]));
  for (int j = 0; j < N; ++j) CHECK(!strcmp(cn[j], cnames0[j]));
  CHECK(int_info(m, VQ_IINFO_NUM_VARS, N) && int_info(m, VQ_IINFO_NUM_CONS, M) && int_info(m, VQ_IINFO_NUM_NONZ, NZ));
  CHECK(int_info(m, VQ_IINFO_NUM_INT, 1) && int_info(m, VQ_IINFO_NUM_BIN, 1) && int_info(m, VQ_IINFO_NUM_QC_NONZ, 2));
  CHECK(int_info(m, VQ_IINFO_NUM_VARS_SCONT, 1) && int_info(m, VQ_IINFO_OBJSENSE, -1));
}

/* Changes, additions and deletions of rows and columns on the mixed-integer
 * model, each read back. */
static void change_mip(pVQmodel m) {
  int r0[] = {0}, r2[] = {2}, j0[] = {0}, j4[] = {4};
  double seven[] = {7}, five[] = {5}, lo[] = {-1}, up[] = {6}, cc[] = {-3};
  char tl[] = "L", ti[] = "I";
  CHECK(VQmodifyAj(m, 4, 1, r0, seven) == 0);
  CHECK(VQmodifyRHS(m, 1, r2, five) == 0 && VQmodifyConstraintType(m, 1, r2, tl) == 0);
  CHECK(VQmodifyLowerBounds(m, 1, j0, lo) == 0 && VQmodifyUpperBounds(m, 1, j0, up) == 0);
  CHECK(VQmodifyObjective(m, 1, j4, cc) == 0 && VQmodifyObjConstant(m, -1.5) == 0);
  CHECK(VQmodifyVariableType(m, 1, j0, ti) == 0);
  char t = 0;
  double b = 0, c = 0, l = 0, u = 0, a[4];
  int n = 0, idx[4];
  CHECK(VQgetLPConstraintDatai(m, 0, &t, &b, &n, idx, a) == 0 && t == 'G' && b == 1 && n == 3);
  CHECK(idx[2] == 4 && a[2] == 7);
  CHECK(VQgetConstraintDatai(m, 2, &t, NULL, &b) == 0 && t == 'L' && b == 5);
  CHECK(VQgetLPVariableDataj(m, 0, &t, &c, &l, &u, &n, idx, a) == 0 && t == 'I' && l == -1 && u == 6 && n == 2);
  CHECK(VQgetLPVariableDataj(m, 4, &t, &c, &l, &u, &n, idx, a) == 0 && c == -3 && n == 2);
  double cst = 0;
  CHECK(VQgetLPData(m, NULL, &cst, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL) == 0 && cst == -1.5);

  /* A row and a column, with names and a type. */
  char *rn[] = {"r3"}, *cn[] = {"x5"}, tb[] = "B";
  int rbeg[] = {0, 2}, rcol[] = {0, 4}, cbeg[] = {0, 1}, crow[] = {3};
  double rval[] = {1, 1}, rhs[] = {8}, cval[] = {1}, cobj[] = {6}, cl[] = {0}, cu[] = {1};
  CHECK(VQaddConstraints(m, 1, tl, rn, rbeg, rval, rcol, rhs) == 0);
  CHECK(VQaddVariables(m, 1, tb, cn, cbeg, NULL, cval, crow, cobj, cl, cu) == 0);
  int k = -1;
  CHECK(VQgetConstraintIndex(m, "r3", &k) == 0 && k == 3 && VQgetVariableIndex(m, "x5", &k) == 0 && k == 5);
  CHECK(VQgetLPVariableDataj(m, 5, &t, &c, &l, &u, &n, idx, a) == 0 && t == 'B' && c == 6 && n == 1 && idx[0] == 3);
  CHECK(VQgetLPConstraintDatai(m, 3, &t, &b, &n, idx, a) == 0 && t == 'L' && b == 8 && n == 3);
  CHECK(int_info(m, VQ_IINFO_NUM_BIN, 2));

  /* Row r1 carries the only quadratic row term; column x3 sits in both sets
   * and in that term. */
  int dr[] = {1}, dc[] = {3};
  CHECK(VQdeleteConstraints(m, 1, dr) == 0);
  CHECK(VQdeleteVariables(m, 1, dc) == 0);
  int nv = 0, nc = 0, qn = 0;
  CHECK(VQgetDimensions(m, &nv, &nc, NULL, NULL, &qn, NULL, NULL, NULL, NULL, NULL, NULL) == 0);
  CHECK(nv == 5 && nc == 3 && qn == 1);
  char name[64];
  CHECK(VQgetConstraintNamei(m, 1, name) == 0 && !strcmp(name, "r2"));
  CHECK(VQgetVariableNamej(m, 3, name) == 0 && !strcmp(name, "x4"));
  CHECK(VQgetConstraintIndex(m, "r3", &k) == 0 && k == 2 && VQgetVariableIndex(m, "x5", &k) == 0 && k == 4);
  CHECK(VQgetConstraintIndex(m, "r1", &k) != 0 && VQgetVariableIndex(m, "x3", &k) != 0);
  int qr[1], qa[1], qb[1];
  double qc[1];
  CHECK(VQgetQCData(m, qr, qa, qb, qc) == 0 && qr[0] == -1 && qa[0] == 0 && qb[0] == 0 && qc[0] == 2);
  /* SOS1 keeps x0, x1; SOS2 keeps two members and goes. */
  int ns = 0, nt = 0, scnt[2], sbeg[3], scol[6];
  char st[2];
  CHECK(VQgetSETSData(m, &ns, &nt, st, NULL, scnt, sbeg, scol) == 0 && ns == 1 && nt == 2 && st[0] == 1);
  CHECK(scol[sbeg[0]] == 0 && scol[sbeg[0] + 1] == 1);
  int nsc = 0, scv[2];
  double scl[2], scu[2];
  CHECK(VQgetSemiContData(m, &nsc, scv, scl, scu) == 0 && nsc == 1 && scv[0] == 3 && scl[0] == 1 && scu[0] == 9);
  int nad = 0, add[1], adl[1], adu[1], adb[2], adv[2];
  CHECK(VQgetALLDIFFData(m, &nad, add, adl, adu, adb, adv) == 0 && nad == 1 && adv[0] == 1 && adv[1] == 2);
  /* x4 (now column 3) keeps its entries in r0 and r2, r3's column 4 is x5. */
  CHECK(VQgetLPVariableDataj(m, 3, &t, &c, &l, &u, &n, idx, a) == 0 && c == -3 && n == 3);
  CHECK(idx[0] == 0 && a[0] == 7 && idx[1] == 1 && a[1] == 3 && idx[2] == 2 && a[2] == 1);
  CHECK(VQgetLPVariableDataj(m, 4, &t, &c, &l, &u, &n, idx, a) == 0 && t == 'B' && n == 1 && idx[0] == 2);

  /* Sets and semicontinuous columns added, changed and removed. */
  char ct[] = {4};
  int card[] = {1}, cb[] = {0, 3}, cm[] = {0, 2, 4};
  CHECK(VQaddSETS(m, 1, ct, card, cb, cm) == 0);
  int one = 1, cc2[2];
  CHECK(VQgetSETSDatai(m, 1, st, &one, &n, idx) == 0 && st[0] == 4 && one == 1 && n == 3 && same_i(idx, cm, 3));
  int set1[] = {1};
  CHECK(VQdeleteSETS(m, 1, set1) == 0);
  CHECK(VQgetSETSData(m, &ns, &nt, NULL, NULL, NULL, NULL, NULL) == 0 && ns == 1 && nt == 2);
  int scj[] = {3, 1};
  double scl2[] = {2, 0.5}, scu2[] = {8, 2};
  CHECK(VQmodifySemiContVars(m, 2, scj, scl2, scu2) == 0);
  CHECK(VQgetSemiContData(m, &nsc, cc2, scl, scu) == 0 && nsc == 2 && cc2[0] == 3 && cc2[1] == 1);
  CHECK(scl[0] == 2 && scl[1] == 0.5 && scu[0] == 8 && scu[1] == 2);
  int pos0[] = {0};
  CHECK(VQdeleteSemiContVars(m, 1, pos0) == 0);
  CHECK(VQgetSemiContData(m, &nsc, cc2, scl, scu) == 0 && nsc == 1 && cc2[0] == 1);
  CHECK(VQgetUpperBoundj(m, 3, &u) == 0 && u == 8); /* the bounds stay */
}

/* ---- Cones and a semidefinite block --------------------------------------- */
static void cones(pVQenv env) {
  int rc = -1;
  pVQmodel m = VQcreateModel(env, &rc);
  double c[8] = {0}, b[] = {10}, a[8] = {1, 1, 1, 1, 1, 1, 1, 1}, l[8] = {0}, u[8];
  int beg[9] = {0, 1, 2, 3, 4, 5, 6, 7, 8}, rows[8] = {0};
  for (int j = 0; j < 8; ++j) u[j] = 1e30;
  char t[] = "L";
  CHECK(VQloadLPData(m, 1, 8, 1, 0, c, b, t, 8, beg, NULL, a, rows, l, u) == 0);
  char ct[] = {'Q', 'R'};
  int cb[] = {0, 3, 5}, cm[] = {0, 1, 2, 3, 4};
  CHECK(VQloadConeData(m, 2, ct, NULL, cb, cm) == 0);
  char *conen[] = {"cq", "cr"};
  CHECK(VQloadNameData(m, NULL, NULL, NULL, NULL, NULL, NULL, NULL, conen) == 0);
  int dim[] = {2}, pb[] = {0, 3}, pr[] = {0, 1, 1}, pc[] = {0, 0, 1}, pv[] = {5, 6, 7};
  CHECK(VQloadPOSDData(m, 1, dim, pb, pr, pc, pv) == 0);

  char k = 0, name[64];
  int n = 0, mem[8], idx = -1;
  CHECK(VQgetConeDatai(m, 0, &k, NULL, &n, mem) == 0 && k == 'Q' && n == 3 && same_i(mem, cm, 3));
  CHECK(VQgetConeDatai(m, 1, &k, NULL, &n, mem) == 0 && k == 'R' && n == 2 && same_i(mem, cm + 3, 2));
  CHECK(VQgetConeNamei(m, 1, name) == 0 && !strcmp(name, "cr") && VQgetConeIndex(m, "cq", &idx) == 0 && idx == 0);
  int np = 0, pd[1], pn[1], pbo[2], pro[3], pco[3], pvo[3];
  CHECK(VQgetPOSDData(m, &np, pd, pn, pbo, pro, pco, pvo) == 0 && np == 1 && pd[0] == 2 && pn[0] == 3);
  CHECK(same_i(pro, pr, 3) && same_i(pco, pc, 3) && same_i(pvo, pv, 3));
  CHECK(int_info(m, VQ_IINFO_NUM_CONES, 2) && int_info(m, VQ_IINFO_NUM_CONE_NONZ, 5));

  /* Two new columns form a third cone. */
  double c2[] = {0, 0}, l2[] = {0, 0}, u2[] = {1e30, 1e30};
  CHECK(VQaddVariables(m, 2, NULL, NULL, NULL, NULL, NULL, NULL, c2, l2, u2) == 0);
  char qt[] = {'Q'};
  char *qn[] = {"cq2"};
  int qb[] = {0, 2}, qm[] = {8, 9};
  CHECK(VQaddCones(m, 1, qt, NULL, qn, qb, qm) == 0);
  CHECK(VQgetConeIndex(m, "cq2", &idx) == 0 && idx == 2);
  /* Column 2 leaves the first cone; later columns move down by one. */
  int del2[] = {2};
  CHECK(VQdeleteVariables(m, 1, del2) == 0);
  CHECK(VQgetConeDatai(m, 0, &k, NULL, &n, mem) == 0 && k == 'Q' && n == 2 && mem[0] == 0 && mem[1] == 1);
  CHECK(VQgetConeDatai(m, 1, &k, NULL, &n, mem) == 0 && k == 'R' && n == 2 && mem[0] == 2 && mem[1] == 3);
  CHECK(VQgetConeDatai(m, 2, &k, NULL, &n, mem) == 0 && k == 'Q' && n == 2 && mem[0] == 7 && mem[1] == 8);
  CHECK(VQgetPOSDData(m, &np, pd, pn, pbo, pro, pco, pvo) == 0 && np == 1 && pvo[0] == 4 && pvo[1] == 5 &&
        pvo[2] == 6);
  /* Column 0 heads the first cone, which goes with it. */
  int del0[] = {0};
  CHECK(VQdeleteVariables(m, 1, del0) == 0);
  int nv = 0, ncone = 0, cnz = 0;
  CHECK(VQgetDimensions(m, &nv, NULL, &ncone, NULL, NULL, &cnz, NULL, NULL, NULL, NULL, NULL) == 0);
  CHECK(nv == 8 && ncone == 2 && cnz == 4);
  CHECK(VQgetConeDatai(m, 0, &k, NULL, &n, mem) == 0 && k == 'R' && n == 2 && mem[0] == 1 && mem[1] == 2);
  CHECK(VQgetConeNamei(m, 0, name) == 0 && !strcmp(name, "cr") && VQgetConeIndex(m, "cq2", &idx) == 0 && idx == 1);
  CHECK(VQgetPOSDData(m, &np, pd, pn, pbo, pro, pco, pvo) == 0 && np == 1 && pvo[0] == 3 && pvo[2] == 5);
  int dc[] = {0};
  CHECK(VQdeleteCones(m, 1, dc) == 0);
  CHECK(VQgetConeIndex(m, "cq2", &idx) == 0 && idx == 0);
  CHECK(VQdeleteModel(&m) == 0);
}

/* ---- Nonlinear pattern ---------------------------------------------------- */
static void nonlinear(pVQenv env) {
  int rc = -1;
  pVQmodel m = VQcreateModel(env, &rc);
  double c[] = {1, 2, 3, 4}, b[] = {1, 10, 4}, l[] = {0, 0, 0, 0}, u[] = {1e30, 1e30, 5, 1e30};
  double v[] = {1, 1, 1, 1, 1, 2, 1};
  char t[] = "GLE";
  int beg[] = {0, 2, 4, 6, 7}, rows[] = {0, 2, 0, 1, 1, 2, 1};
  CHECK(VQloadLPData(m, 3, 4, 1, 0.0, c, b, t, 7, beg, NULL, v, rows, l, u) == 0);
  int nb[] = {0, 0, 0, 0}, nc[] = {0, 0, 0, 1}, nr[] = {2}, ov[] = {1};
  CHECK(VQloadNLPData(m, nb, nc, NULL, nr, 1, ov, NULL) == 0);
  int n = 0, r[4], nobj = 0, o[4];
  double x[4];
  CHECK(VQgetNLPVariableDataj(m, 3, &n, r, x) == 0 && n == 1 && r[0] == 2);
  CHECK(VQgetNLPObjectiveData(m, &nobj, o, x) == 0 && nobj == 1 && o[0] == 1);
  CHECK(VQgetNLPConstraintDatai(m, 2, &n, r, x) == 0 && n == 1 && r[0] == 3);
  /* Deleting column 0 and row 0 renumbers the pattern. */
  int d0[] = {0};
  CHECK(VQdeleteVariables(m, 1, d0) == 0);
  CHECK(VQgetNLPVariableDataj(m, 2, &n, r, x) == 0 && n == 1 && r[0] == 2);
  CHECK(VQgetNLPObjectiveData(m, &nobj, o, x) == 0 && nobj == 1 && o[0] == 0);
  CHECK(VQdeleteConstraints(m, 1, d0) == 0);
  CHECK(VQgetNLPVariableDataj(m, 2, &n, r, x) == 0 && n == 1 && r[0] == 1);
  CHECK(VQgetNLPConstraintDatai(m, 1, &n, r, x) == 0 && n == 1 && r[0] == 2);
  CHECK(VQdeleteModel(&m) == 0);
}

/* ---- Files, copies and injected solutions --------------------------------- */
static void files_and_copies(pVQenv env) {
  pVQmodel m = build_mip(env);
  int rc = -1;
  pVQmodel copy = VQcopyModel(m, &rc);
  CHECK(copy != NULL && rc == 0);
  check_mip(copy);

  /* Priorities through a file, written back the same. */
  int pri[N] = {3, 1, 2, 5, 4};
  CHECK(VQloadVarPriorities(m, pri) == 0);
  CHECK(VQwriteVarPriorities(m, "rt_a.pri", 1) == 0);
  CHECK(VQreadVarPriorities(copy, "rt_a.pri") == 0);
  CHECK(VQwriteVarPriorities(copy, "rt_b.pri", 1) == 0);
  CHECK(same_file("rt_a.pri", "rt_b.pri"));

  /* Start points: loaded, and read from a named file. */
  double x0[N] = {1, 2, 0, 0.5, 1}, x[N];
  CHECK(VQloadVarStartPoint(m, x0) == 0 && VQgetVarStartPoint(m, x) == 0 && same_d(x, x0, N));
  FILE *f = fopen("rt_start.sol", "w");
  CHECK(f != NULL);
  if (f) {
    fputs("x4 1.5\nx1 2\n", f);
    fclose(f);
  }
  double want[N] = {0, 2, 0, 0, 1.5};
  CHECK(VQreadVarStartPoint(copy, "rt_start.sol") == 0 && VQgetVarStartPoint(copy, x) == 0 && same_d(x, want, N));
  double xi[N] = {1, 2, 1, 0, 3};
  CHECK(VQloadMIPVarStartPoint(m, xi) == 0 && VQgetMIPVarStartPoint(m, x) == 0 && same_d(x, xi, N));
  int pc[] = {1, 4}, pvals[] = {2, 3}, np = 0, pc2[N], pv2[N];
  CHECK(VQloadMIPVarStartPointPartial(m, 2, pc, pvals) == 0);
  CHECK(VQgetMIPVarStartPointPartial(m, &np, pc2, pv2) == 0 && np == 2 && same_i(pc2, pc, 2) && same_i(pv2, pvals, 2));

  /* Bases: loaded, written in binary and read into the copy. */
  int cs[N] = {-1, -2, -1, 0, 1}, rs[M] = {-1, 2, -1}, cs2[N], rs2[M];
  CHECK(VQloadBasis(m, cs, rs) == 0);
  CHECK(VQgetBasis(m, cs2, rs2) == 0 && same_i(cs2, cs, N) && same_i(rs2, rs, M));
  CHECK(VQwriteBasis(m, "rt_basis.bin", 1) == 0);
  CHECK(VQreadBasis(copy, "rt_basis.bin", 1) == 0);
  CHECK(VQgetBasis(copy, cs2, rs2) == 0 && same_i(cs2, cs, N) && same_i(rs2, rs, M));

  /* Parameters through a file. */
  int iv = 0;
  double dv = 0;
  CHECK(VQsetModelIntParameter(m, VQ_IPARAM_SOLPOOL_LIM, 7) == 0);
  CHECK(VQsetModelDouParameter(m, VQ_DPARAM_SOLVER_FEASTOL, 1e-8) == 0);
  CHECK(VQwriteModelParameter(m, "rt.par") == 0 && VQreadModelParameter(copy, "rt.par") == 0);
  CHECK(VQgetModelIntParameter(copy, VQ_IPARAM_SOLPOOL_LIM, &iv) == 0 && iv == 7);
  CHECK(VQgetModelDouParameter(copy, VQ_DPARAM_SOLVER_FEASTOL, &dv) == 0 && dv == 1e-8);
  remove("rt_a.pri");
  remove("rt_b.pri");
  remove("rt_start.sol");
  remove("rt_basis.bin");
  remove("rt.par");

  /* A copy made after changes carries the changes. */
  change_mip(m);
  pVQmodel copy2 = VQcopyModel(m, &rc);
  CHECK(copy2 != NULL && rc == 0);
  int nv = 0, nc = 0, k = -1;
  CHECK(VQgetDimensions(copy2, &nv, &nc, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL) == 0);
  CHECK(nv == 5 && nc == 3 && VQgetVariableIndex(copy2, "x5", &k) == 0 && k == 4);
  CHECK(VQdeleteModel(&copy2) == 0);
  CHECK(VQdeleteModel(&copy) == 0);
  CHECK(VQdeleteModel(&m) == 0);
}

static void injected_solutions(pVQenv env) {
  pVQmodel m = build_mip(env);
  double x[N] = {1, 2, 0, 0, 1}, s[M] = {2, 7, 0}, y[M] = {0.5, 0, -1}, dj[N] = {0, 0, 3, 4, 0};
  double pobj = 12.5, dobj = 12.25, pinf = 1e-9, dinf = 2e-9, out[N];
  CHECK(VQloadPrimalSolution(m, VQ_STATUS_BASIC_OPTIMAL, &pobj, x, s, &pinf) == 0);
  /* The basis goes in after the primal values, which start a fresh record;
   * the statuses that follow mark the whole as a solution. */
  int cs[N] = {-1, 0, -1, -1, 1}, rs[M] = {2, -1, -1}, cs2[N], rs2[M];
  CHECK(VQloadBasis(m, cs, rs) == 0);
  CHECK(VQloadDualSolution(m, VQ_STATUS_BASIC_OPTIMAL, &dobj, y, dj, &dinf) == 0);
  /* The method is kept as its recorded code, one above the method. */
  int method = 3, elapsed = 3, spx = 17, bar = 0, nlp = 0, ps = 2, ds = 2, bs = 2;
  CHECK(VQloadSolutionInfo(m, &method, &elapsed, &spx, &bar, &nlp, &ps, &ds, &bs, &pobj, &dobj, &pinf, &dinf) == 0);
  CHECK(VQloadModelStatus(m, VQ_STATUS_BASIC_OPTIMAL, 0) == 0);
  CHECK(VQgetPrimalSolution(m, out) == 0 && same_d(out, x, N));
  CHECK(VQgetSlacks(m, out) == 0 && same_d(out, s, M));
  CHECK(VQgetDualSolution(m, out) == 0 && same_d(out, y, M));
  CHECK(VQgetReducedCosts(m, out) == 0 && same_d(out, dj, N));
  double obj = 0;
  int st = 0;
  CHECK(VQgetObjective(m, &obj) == 0 && obj == pobj);
  CHECK(VQgetSolutionStatus(m, &st) == 0 && st == VQ_STATUS_BASIC_OPTIMAL);
  int mst = 0, pst = 0, dst = 0, bst = 0;
  double x2[N], s2[M], y2[M], dj2[N], po = 0, dob = 0, pi = 0, di = 0;
  CHECK(VQgetSolution2(m, 0, &mst, &pst, &dst, &bst, cs2, rs2, x2, s2, y2, dj2, &po, &dob, &pi, &di) == 0);
  CHECK(mst == 2 && pst == 2 && dst == 2 && same_d(x2, x, N) && same_d(s2, s, M) && same_d(y2, y, M));
  CHECK(same_i(cs2, cs, N) && same_i(rs2, rs, M));
  CHECK(same_d(dj2, dj, N) && po == pobj && dob == dobj && pi == pinf && di == dinf);
  CHECK(dou_info(m, VQ_DINFO_POBJ, pobj) && dou_info(m, VQ_DINFO_DOBJ, dobj));
  CHECK(dou_info(m, VQ_DINFO_PINFEAS, pinf) && dou_info(m, VQ_DINFO_DINFEAS, dinf));
  CHECK(int_info(m, VQ_IINFO_PRIMAL_STATUS, 2) && int_info(m, VQ_IINFO_DUAL_STATUS, 2) &&
        int_info(m, VQ_IINFO_BASIC_STATUS, 2) && int_info(m, VQ_IINFO_MODEL_STATUS, 2));
  CHECK(int_info(m, VQ_IINFO_SIM_ITER, 17) && int_info(m, VQ_IINFO_METHOD, 2) &&
        int_info(m, VQ_IINFO_ELAPSED_TIME, 3));

  /* A MIP solution can be injected only into the record a MIP solve made. */
  double mobj = 9;
  int mstat = VQ_STATUS_FEASIBLE;
  CHECK(VQloadMIPSolutionInfo(m, x, &mstat, &mobj, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL,
                              NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL) == 2009);
  CHECK(VQgetMIPPrimalSolution(m, out) == 2009 && VQgetMIPSolutionStatus(m, &st) == 2009);
  CHECK(VQdeleteModel(&m) == 0);
}

int main(void) {
  int rc = -1;
  pVQenv env = VQcreateEnv(&rc, NULL);
  CHECK(env != NULL && rc == 0);
  pVQmodel m = build_mip(env);
  check_mip(m);
  CHECK(VQdeleteModel(&m) == 0);
  cones(env);
  nonlinear(env);
  files_and_copies(env);
  injected_solutions(env);
  CHECK(VQdeleteEnv(&env) == 0);
  return fails ? 1 : 0;
}
