// File-based LP solver (sifting): solves the LP of an MPS file too large to
// load whole. The caller's empty model holds the file's rows with one or two
// artificial columns per row; every pass reads the COLUMNS section again,
// prices the columns against the working model's duals, adds the most
// attractive ones to a working set, solves the rows plus the working set and
// takes the columns out again. Phase I drives the artificial columns to zero,
// phase II adds columns with negative reduced cost until none is left. The
// result over all file columns goes to a binary solution file.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <memory>
#include <numeric>

#include "clib/base/model.h"
#include "clib/base/model_internal.h"
#include "clib/base/model_services.h"
#include "clib/base/vq_internal.h"
#include "clib/io/hash_table.h"
#include "clib/simplex/simplex.h"
#include "clib/sprint/sprint.h"

extern "C" int VQloadSolutionInfo(pVQmodel model, int *pnMethod, int *pnElapsed, int *pnSimIter, int *pnBarIter,
                                  int *pnNlpIter, int *pnPrimStatus, int *pnDualStatus, int *pnBasStatus,
                                  double *pdPobj, double *pdDobj, double *pdPinf, double *pdDinf);

void VQIparamDetermine(int64_t n, int64_t z, int64_t m, int *basketSize, int *basketLimit) {
  // Nonzeros per row; a file without nonzeros counts as one per row.
  int64_t r = m > 0 ? (z + m - 1) / m : 1;
  if (r < 1) r = 1;
  double q = static_cast<double>(n) / static_cast<double>(r);
  int64_t s = q > 0 ? static_cast<int64_t>(std::ceil(75000.0 / q)) : r;
  s = std::min(r, s);
  int64_t size, limit;
  if (q > 200) {
    size = (n + 199) / 200;
    limit = static_cast<int64_t>(std::ceil(static_cast<double>(s) / static_cast<double>(r) * static_cast<double>(size)));
  } else {
    size = r;
    limit = s;
  }
  *basketSize = static_cast<int>(std::min<int64_t>(size, 0x7fffffff));
  *basketLimit = static_cast<int>(std::min<int64_t>(limit, 0x7fffffff));
}

int VQIisNumberCloseToZero(double v) { return v >= -1e-13 && v <= 1e-13; }

namespace {

struct Sprint {
  Model *model = nullptr;
  const char *path = nullptr;
  int logCond = 0;
  time_t start = 0;
  // File data.
  std::string objName;
  std::vector<std::string> rowNames;
  std::vector<char> rowTypes;
  int nRows = 0, nEqRows = 0;
  int64_t nCols = 0, nNonzeros = 0;
  double maxAbsObj = 0.0, objConst = 0.0;
  std::vector<double> rhs;
  // Ranged rows: the range value of each row and whether RANGES gave one.
  std::vector<double> ranges;
  std::vector<int> hasRange;
  int fixedFormat = 0;
  int boundsFollow = 0;
  SprintBoundMap bounds;
  HashTable table{};
  char **hashNames = nullptr;
  char *hashText = nullptr;
  bool tableReady = false;
  // Solve state. The working model's first columns are permanent: the
  // artificial columns, then one bounded slack column per ranged row.
  int nArt = 0;
  int nSlack = 0;
  // The working model holds the objective divided by the largest power of
  // two not above the largest objective coefficient: the artificial columns
  // cost 100 to 200 there, a range the simplex scales itself, however large
  // the file's coefficients are. Duals and objective values are multiplied
  // back, and the model is left with the file's scale.
  double objScale = 1.0;
  double artCost = 1.0;
  int nPerm = 0;
  int basketSize = 1, basketLimit = 0;
  ColInfo working;
  std::unique_ptr<SolutionInfo> info;
  int subMethod = 0;
  // The basis of the last solve, kept while the working columns are out of
  // the model: statuses of the permanent columns and the rows, and of the
  // working columns by file column (ascending, as the working set was).
  bool basisSaved = false;
  std::vector<int> savedPerm, savedRows, savedWorking;
  std::vector<int64_t> savedIds;

  double secs() const { return static_cast<double>(std::time(nullptr) - start); }

  ~Sprint() {
    if (tableReady) HashTable_Delete(&table);
    std::free(hashNames);
    std::free(hashText);
  }
};

#define SLOG(...) VQlogmod(sp.model, sp.logCond, __VA_ARGS__)

int read_file(Sprint &sp, int64_t *errLine) {
  int rc = VQIcheckForMandatoryTags(sp.path, &sp.fixedFormat, sp.model, sp.logCond);
  if (rc) return rc;
  DataBlock b;
  rc = VQIopenDataBlock(&b, sp.path);
  b.nFixedFormat = sp.fixedFormat;
  if (!rc) rc = VQIgetConstraintInfoFromMpsFile(&b, &sp.objName, &sp.nRows, &sp.rowNames, &sp.rowTypes, &sp.nEqRows,
                                                errLine);
  if (!rc) {
    VQclearHashTable(&sp.table);
    rc = HashTable_Initialize(&sp.table, &sp.hashNames, &sp.hashText, std::max(2 * sp.nRows, 16));
    sp.tableReady = rc == 0;
  }
  for (int i = 0; !rc && i < sp.nRows; ++i) {
    int idx = 0;
    rc = HashTable_Insert(&sp.table, sp.rowNames[i].c_str(), i, &sp.hashNames, &sp.hashText, &idx);
    if (!rc && idx < 0) rc = 2003;  // a row name given twice
  }
  if (!rc) {
    SLOG("\nSuccessfully read the constraint info (%.2f secs).", sp.secs());
    VQItrimString(&sp.objName);
    rc = VQIgetNoOfColumns(&b, sp.objName, &sp.table, &sp.nCols, &sp.nNonzeros, &sp.maxAbsObj, errLine);
  }
  if (!rc) {
    SLOG("\nRows:%lld, Cols:%lld, Nonzeros:%lld (%.2f secs)", static_cast<long long>(sp.nRows),
         static_cast<long long>(sp.nCols), static_cast<long long>(sp.nNonzeros), sp.secs());
    sp.rhs.assign(static_cast<size_t>(sp.nRows) + 1, 0.0);
    int rangesFollow = 0;
    rc = VQIgetRhsInfoFromMpsFile(&b, &sp.table, sp.nRows, sp.objName, sp.rhs.data(), &sp.objConst,
                                  &sp.boundsFollow, errLine, &rangesFollow);
    if (!rc && rangesFollow) {
      sp.ranges.assign(static_cast<size_t>(sp.nRows) + 1, 0.0);
      sp.hasRange.assign(static_cast<size_t>(sp.nRows) + 1, 0);
      rc = VQIgetRangesInfoFromMpsFile(&b, &sp.table, sp.nRows, sp.objName, sp.ranges.data(), sp.hasRange.data(),
                                       &sp.boundsFollow, errLine);
    }
  }
  if (!rc) SLOG("\nSuccessfully read the RHS (%.2f secs).", sp.secs());
  if (!rc && sp.boundsFollow) rc = VQIreadAllBounds(&b, &sp.bounds, errLine);
  VQIcloseDataBlock(&b);
  // A file without rows or columns has no LP to sift.
  if (!rc && (sp.nRows == 0 || sp.nCols == 0)) rc = 2003;
  return rc;
}

// A ranged row becomes an equality with a bounded slack column: an L row
// b - |R| <= a x <= b as a x + s = b, a G row b <= a x <= b + |R| as
// a x - s = b, an E row with R > 0 as a x - s = b and with R < 0 as
// a x + s = b, with 0 <= s <= |R|. A zero range leaves an equality.
struct RangeSlack {
  int row;
  double coef, upper;
};

std::vector<RangeSlack> convert_ranged_rows(Sprint &sp) {
  std::vector<RangeSlack> slacks;
  for (int i = 0; i < static_cast<int>(sp.hasRange.size()) && i < sp.nRows; ++i) {
    if (!sp.hasRange[i]) continue;
    const double r = sp.ranges[i];
    char &t = sp.rowTypes[i];
    if (t != 'E') {
      ++sp.nEqRows;
      if (r != 0.0) slacks.push_back({i, t == 'L' ? 1.0 : -1.0, std::fabs(r)});
      t = 'E';
    } else if (r != 0.0) {
      slacks.push_back({i, r > 0 ? -1.0 : 1.0, std::fabs(r)});
    }
  }
  return slacks;
}

int load_working_model(Sprint &sp) {
  sp.artCost = sp.maxAbsObj > 0 ? 100.0 * sp.maxAbsObj : 1.0;
  sp.objScale = sp.maxAbsObj > 0 ? std::ldexp(1.0, std::ilogb(sp.maxAbsObj)) : 1.0;
  const std::vector<RangeSlack> slacks = convert_ranged_rows(sp);
  sp.nArt = sp.nRows + sp.nEqRows;
  sp.nSlack = static_cast<int>(slacks.size());
  sp.nPerm = sp.nArt + sp.nSlack;
  const size_t n = static_cast<size_t>(sp.nPerm) + 1;
  std::vector<int> starts(n);
  std::vector<int> rows(n);
  std::vector<double> vals(n), cost(n, 0.0), lower(n, 0.0), upper(n, VQ_INFINITY);
  std::vector<std::string> names(static_cast<size_t>(sp.nPerm));
  std::vector<char *> namePtr(n, nullptr);
  // One column per row in row order; the E rows' second columns come last.
  int k = 0;
  for (int i = 0; i < sp.nRows; ++i) {
    rows[k] = i;
    vals[k] = sp.rowTypes[i] == 'L' ? -1.0 : 1.0;
    ++k;
  }
  for (int i = 0; i < sp.nRows; ++i)
    if (sp.rowTypes[i] == 'E') {
      rows[k] = i;
      vals[k] = -1.0;
      ++k;
    }
  std::fill(cost.begin(), cost.begin() + sp.nArt, sp.artCost / sp.objScale);
  for (const RangeSlack &sl : slacks) {
    rows[k] = sl.row;
    vals[k] = sl.coef;
    upper[k] = sl.upper;
    ++k;
  }
  std::iota(starts.begin(), starts.end(), 0);
  for (int j = 0; j < sp.nPerm; ++j) {
    names[j] = (j < sp.nArt ? "W" : "S") + std::to_string(j < sp.nArt ? j : j - sp.nArt);
    namePtr[j] = names[j].data();
  }
  std::vector<char> types(sp.rowTypes.begin(), sp.rowTypes.end());
  types.push_back('\0');
  int rc = VQloadLPData(sp.model, sp.nRows, sp.nPerm, 1, sp.objConst / sp.objScale, cost.data(), sp.rhs.data(),
                        types.data(), sp.nPerm, starts.data(), nullptr, vals.data(), rows.data(), lower.data(),
                        sp.nSlack ? upper.data() : nullptr);
  if (!rc)
    rc = VQloadNameData(sp.model, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, namePtr.data(), nullptr);
  return rc;
}

// Copies the last solve of the working model into the solution record.
int extract(Sprint &sp, int status) {
  SolutionInfo &s = *sp.info;
  int n = 0, m = 0;
  int rc = VQgetDimensions(sp.model, &n, &m, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                           nullptr, nullptr);
  if (rc) return rc;
  s.padPrimal.assign(static_cast<size_t>(n) + 1, 0.0);
  s.padDual.assign(static_cast<size_t>(m) + 1, 0.0);
  if ((rc = VQgetPrimalSolution(sp.model, s.padPrimal.data())) != 0) return rc;
  if ((rc = VQgetDualSolution(sp.model, s.padDual.data())) != 0) return rc;
  if ((rc = VQgetObjective(sp.model, &s.dObjective)) != 0) return rc;
  s.dObjective *= sp.objScale;
  for (double &y : s.padDual) y *= sp.objScale;
  s.panColIds.resize(static_cast<size_t>(n));
  for (int j = 0; j < n; ++j) s.panColIds[j] = j < sp.nPerm ? j : sp.working.panColIds[j - sp.nPerm];
  s.nCons = m;
  s.nVars = n;
  // The range slacks count with the artificial columns: neither is a
  // column of the file.
  s.nArtificialCols = sp.nPerm;
  s.nStatus = status;
  return 0;
}

// Solves the model from scratch, dropping any basis.
int optimize_cold(Model *model, int method, int *status) {
  VQfreeSolverMemory(model);
  VQsetModelIntParameter(model, VQ_IPARAM_SOLVER_RESTART, 1);
  return VQoptimize(model, method, status);
}

bool optimal(int status) { return status == VQ_STATUS_OPTIMAL || status == VQ_STATUS_BASIC_OPTIMAL; }

// Solves the working model. A pass only adds columns (nonbasic at a bound)
// or changes the objective or the artificial columns' bounds at zero, so
// the basis of the last solve stays primal feasible: it is the start, and
// the primal simplex is the method when the choice is left to the solver.
// A warm solve that fails or stops short is repeated from scratch.
int solve(Sprint &sp, int method) {
  int status = 0;
  int rc = VQoptimize(sp.model, method == VQ_METHOD_FREE ? VQ_METHOD_PSIMPLEX : method, &status);
  if (rc == 2001) return rc;
  if (rc || !optimal(status)) rc = optimize_cold(sp.model, method, &status);
  if (rc) return rc;
  if (!optimal(status)) return 2594;
  return extract(sp, status);
}

bool artificials_zero(const Sprint &sp) {
  for (int j = 0; j < sp.nArt; ++j)
    if (!VQIisNumberCloseToZero(sp.info->padPrimal[j])) return false;
  return true;
}

// True when the artificial columns are within the simplex's own primal
// feasibility tolerance: the rows are then met as well as any solve meets
// them, so the file's LP is feasible.
bool artificials_within_feastol(const Sprint &sp) {
  double tol = 1e-7;
  VQgetModelDouParameter(sp.model, VQ_DPARAM_SOLVER_FEASTOL, &tol);
  for (int j = 0; j < sp.nArt; ++j)
    if (std::fabs(sp.info->padPrimal[j]) > tol) return false;
  return true;
}

// Loads the basis saved before the working columns left the model, with
// the columns new to the working set nonbasic. Both id lists ascend, so one
// walk matches the kept columns. Without a saved basis nothing is loaded
// and the next solve starts from scratch.
int restore_basis(Sprint &sp) {
  if (!sp.basisSaved) return 0;
  const ColInfo &w = sp.working;
  std::vector<int> cstat(sp.savedPerm);
  cstat.reserve(cstat.size() + static_cast<size_t>(w.nCols));
  size_t old = 0;
  for (int k = 0; k < w.nCols; ++k) {
    const int64_t id = w.panColIds[k];
    while (old < sp.savedIds.size() && sp.savedIds[old] < id) ++old;
    const bool kept = old < sp.savedIds.size() && sp.savedIds[old] == id;
    cstat.push_back(kept ? sp.savedWorking[old] : vqi_entering_status(w.padLower[k], w.padUpper[k]));
  }
  const int rc = VQloadBasis(sp.model, cstat.data(), sp.savedRows.data());
  // A basis the model refuses only costs the warm start.
  return rc == 2001 ? rc : 0;
}

// Appends the working set after the artificial columns, objective scaled,
// and puts the last solve's basis back.
int add_working(Sprint &sp, double weight) {
  const ColInfo &w = sp.working;
  if (w.nCols == 0) return restore_basis(sp);
  std::vector<int> starts(static_cast<size_t>(w.nCols) + 1, 0);
  for (int k = 0; k < w.nCols; ++k) starts[k + 1] = starts[k] + w.panColLengths[k];
  const size_t nz = static_cast<size_t>(starts[w.nCols]);
  std::vector<int> rows(nz + 1);
  std::vector<double> vals(nz + 1), c(w.nCols), lo(w.nCols), up(w.nCols);
  std::vector<char *> names(static_cast<size_t>(w.nCols) + 1, nullptr);
  std::vector<char> types(static_cast<size_t>(w.nCols) + 1, 'C');
  types[w.nCols] = '\0';
  for (int k = 0; k < w.nCols; ++k) {
    std::copy(w.papanRowIndices[k].begin(), w.papanRowIndices[k].end(), rows.begin() + starts[k]);
    std::copy(w.papadRowCoefs[k].begin(), w.papadRowCoefs[k].end(), vals.begin() + starts[k]);
    c[k] = weight * w.padObjCoefs[k] / sp.objScale;
    lo[k] = w.padLower[k];
    up[k] = w.padUpper[k];
    names[k] = const_cast<char *>(w.paszColNames[k].c_str());
  }
  const int rc = VQaddVariables(sp.model, w.nCols, types.data(), names.data(), starts.data(), nullptr, vals.data(),
                                rows.data(), c.data(), lo.data(), up.data());
  return rc ? rc : restore_basis(sp);
}

// Keeps the basis of the last solve, then takes the working columns out.
int remove_working(Sprint &sp) {
  const int k = sp.working.nCols;
  sp.savedPerm.assign(static_cast<size_t>(sp.nPerm + k), 0);
  sp.savedRows.assign(static_cast<size_t>(sp.nRows), 0);
  sp.basisSaved = VQgetBasis(sp.model, sp.savedPerm.data(), sp.savedRows.data()) == 0;
  if (sp.basisSaved) {
    sp.savedWorking.assign(sp.savedPerm.begin() + sp.nPerm, sp.savedPerm.end());
    sp.savedPerm.resize(static_cast<size_t>(sp.nPerm));
    sp.savedIds = sp.working.panColIds;
    sp.savedIds.resize(static_cast<size_t>(k));
  }
  if (k == 0) return 0;
  std::vector<int> idx(k);
  std::iota(idx.begin(), idx.end(), sp.nPerm);
  return VQdeleteVariables(sp.model, k, idx.data());
}

int set_working_objective(Sprint &sp, double mult) {
  const ColInfo &w = sp.working;
  if (w.nCols == 0) return 0;
  std::vector<int> idx(w.nCols);
  std::vector<double> c(w.nCols);
  for (int k = 0; k < w.nCols; ++k) {
    idx[k] = sp.nPerm + k;
    c[k] = mult * w.padObjCoefs[k] / sp.objScale;
  }
  return VQmodifyObjective(sp.model, w.nCols, idx.data(), c.data());
}

int fix_artificials(Sprint &sp) {
  std::vector<int> idx(sp.nArt);
  std::iota(idx.begin(), idx.end(), 0);
  std::vector<double> zero(sp.nArt, 0.0);
  return VQmodifyUpperBounds(sp.model, sp.nArt, idx.data(), zero.data());
}

int select(Sprint &sp, double weight, ColInfo *fresh, int64_t *errLine) {
  SprintPassInput in;
  in.path = sp.path;
  in.rows = &sp.table;
  in.objName = &sp.objName;
  in.duals = sp.info->padDual.data();
  in.working = &sp.working;
  in.bounds = &sp.bounds;
  in.weight = weight;
  in.basketSize = sp.basketSize;
  in.basketLimit = sp.basketLimit;
  in.nFileCols = sp.nCols;
  in.fixedFormat = sp.fixedFormat;
  in.quiet = !sp.logCond;
  in.model = sp.model;
  return VQIgetListOfGoodColumns(in, fresh, errLine);
}

int non_art(const Sprint &sp) { return sp.info->nVars - sp.info->nArtificialCols; }

// Phase I. On return *feasible tells whether the artificial columns reached
// zero; *pass is the number of the last pass made.
int phase1(Sprint &sp, int *pass, bool *feasible, int64_t *errLine) {
  // At least one pass runs even when the first solve left every artificial
  // column at zero: it brings in the columns whose bounds exclude zero.
  bool done = false;
  bool composite = true;
  bool cont = true;
  while (!done && cont) {
    ++*pass;
    const bool last = composite && *pass >= 3;
    const double weight = composite ? 0.125 : 0.0;
    SLOG(composite ? "%sPass #%d through the MPS file\n" : "%sPass #%d through the mps file\n", "\n", *pass);
    int rc = VQgetModelIntParameter(sp.model, VQ_IPARAM_LP_SPRINT_SUB, &sp.subMethod);
    if (rc) return rc;
    ColInfo fresh;
    rc = select(sp, weight, &fresh, errLine);
    if (rc) return rc;
    if (fresh.nCols == 0 && !composite) {
      cont = false;
      break;
    }
    if ((rc = VQImergeCols(&sp.working, &fresh)) != 0) return rc;
    if ((rc = add_working(sp, weight)) != 0) return rc;
    if ((rc = solve(sp, sp.subMethod)) != 0) return rc;
    SLOG("Phase I objective : %f (nartcols:%d)\n", sp.info->dObjective, non_art(sp));
    double mult = 0.0;
    if (artificials_zero(sp)) {
      done = true;
      if ((rc = fix_artificials(sp)) != 0) return rc;
      mult = 1.0;
    }
    // A composite pass that found nothing new ends the composite passes too:
    // pure phase-I passes decide feasibility, not the composite objective.
    const bool endComposite = composite && (last || fresh.nCols == 0);
    if (done || endComposite) {
      if ((rc = set_working_objective(sp, mult)) != 0) return rc;
      if ((rc = solve(sp, sp.subMethod)) != 0) return rc;
      if (done) {
        SLOG("Phase I over\n");
        SLOG("Actual objective : %f (nartcols:%d)\n", sp.info->dObjective, non_art(sp));
      } else if (artificials_zero(sp)) {
        done = true;
        if ((rc = fix_artificials(sp)) != 0) return rc;
        if ((rc = set_working_objective(sp, 1.0)) != 0) return rc;
        if ((rc = solve(sp, sp.subMethod)) != 0) return rc;
        SLOG("Phase I over\n\n\n");
        SLOG("Actual objective : %f (nartcols:%d)\n", sp.info->dObjective, non_art(sp));
      } else {
        SLOG("Phase I continued\n\n\n");
        SLOG("Phase I objective (modified): %f (nartcols:%d)\n", sp.info->dObjective, non_art(sp));
      }
      composite = false;
    }
    if ((rc = remove_working(sp)) != 0) return rc;
  }
  // A pass that found no column leaves the artificial values of the last
  // solve: test them before calling the model infeasible. Phase I ends with
  // values of the order of the solve's tolerances (1e-12 on rows of 1e4),
  // so the test here is the solver's feasibility tolerance, not 1e-13.
  if (!done && artificials_within_feastol(sp)) {
    done = true;
    // The last solve priced the working set at weight 0: solve it once at
    // the true objective so that phase II starts from its duals.
    int rc = fix_artificials(sp);
    if (!rc) rc = add_working(sp, 1.0);
    if (!rc) rc = solve(sp, sp.subMethod);
    if (!rc) rc = remove_working(sp);
    if (rc) return rc;
    SLOG("Phase I over\n");
    SLOG("Actual objective : %f (nartcols:%d)\n", sp.info->dObjective, non_art(sp));
  }
  *feasible = done;
  return 0;
}

int phase2(Sprint &sp, int *pass, int64_t *errLine) {
  SLOG("\nStarting Phase II\n");
  for (;;) {
    ++*pass;
    SLOG("%sPass #%d through the MPS file\n", "\n", *pass);
    int rc = VQgetModelIntParameter(sp.model, VQ_IPARAM_LP_SPRINT_SUB, &sp.subMethod);
    if (rc) return rc;
    ColInfo fresh;
    if ((rc = select(sp, 1.0, &fresh, errLine)) != 0) return rc;
    if (fresh.nCols == 0) {
      SLOG("Could not find any more promising columns\n\n");
      SLOG("Final objective : %f (nartcols:%d)\n", sp.info->dObjective, non_art(sp));
      return 0;
    }
    if ((rc = VQImergeCols(&sp.working, &fresh)) != 0) return rc;
    if ((rc = add_working(sp, 1.0)) != 0) return rc;
    if ((rc = solve(sp, sp.subMethod)) != 0) return rc;
    SLOG("Current objective : %f (nartcols:%d)\n", sp.info->dObjective, non_art(sp));
    if ((rc = remove_working(sp)) != 0) return rc;
  }
}

// Gives the artificial columns and the constant the file's scale again, so
// the model left to the caller holds the objective as loaded.
void unscale_objective(Sprint &sp) {
  if (sp.objScale == 1.0 || sp.nArt == 0 || sp.model->nVars < sp.nArt) return;
  std::vector<int> idx(sp.nArt);
  std::iota(idx.begin(), idx.end(), 0);
  std::vector<double> cost(sp.nArt, sp.artCost);
  VQmodifyObjective(sp.model, sp.nArt, idx.data(), cost.data());
  VQmodifyObjConstant(sp.model, sp.objConst);
}

int run(Sprint &sp, const char *solPath, int nBasketSize, int nBasketLimit, int *pnStatus, int *pnRows,
        long long *pnCols, int64_t *errLine, int *firstStatus, int *passOut) {
  SLOG("\n\nStarted sprint solver (%.2f secs).", 0.0);
  int rc = read_file(sp, errLine);
  if (rc) return rc;
  // A column whose lower bound lies above its upper one makes the LP
  // infeasible whatever the rows say.
  double feastol = 1e-7;
  VQgetModelDouParameter(sp.model, VQ_DPARAM_SOLVER_FEASTOL, &feastol);
  for (const auto &[name, bnd] : sp.bounds) {
    if (bnd.lower > bnd.upper + feastol) {
      SLOG("\nModel is infeasible: column %s has crossed bounds.", name.c_str());
      *pnStatus = VQ_STATUS_INFEASIBLE;
      *pnRows = sp.nRows;
      *pnCols = sp.nCols;
      return 0;
    }
  }
  if (nBasketSize != 0) {
    sp.basketSize = nBasketSize;
    sp.basketLimit = nBasketLimit;
  } else {
    VQIparamDetermine(sp.nCols, sp.nNonzeros, sp.nRows, &sp.basketSize, &sp.basketLimit);
  }
  SLOG("\nSelected %d cols from a basket of %d columns (%.2f secs)..", sp.basketLimit, sp.basketSize, sp.secs());
  if ((rc = load_working_model(sp)) != 0) return rc;
  SLOG("\n\nSolving the initial problem (with artificial variables)");
  int status = 0;
  if ((rc = optimize_cold(sp.model, VQ_METHOD_PSIMPLEX, &status)) != 0) return rc;
  if (status != VQ_STATUS_OPTIMAL && status != VQ_STATUS_BASIC_OPTIMAL) {
    SLOG("\n\nStarting Phase I\n");
    return 2594;
  }
  *firstStatus = status;
  sp.info = std::make_unique<SolutionInfo>();
  if ((rc = extract(sp, status)) != 0) return rc;
  SLOG("\n\nStarting Phase I\n");
  int pass = 0;
  bool feasible = false;
  rc = phase1(sp, &pass, &feasible, errLine);
  *passOut = pass;
  if (rc) return rc;
  if (!feasible) {
    SLOG("\nModel is infeasible.");
    *pnStatus = VQ_STATUS_INFEASIBLE;
    *pnRows = sp.nRows;
    *pnCols = sp.nCols;
    return 0;
  }
  rc = phase2(sp, &pass, errLine);
  *passOut = pass;
  if (rc) return rc;
  sp.info->nPasses = pass;
  sp.info->dSeconds = sp.secs();
  if ((rc = VQIwriteSolutionToSolFile(solPath, 0, sp.nCols, *sp.info)) != 0) return rc;
  *pnStatus = status;
  *pnRows = sp.nRows;
  *pnCols = sp.nCols;
  return 0;
}

}  // namespace

extern "C" {

VQ_API int VQsolveFileLP(pVQmodel model, const char *pszMpsFile, const char *pszSolFile, int nBasketSize,
                         int nBasketLimit, int /*nReserved*/, int *pnStatus, int *pnRows, long long *pnCols,
                         long long *pnErrorLine) {
  if (!model || !pszMpsFile || !pszSolFile || !pnStatus || !pnRows || !pnCols || !pnErrorLine) return 2010;
  *pnErrorLine = -1;
  if (model->nCons > 0 || model->nVars > 0) return 2030;
  if (nBasketSize < 0 || nBasketLimit < 0) return 2024;
  Sprint sp;
  sp.model = model;
  sp.path = pszMpsFile;
  sp.start = std::time(nullptr);
  // Quieter sub-solves: lower the print levels for the call.
  int lp = 0, mip = 0, nlp = 0;
  const bool haveLp = VQgetModelIntParameter(model, VQ_IPARAM_LP_PRINTLEVEL, &lp) == 0;
  const bool haveMip = VQgetModelIntParameter(model, VQ_IPARAM_MIP_PRINTLEVEL, &mip) == 0;
  const bool haveNlp = VQgetModelIntParameter(model, VQ_IPARAM_NLP_PRINTLEVEL, &nlp) == 0;
  if (haveLp) VQsetModelIntParameter(model, VQ_IPARAM_LP_PRINTLEVEL, std::max(lp - 2, 0));
  if (haveMip) VQsetModelIntParameter(model, VQ_IPARAM_MIP_PRINTLEVEL, 0);
  if (haveNlp) VQsetModelIntParameter(model, VQ_IPARAM_NLP_PRINTLEVEL, 0);
  sp.logCond = VQI_max_printlevel(model);
  int64_t errLine = -1;
  int firstStatus = 0, passes = 0;
  int rc = vqi_api_guard([&] {
    return run(sp, pszSolFile, nBasketSize, nBasketLimit, pnStatus, pnRows, pnCols, &errLine, &firstStatus, &passes);
  });
  *pnErrorLine = errLine;
  if (rc != 2001) {
    unscale_objective(sp);
    if (rc) {
      *pnStatus = VQ_STATUS_LOADED;
      model->nErrorCode = rc;
    }
    SLOG("\nTotal elapsed time : %.2lf seconds\n", sp.secs());
    int method = 14, elapsed = static_cast<int>(sp.secs()), st = *pnStatus;
    double minus1 = -1.0;
    if (sp.info) {
      int iters = passes;
      double obj = sp.info->dObjective;
      VQloadSolutionInfo(model, &method, &elapsed, &iters, nullptr, nullptr, &st, &st, &st, &obj, &obj, &minus1,
                         &minus1);
    } else {
      VQloadSolutionInfo(model, &method, &elapsed, nullptr, nullptr, nullptr, &st, &st, &st, nullptr, nullptr,
                         &minus1, &minus1);
    }
  }
  if (rc) {
    char text[1024] = "";
    if (model->env) {
      VQgetErrorMessage(model->env, rc, text);
      SLOG("Errorcode = %d:  %s\n", rc, text);
    } else {
      SLOG("Fatal Error\n");
    }
  }
  if (haveLp) VQsetModelIntParameter(model, VQ_IPARAM_LP_PRINTLEVEL, lp);
  if (haveMip) VQsetModelIntParameter(model, VQ_IPARAM_MIP_PRINTLEVEL, mip);
  if (haveNlp) VQsetModelIntParameter(model, VQ_IPARAM_NLP_PRINTLEVEL, nlp);
  return rc;
}

}  // extern "C"
