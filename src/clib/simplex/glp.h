// The simplex working instance `glp`: one LP built from a Model for a solve
// and kept with it afterwards. The builder (glp.cpp), the parameter loader,
// the primal and dual loops, the basis update and the LU dispatch all read and
// write this one record.
//
// Layout: n structural columns 0..n-1, then one logical (slack) column per row
// n..n+m-1 (nt = n + m variables). Arrays over variables have nt entries,
// arrays over basis positions m entries.
#pragma once

#include <cstdint>

#include "bnb/lt_timer.h"
#include "clib/slu/slu.h"

struct Model;
struct Env;
struct RandomGenerator;
struct list;
struct CluFactor;

// ---------------------------------------------------------------------------
// Simplex exit status (glp.stat / glp.xstat), table szXSTAT_.
enum : int {
  XSTAT_NA = 0,
  XSTAT_CONT = 1,      // still iterating / not solved
  XSTAT_OPT = 2,
  XSTAT_INF = 3,       // primal infeasible
  XSTAT_INFORUNB = 4,  // dual infeasible (infeasible or unbounded)
  XSTAT_UNB = 5,
  XSTAT_ITERLIM = 6,
  XSTAT_SWITCH = 7,    // hand over to the other method
  XSTAT_TIMELIM = 8,
  XSTAT_CTRLC = 9,     // interrupted
  XSTAT_CUTOFF = 10,
  XSTAT_COUNT = 11
};
extern const char *const szXSTAT_[XSTAT_COUNT];

// Refactorisation request (glp.wfact), table szWFACT_.
enum : int {
  WFACT_NO = 0,
  WFACT_INIT = 1,
  WFACT_REFACT = 2,
  WFACT_MAXDMERGE = 3,
  WFACT_CHKOPT = 4,
  WFACT_CHKFSB = 5,
  WFACT_NUMERR = 6,
  WFACT_CHKUNB = 7,
  WFACT_PHASECHG = 8,
  WFACT_ENDPERT = 9,
  WFACT_DENSETA = 10,
  WFACT_LUSPACE = 11,
  WFACT_BUPERR = 12,
  WFACT_CYCLING = 13,
  WFACT_COUNT = 14
};
extern const char *const szWFACT_[WFACT_COUNT];
constexpr int GLP_NWFACTCNT = 20;  // size of the request counter block

// Results of the simplex loops (dsimplex, psimplex); the driver maps
// 2 -> 2001, 3 -> 2019, 9 -> 2023, 10 -> 2088.
enum : int {
  SPX_RET_OK = 0,
  SPX_RET_NOMEM = 2,
  SPX_RET_NUMERR = 3,
  SPX_RET_USERSTOP = 9,
  SPX_RET_POOLFULL = 10,
  SPX_RET_POOL11 = 11,
  SPX_RET_POOL12 = 12
};

// LU status codes of factorisation and update; the status query also answers
// LU_NOFACT when no factorisation exists.
enum : int {
  LU_OK = 0,
  LU_SINGULAR = 1,  // "CLU_SINGULAR" in log texts
  LU_NOMEM = 2,
  LU_NUMERR = 3,
  LU_NOSPACE = 4,   // "CLU_OUT_OF_SPACE" in log texts
  LU_NOFACT = 5
};

// LU back-end kinds (glp.lukind / glp.lucore).
enum : int {
  LUKIND_CLU = 3,  // built-in LU with eta updates
  LUKIND_SLU = 4,  // sparse LU package, the default
  LUKIND_GLU = 5,  // adaptor that never constructs
  LUKIND_XLU = 6   // refused at creation
};

// Nonbasic statuses of glp.bpos / glp.cbas (>= 0: basis position).
enum : int {
  BAS_LOWER = -1,
  BAS_UPPER = -2,
  BAS_FREE = -3,   // free at zero or between bounds (superbasic)
  BAS_FIXED = -4,
  BAS_SUPER = -5,  // reported like BAS_FREE
  BAS_REJECT_OFFSET = 5  // primal pricing: a rejected column carries status - 5
};

// Column marks glp.cmark / glp.colflag.
enum : int {
  CMARK_REJECT = 0x1,
  CMARK_EMPTY = 0x2,
  CMARK_EXCLUDE = 0x4,
  CMARK_FREE = 0x8,
  CMARK_BIN = 0x20,
  CMARK_GINT = 0x40,
  CMARK_DDEG = 0x80,
  CMARK_OBJROW = 0x100
};

// State bits glp.sflags.
enum : unsigned {
  SFLAG_REOPT = 0x2,           // re-optimisation / re-entering after another method
  SFLAG_MSWORKER = 0x4,        // model carries a multistart worker link
  SFLAG_FEASFIRST = 0x8,       // feasibility-first mode
  SFLAG_PFEAS = 0x10,          // primal feasibility reached in this solve
  SFLAG_XRAY = 0x40,           // x-ray candidate in use
  SFLAG_EPS2COND = 0x80,       // tolerances set from the basis condition
  SFLAG_PROGIMP = 0x100,       // last progress check improved
  SFLAG_OPTREFACT = 0x200,     // ended optimal with a refactorisation pending
  SFLAG_NUMERR_RESTORE = 0x400,  // numerical-error refactorisation restores a saved basis first
  SFLAG_BASRESTORED = 0x1000,  // a saved basis was restored, cleared by the next primal pivot
  SFLAG_OBJROW = 0x2000,       // objective row present in rows and columns
  SFLAG_OWNOBJ = 0x4000,       // the installed objective is the model's own
  SFLAG_OBJBACKUP = 0x8000,    // model objective backed up in cost0/objconst0
  SFLAG_BUILT = 0xc000,        // set by every build
  SFLAG_OBJCUT = 0x10000,      // objective cut active / objective variable is the last slack
  SFLAG_POLISH_SWITCH = 0x20000,  // method switch inside polishing; also skips the objective-row basis check
  SFLAG_POLISHING = 0x40000,   // 262144
  SFLAG_SCALED = 0x80000,
  SFLAG_INTMARKED = 0x100000,  // integer columns already marked
  SFLAG_SIFTING = 0x200000     // sifting runs on this master instance
};

// Row status characters glp.rowkind / glp.rhsf.
enum : char {
  RHSF_LISTED = '0',
  RHSF_FEAS = '1',
  RHSF_NEWINF = '2',
  RHSF_REJECT = '3',
  RHSF_NONE = 'N'
};

// Dual phases glp.dphase / glp.dualphase.
enum : int { DPHASE_NONE = 0, DPHASE_1 = 1, DPHASE_2 = 2, DPHASE_3 = 3 };

// Print-flag bits of glp.prtfg (VQ_IPARAM_LP_PRTFG).
enum : int {
  PRTFG_DENSECOL = 0x8,
  PRTFG_HISTEXIT = 0x40,
  PRTFG_COLREJ = 0x80,
  PRTFG_LUTRACE = 0x100,
  PRTFG_SHIFTDUMP = 0x200,
  PRTFG_RATIO = 0x400,
  PRTFG_COLDETAIL = 0x800,
  PRTFG_DUALCHK = 0x4000,
  PRTFG_LUPRINT = 0x8000,
  PRTFG_ITERLOG = 0x10000,
  PRTFG_DBGEXPORT_BUILD = 0x80000,
  PRTFG_DUMPLU = 0x2000000,
  PRTFG_DBGEXPORT = 0x20000000
};

// Profiling bits of glp.proflags / glp.proflevel.
enum : int { PROF_TIME = 1, PROF_LU = 2, PROF_PIVACT = 4 };

// Bits of VQ_IPARAM_LP_XMODE.
enum : int {
  XMODE_NZHIST = 0x1,
  XMODE_OBJROW = 0x2,
  XMODE_OBJROW_KEEP = 0x4,
  XMODE_SIFT = 0x10,
  XMODE_INTMARK = 0x80
};

// ---------------------------------------------------------------------------
// Sparse column record: `col` holds one per variable, the row copy one per row.
// The records of `col` point into pools of nzcap entries owned by col[0].
struct svcol {
  int len;       // entries
  int spare;     // 0
  int *ind;      // row (column) indices
  int *pos;      // position of the same nonzero in the other copy; null until the row copy is built
  double *val;
};

// The sparse work vector `svec` of the simplex and the LU back ends is defined
// once, in clib/slu/slu.h: `top` is the number of stored entries when sparse,
// -1 when held densely over its full length, 0 when empty; in sparse form
// val[k] belongs to ind[k], in dense form val is indexed by position. The
// instance allocates its arrays one entry longer than the dimension.

// Saved basis: three per instance (sbas[0] the fallback basis `oldbas`,
// sbas[1] the best basis `bestbas`, sbas[2] created on demand, used by basis
// polishing).
struct SavedBasis {
  int *cbas;       // nt statuses
  int nused;       // restores since last saved with a different basis
  int ncalls;      // restores ever made
  int hist_idx;    // history top at the save
  union {
    int isbest;    // 1 best basis, 0 fallback
    int kind;      // 0, 1, 2
  };
  double cond2est;
  double rcond;
  double iter;                      // iteration count at the save
};
using savedbas = SavedBasis;

// One pivot-history record (200 bytes or less), copied from the instance.
struct simhistrec {
  double it;        // iter
  int pivj;
  int pivi;         // -1 bound flip
  int pivbas;       // status the entering variable had (pivjstat)
  int vleave;       // leaving variable, pivj for a bound flip
  int nrat;         // candidates of the last ratio test
  int npinf;
  int ndinf;
  int per;          // perturbation in force
  double mrat;
  double pivcolnrm;
  double pivrdc;
  double pobj;
  double dobj;
  double sumpinf;
  double sumdinf;
  double maxpinf;
  double maxdinf;
  double presid;
  int fiter;
  int nloop;
  double pivcoe;
  double deg;       // degenerate iterations so far
  int nintvio;
  int nrestart;
  int dynobjcnt;
  int spare;
};

// Pivot-history ring (kind 1 pivots, kind 2 progress checks).
struct simhist {
  int top;          // newest record, -1 while empty
  union {
    int oldest;     // oldest record once wrapped
    int tail;
  };
  int nwrap;
  union {
    int size;       // 2 x refacfrq records
    int capacity;
  };
  simhistrec *rec;
  int kind;
};

// The field glp.simhist hides the type name inside glp; this alias names it.
using simhist_t = simhist;

// Dual long-step breakpoint.
struct bpqrec {
  int index;
  double ratio;
};

// Profile record of the main simplex steps (glp.prof).
constexpr int GLP_NPROF = 32;
enum : int {
  PROF_SLOT_FACT = 0,
  PROF_SLOT_UPDATE = 1,
  PROF_SLOT_FTRAN = 2,
  PROF_SLOT_BTRAN = 3,
  PROF_SLOT_COPY = 4,
  PROF_SLOT_REFACT = 5,
  PROF_SLOT_PUPDATE = 6
};
struct glpprof {
  double time[GLP_NPROF];
  double count[GLP_NPROF];
};

struct glp;
using glp_dynobjfn_fn = int (*)(glp *g, int flag, void *splexpam);

// ---------------------------------------------------------------------------
struct glp {
  // ---- Settings and identity ----
  double itrlim;                    // iteration limit, negative none
  int prtfg;                        // VQ_IPARAM_LP_PRTFG
  int dbgexport;                    // bit 0x80000 of prtfg
  int prtfg25;                      // bit 0x2000000 of prtfg: dump factors
  int palloc;                       // LU allocation factor
  int scale;                        // scaling mode, 0 unscaled
  int badnum;                       // numerical-trouble events
  int objsense;                     // 1 minimise, -1 maximise
  int m;
  int n;
  int nzcap;                        // pool capacity: m + nnz (+ n + 2 with objective row)
  int nonz;                         // nonzeros of the matrix with logical columns

  // ---- Problem data ----
  svcol *col;                       // nt columns
  double *objbak;                   // objective backup
  double *cost;                     // nt costs (times oscal)
  double *cost0;                    // nt + 1 model costs, objective row only
  double *costsave;                 // structural costs kept by psimplex_phase1_mode
  double *rhs;                      // m
  double *lo;                       // current lower bounds (first half of a 2nt block)
  double *lob;                      // saved lower bounds (second half)
  double *up;
  double *upb;
  double *xwork;                    // nt: primal bound shift amounts
  int *iwork;                       // nt: 0 none, -1 lower, -2 upper shifted
  int npshift;
  int nshiftrm;
  int ndshift;
  int stat;                         // XSTAT_*
  double objval;
  double pobj;
  double dobj;
  double compobj;
  double pertobj;
  double objconst;
  double objconst0;
  double avgoc;
  double ppfeas, pinf_rel, ddfeas, dinf_rel;
  double big1e30;                   // a double initialised to 1e30
  double maxoc, minoc, smaxoc, sminoc, savgoc;
  double acond, acond_pre;
  double rscale_norm, cscale_norm, rscale_geo, cscale_geo;

  // Progress records of the loops.
  double bestobj, prevobj, prevsinf, prevdinfsum, bestsinf, bestdinfsum;
  int bestnpinf, bestndinf;
  double pinfsum, dinfsum, dinfmax, pinfmax, sinf;
  double sumpinf, sumdinf, maxpinf, maxdinf, presid;

  // ---- Basis and solution ----
  int *bpos;                        // nt statuses / basis positions
  double *xfull;                    // nt primal values
  double *dj;                       // nt reduced costs (times oscal)
  svcol *rowmat;                    // row-wise copy with logical entries
  int *arowact;                     // m: leading active entries of each arow record
  int *bhead;                       // m: variable at each basis position
  int *bheadwork;                   // m
  union {
    SavedBasis sbas[3];
    struct {
      SavedBasis oldbas;            // fallback basis
      SavedBasis bestbas;           // best basis
      SavedBasis polbas;            // third slot, on demand
    };
  };
  double *rscale;                   // m
  double *cscale;                   // n
  double oscal;
  double *xb;                       // m + 1 basic values
  int *flipped;                     // nt: 1 for a mirrored column

  // ---- Work vectors ----
  svec *pivrow;                     // nt
  svec *pivcol;                     // m
  svec *binvi;                      // m
  svec *blist;                      // nt
  svec *wvec;                       // m
  svec *bvec;                       // nt (index array doubles as a column list)
  svec *sevec;                      // m
  svec *rhs1ph1;                    // m
  svec *dinflo;                     // nt
  svec *dinfhi;                     // nt
  svec *rjlist;                     // nt
  double *sbcandval;                // nt superbasic candidate values (scratch)
  int *sbcandind;                   // nt superbasic candidate indices (scratch)
  int64_t *nzcount;                 // nt 8-byte scratch (nonzero counts per column/row)
  int *iwork2;                      // 2nt + 2
  double *ratval;                   // ratio-test candidates
  int *ratidx;
  int *pwork;                       // nt
  double *rowwork;                  // m + 1

  // ---- Counters and state ----
  int wfact;                        // WFACT_*
  int wfactcnt[GLP_NWFACTCNT];      // the twenty-entry counter block
  int nobasis;                      // 1: no starting basis of its own (slack basis)
  int nflip;
  int *fliplist;                    // n
  double iter;                      // iterations of this solve
  double spare_d0;
  double olditer;
  double iter0;                     // iterations carried in
  int nfact;
  int nupd;                         // LU updates since the last factorisation
  int fiter;                        // iterations since the last factorisation
  int *intlist, *gintlist, *binlist;  // n each (one block of 3n)
  int nintcol, ngintcol, nbincol;
  int minus1;                       // an int set to -1
  simhist_t *simhist;               // kind 1 ring
  simhist_t *simhist2;              // kind 2 ring
  int usedual;
  int dpswitch;
  int isdual;                       // 1 while the dual drives the instance
  double inf;                       // 1e30
  double bndinf;
  int nloop;
  int nrestart;
  int nphasechg;
  int kcycle;

  // Tolerances.
  double reps, reps0, reps_step;
  double ceps, ceps0, ceps1, ceps_step;
  double reps_min;
  double reps_max;
  double ceps_min;
  double ceps_max;
  double pvteps, pvteps0;
  double pvteps_min;
  double pvteps_max;
  double pivbig;
  double aijtol;
  int ratrange;
  int ratrange0;
  int ppricing;
  int dpricing;
  int stpedg;
  double mkweps;                    // LU relative pivot tolerance (option 1103)
  double reps2;
  double ptval;                     // perturbation size (2e-4)
  int expperiod;                    // iterations of one expanding cycle
  int expmaxcyc;

  int ncostnz;
  char *rowkind;                    // m row markers
  int rhscnd;
  int rcandroom;
  int nmerge;
  int maxmerge;
  int ncinf;
  int *rcand;
  int rcandpos;
  int dpickrow;

  // Pivot-length statistics (sums, running averages, values at last factorisation).
  double pcolnzsum, prownzsum, rhonzsum, taunzsum;
  double pcolnz, prownz, rhonz;
  int dsebad;  // pivots since the last factorisation whose leaving row's weight was far from exact
  double pcolnzsum0, prownzsum0, rhonzsum0;
  double bigM;
  double bigm0;                     // phase-1 penalty before the objective's magnitude is applied
  int dualphase;
  int phase;                        // primal phase 1 or 2
  int ppartial;
  int *sbind;                       // superbasic list
  double *sbval;
  int nsuperbas;
  int numsp;
  Model *model;
  int crcflag;
  int bshift;
  int iusol;
  double timlim;
  int usecutoff;
  double cutoffval;
  lt_time time;
  int fromprep;
  void *colrec;                     // array of n records (owner: driver)
  void *profrec;                    // model profiler record (not owned)
  void *profcnt;                    // model profiler counters (not owned)

  // Current pivot.
  int pivi, pivj, pivikeep, xray, vleave, vleavestat;
  int pivjstat;
  int pivcl;
  double pivcoe, pivcoe2, pivcoe_d, pivrat, mrat, rdc, pivrdc, pivcn, pivcolnrm;
  double rhonorm2;
  int spdir;
  int lvdir;
  int nratcand;
  int degpiv;
  int toldeg;
  int olddeg;
  int dynobjcnt;
  int ndinf, ndinf2, npinf, prevndinf, prevnpinf;
  int nworse, nnoimp, nimprove;
  int refacfrq, refacfrqmin;
  int perturb, npert;
  int nbpass, nbflip, nbp;
  bpqrec *bpq;
  int nbaserr;
  double dbasmaxerr;
  int nshiftbas;
  int nfixbas;
  int flagmode;

  // Dual data.
  double *cshift;                   // nt dual cost shifts
  double *cshift0;
  double *dnorms;
  double *dnorms0;
  int normcnt;
  double pcolal, mergefact, pertfact;
  int unrejcnt;
  double *duals;

  // Primal data.
  double *norms;                    // nt primal pricing weights
  double *norms0;
  double *bpert;                    // m + 1 right-hand-side perturbation
  double *bpert0;                      // saved copy of bpert (only when kept)
  double bpert2;
  int *pricelist;
  int ncand, pstart, pend;
  double *pladder;
  int dpivj, plevel, pgrow;
  int bkhead[101];
  int bktail[101];
  int nrdcupd;
  int scannedfull;
  int pflags;

  // ---- Back end and extras ----
  CluFactor *clu;
  void *glu;
  SluHandle *slu;
  void *xlu;
  int lukind;
  int lumode2;
  int lutot, luatt;
  RandomGenerator *rg;
  int nfullprice;
  int nnormreset;
  int nrdcdiff;
  char phasechr;
  // Zero reduced costs collected by vqi_calc_djnul: in solution-pool mode the
  // circular candidate list that the primal's pricing walks.
  list *djnul;
  double rcond, cbnorm, ynorm, cond1est, cond2est, cond4est, bnorm1;
  uint64_t bhash;
  int luupdtype;
  int *cmark;                       // nt column marks (CMARK_*)
  int nrejcol;
  int nexcol;
  unsigned sflags;                  // SFLAG_*
  int *nwork;                       // n
  int xmode, oprfree, umode;
  int nzhist, objrow, objrow_keep, xmode80;
  int oprfree_1, oprfree_2, oprfree_4, oprfree_8, oprfree_10, oprfree_20, oprfree_40,
      oprfree_80, oprfree_100, oprfree_200, oprfree_400, oprfree_800, oprfree_1000,
      oprfree_2000, oprfree_4000, oprfree_8000;
  int umode_1, umode_2, umode_4;
  double imptol, impmax, imprel;    // 1e-10, 1e-5, 1e-12
  double impmax_limit;              // a limit of 50

  // Named views of the option bits the loops read (set with the bits above).
  int pshiftok, pshiftbas, cepsoscal, reps2halve, keepbpert, pivcnchk, pivcnrej,
      degobj, dynpvt, wfactchk, expand;
  int zdropcol, zdroprow, usebest;
  int basrecov;
  int dynobjmode;
  double dynobjfact;
  int solver_mode;
  int pivhist_on;
  int intswitch;                    // internal switch copied from the parameter block
  int proflevel;
  glpprof *prof;
  glp_dynobjfn_fn dynobjfn;
  int nintvio;
  // Violation list of basis polishing: the fractional basic integer columns
  // found by the last count, their number and the best number seen.
  int *violist;
  int nviol;
  int bestviol;
  // Path of this instance's last factor dump with a built path.
  char lu_dump_path[4096];
};


// Number of variables of an instance.
inline int glp_nt(const glp *g) { return g->n + g->m; }
