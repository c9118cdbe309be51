// The structural analysis of a generation: every selected model expression
// runs in generation mode, pass after pass until each is complete; its rows
// and their variable lists are filed in expression order, classified, and
// after each pass the equalities go to the fixed-variable reduction, which
// pairs them with variables (transversal), orders the pairs block
// triangularly, keeps the rows whose other variables are already fixed and
// solves each for its variable. At the end the solved-out rows and
// variables come first in both order maps, in solving order.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "modeling/api/engine_env.h"
#include "modeling/engine/block_memory.h"
#include "modeling/engine/engine.h"
#include "modeling/engine/executor/numeric/numeric.h"
#include "modeling/engine/executor/statement_executor.h"
#include "modeling/engine/generator/fixed_vars.h"
#include "modeling/engine/generator/generator_internal.h"
#include "modeling/engine/generator/scalar_rows.h"
#include "modeling/engine/model_storage.h"
#include "modeling/engine/neighbours.h"

namespace {

constexpr int kUnassignedStage = 2147483640;

int interrupt_status(EngineWorkArea *wa) {
  switch (interruptcheck_ui_(wa)) {
    case 1:
    case 4: return 12;
    case 2: return 34;
    case 3: return 35;
    default: return 0;
  }
}

struct Analyzer {
  int32_t *heap;
  EngineWorkArea *wa;
  int &nerr;
  GeneratorMaps &maps = wa->gen_maps;
  GeneratorState &g = wa->gen;
  int varCount = 0;      // entries of the row variable list in use
  bool undecided = false;
  bool reduced = false;  // a reduction step ran
  int submodelCount = 0;  // submodels asked for (0: the main model)
  const int *submodels = nullptr;

  void print(const char *text) { tvr_print(wa, wa->output_stream, text); }

  bool grow_ints(int &handle, int need) {
    if (handle > 0 && need <= blocksize_(wa, handle)) return true;
    int size = std::max(2 * need, 512), status = 0;
    setblk_(2, size, heap, wa, handle, status);
    if (status != 0) nerr = 1;
    return status == 0;
  }

  // Appends the rows one generation-mode run of an expression produced,
  // with their index values and variable lists.
  bool file_rows(const GenerationLists &l, int rows, int objectiveRow) {
    for (int n = 1; n <= rows; ++n) {
      int r = wa->row_count + 1;
      if (r + 1 > wa->row_capacity && grwrow_(heap, wa, std::max(2 * wa->row_capacity, r + 1)) != 0) {
        nerr = 1;
        return false;
      }
      int from = n == 1 ? 0 : l.list[kListRowFrameEnds][n - 2], to = l.list[kListRowFrameEnds][n - 1];
      int vfrom = n == 1 ? 0 : l.list[kListRowVariableEnds][n - 2], vto = l.list[kListRowVariableEnds][n - 1];
      if (!grow_ints(wa->row_index_block, wa->row_index_count + (to - from) + 1) ||
          !grow_ints(g.row_var_list, varCount + (vto - vfrom) + 1) || !grow_ints(g.row_var_start, r + 2))
        return false;
      EngineHeapLock lock;
      TvrStore st{heap, wa};
      st.put(wa->row_start_block, r, wa->row_index_count + 1);
      for (int k = from; k < to; ++k) st.put(wa->row_index_block, ++wa->row_index_count, l.list[kListRowFrames][k]);
      st.put(wa->row_start_block, r + 1, wa->row_index_count + 1);
      st.put(g.row_var_start, r, varCount + 1);
      for (int k = vfrom; k < vto; ++k) st.put(g.row_var_list, ++varCount, l.list[kListRowVariables][k]);
      st.put(g.row_var_start, r + 1, varCount + 1);
      st.put(wa->row_int_block[kRowFieldName], r, l.list[kListRowNames][n - 1]);
      st.put(wa->row_int_block[kRowFieldType], r, l.list[kListRowTypes][n - 1]);
      st.put(wa->row_int_block[kRowFieldCode], r, l.list[kListRowStarts][n - 1]);
      wa->row_count = r;
      if (n == objectiveRow) {
        if (maps.objective_row != 0) {
          nerr = 17;
          return false;
        }
        maps.objective_row = r;
      }
    }
    return true;
  }

  // Row records of one pass (block rows, row stages, chance rows), kept
  // until the pass's rows are all filed: a record may name a row that a
  // later expression of the pass generates.
  std::vector<int32_t> records[3];

  void keep_records(const GenerationLists &l) {
    const int kinds[3] = {kListBlockRows, kListStageRows, kListChance};
    for (int k = 0; k < 3; ++k)
      if (l.list[kinds[k]] && l.count[kinds[k]] > 0)
        records[k].insert(records[k].end(), l.list[kinds[k]], l.list[kinds[k]] + l.count[kinds[k]]);
  }

  // The generated row a record names: its row name and subscripts, looked
  // up as a statement's row reference is. 0 when there is none.
  int record_row(int name, const int32_t *subscripts, int d) {
    const CompileState &cs = wa->compile;
    int sets[kTvrMaxDim] = {};
    double values[kTvrMaxDim] = {};
    {
      EngineHeapLock lock;
      TvrStore st{heap, wa};
      const int first = d > 0 && cs.rowFirstBlock > 0 ? st.get(cs.rowFirstBlock, name) : 0;
      for (int i = 0; i < d; ++i) {
        sets[i] = cs.rowIndexBlock > 0 && first + i >= 1 && first + i <= cs.rowIndexCount
                      ? st.get(cs.rowIndexBlock, first + i)
                      : 0;
        values[i] = subscripts[i];
      }
    }
    return getrx2_(heap, wa, name, d > 0 ? sets : nullptr, values, d);
  }

  // Per-row table sized to the row capacity, zero-filled (or filled with
  // `fill`) on first use.
  bool row_table(int &handle, int fill) {
    const int n = std::max(wa->row_capacity, 1);
    if (handle > 0 && blocksize_(wa, handle) >= n) return true;
    const int old = handle > 0 ? blocksize_(wa, handle) : 0;
    int size = n, status = 0;
    setblk_(2, size, heap, wa, handle, status);
    if (status != 0) return false;
    EngineHeapLock lock;
    TvrStore st{heap, wa};
    for (int r = old + 1; r <= n; ++r) st.put(handle, r, fill);
    return true;
  }

  bool grow_list(int &handle, int need) {
    if (handle > 0 && blocksize_(wa, handle) >= need) return true;
    int size = 2 * need + 64, status = 0;
    setblk_(2, size, heap, wa, handle, status);
    return status == 0;
  }

  // Assigns the pass's row records to their rows: block ids, stages and
  // chance sets. Statuses 124, 85 and 116 name a record whose row was never
  // generated, 87 a row given a stage twice, 1 a table that cannot grow.
  int assign_records() {
    const CompileState &cs = wa->compile;
    for (int kind = 0; kind < 3; ++kind) {
      std::vector<int32_t> &rec = records[kind];
      size_t at = 0;
      while (at + 1 < rec.size() && rec[at] > 0) {
        const int name = rec[at], value = rec[at + 1];
        int d = 0;
        if (cs.rowDimBlock > 0 && name <= wa->row_names.count) {
          EngineHeapLock lock;
          d = TvrStore{heap, wa}.get(cs.rowDimBlock, name);
        }
        if (d < 0 || d > kTvrMaxDim || at + 3 + size_t(d) > rec.size()) return 1;
        const int32_t *subscripts = rec.data() + at + 2;
        wa->compile.lastExecutedLine = rec[at + 2 + size_t(d)];
        at += 3 + size_t(d);
        if (kind == 1) {
          int status = 0;
          setthestage_(heap, wa, value, status);
          if (status > 0) return 1;
        }
        const int row = record_row(name, subscripts, d);
        if (row < 1) return kind == 0 ? 124 : kind == 1 ? 85 : 116;
        if (kind == 0) {
          if (!row_table(g.block_row_table, 0)) return 1;
          EngineHeapLock lock;
          TvrStore{heap, wa}.put(g.block_row_table, row, value);
          ++g.block_row_count;
        } else if (kind == 1) {
          // The stage registration above made the per-row stage table and
          // its stage-declared flags; the row store grows them with it.
          const int *stages = wa->row_stoch_block;
          if (stages[0] <= 0 || stages[1] <= 0 || row > blocksize_(wa, stages[0]) || row > blocksize_(wa, stages[1]))
            return 1;
          EngineHeapLock lock;
          TvrStore st{heap, wa};
          if (st.get(stages[0], row) != kUnassignedStage) return 87;
          st.put(stages[0], row, value);
          st.put(stages[1], row, 1);
        } else {
          if (!grow_list(g.chance_rows, g.chance_count + 1) || !grow_list(g.chance_sets, g.chance_count + 1))
            return 1;
          EngineHeapLock lock;
          TvrStore st{heap, wa};
          ++g.chance_count;
          st.put(g.chance_rows, g.chance_count, row);
          st.put(g.chance_sets, g.chance_count, value);
        }
      }
      rec.clear();
    }
    return 0;
  }

  std::vector<int> row_vars(int r) {
    EngineHeapLock lock;
    TvrStore st{heap, wa};
    int a = st.get(g.row_var_start, r), b = st.get(g.row_var_start, r + 1);
    std::vector<int> v;
    for (int k = a; k < b; ++k) v.push_back(st.get(g.row_var_list, k));
    return v;
  }

  // Marks (one byte per variable) of the variables never solved for: those
  // of semidefinite matrices and of all-different lists.
  bool build_marks() {
    const int V = wa->variable_count;
    auto fresh = [&](int &h) {
      int bytes = std::max(V, 1), status = 0;
      setblk_(1, bytes, heap, wa, h, status);
      if (status != 0) return false;
      std::memset(tvr_block(heap, wa, h), 0, size_t(std::max(V, 1)));
      return true;
    };
    TvrStore st{heap, wa};
    if (g.posd_count >= 1) {
      if (wa->trace_level >= 1) print("CREATING POSD VAR INDICATOR ARRAY...");
      if (!fresh(g.posd_marks)) return false;
      for (int s = 1; s <= g.posd_count; ++s) {
        int attr = g.posd_attrs > 0 ? st.get(g.posd_attrs, s) : 0;
        if (attr < 1 || attr > wa->attribute_count) continue;
        int set = st.get(wa->attr_set_block, attr);
        int as = st.sf(&SetTable::attr_start, set), na = st.sf(&SetTable::attr_start, set + 1) - as;
        int base = st.sf(&SetTable::attr_base, set), m = st.sf(&SetTable::member_count, set);
        for (int i = 1; i <= m; ++i) {
          int v = base + (i - 1) * na + (attr - as);
          if (v >= 1 && v <= V) st.chars(g.posd_marks)[v - 1] = 1;
        }
      }
    }
    const DeclarationTables &d = wa->declarations;
    if (d.alldiffMemberCount >= 1) {
      if (wa->trace_level >= 1) print("CREATING ALLDIFF VAR INDICATOR ARRAY...");
      if (!fresh(g.alldiff_marks)) return false;
      for (int k = 1; k <= d.alldiffMemberCount; ++k) {
        int v = st.get(d.alldiffMemberVariable, k);
        if (v >= 1 && v <= V) st.chars(g.alldiff_marks)[v - 1] = 1;
      }
    }
    return true;
  }

  bool set_order_blocks(int R) {
    int V = std::max(wa->variable_count, 1);
    for (int *h : {&maps.row_order, &maps.row_position})
      if (!grow_ints(*h, std::max(R, 1))) return false;
    for (int *h : {&maps.var_order, &maps.var_position})
      if (!grow_ints(*h, V)) return false;
    return true;
  }

  // One reduction step over all equalities filed so far; 0 or a status.
  int reduce(int pass) {
    const int R = wa->row_count, V = wa->variable_count;
    reduced = true;
    undecided = false;
    maps.solved_out = 0;
    // Rows: singleton equalities first, the other equalities next, then
    // the rest.
    std::vector<int> cls(R + 1, 0), order(R + 1, 0);
    int E = 0, singles = 0;
    for (int r = 1; r <= R; ++r) {
      int type = 0;
      {
        EngineHeapLock lock;
        type = TvrStore{heap, wa}.get(wa->row_int_block[kRowFieldType], r);
      }
      cls[r] = type == 0 ? int(row_vars(r).size()) : 0;
      if (cls[r] >= 1) ++E;
      if (cls[r] == 1) ++singles;
    }
    if (E == 0) return 0;
    if (!set_order_blocks(R)) return 1;
    {
      int p1 = 0, p2 = singles, p3 = E;
      for (int r = 1; r <= R; ++r) order[cls[r] == 1 ? ++p1 : (cls[r] >= 2 ? ++p2 : ++p3)] = r;
      EngineHeapLock lock;
      TvrStore st{heap, wa};
      for (int p = 1; p <= R; ++p) {
        st.put(maps.row_order, p, order[p]);
        st.put(maps.row_position, order[p], p);
      }
    }
    if (!build_marks()) return 14;
    if (wa->trace_level >= 1) print("CALL TRNREC TO ASSIGN VARS TO ROWS...");
    std::vector<int> list, ip(E + 1), lenr(E + 1);
    for (int p = 1; p <= E; ++p) {
      std::vector<int> v = row_vars(order[p]);
      ip[p - 1] = int(list.size()) + 1;
      lenr[p - 1] = int(v.size());
      list.insert(list.end(), v.begin(), v.end());
    }
    list.push_back(0);
    std::vector<int> iperm(V + 1, 0), pr(E + 1), arp(E + 1), cv(V + 1), out(E + 1);
    int n = 0;
    bool interrupted = false;
    trnrec_(heap, wa, V, E, list.data(), 0, ip.data(), lenr.data(), iperm.data(), n, pr.data(), arp.data(),
            cv.data(), out.data(), undecided, interrupted);
    if (int s = interrupted ? 12 : interrupt_status(wa)) return s;
    if (n < 1) return 0;
    if (wa->trace_level >= 1) {
      char line[80];
      std::snprintf(line, sizeof line, " NO. OF VARS ASSIGNED IN TRNREC:%8d", n);
      print(line);
    }
    // Assignments numbered in variable order.
    std::vector<int> rowOf(n + 1), varOf(n + 1), number(V + 1, 0);
    for (int v = 1, j = 0; v <= V; ++v)
      if (iperm[v - 1] > 0) {
        ++j;
        rowOf[j] = order[iperm[v - 1]];
        varOf[j] = v;
        number[v] = j;
      }
    // Each assigned row depends on the assignments of the variables it uses.
    std::vector<int> start(n), end(n), adj;
    std::vector<std::vector<int>> vars(n + 1);
    for (int k = 1; k <= n; ++k) {
      vars[k] = row_vars(rowOf[k]);
      start[k - 1] = int(adj.size()) + 1;
      for (int u : vars[k])
        if (u >= 1 && u <= V && number[u] != 0) adj.push_back(number[u]);
      end[k - 1] = int(adj.size());
    }
    if (adj.empty()) adj.push_back(0);
    if (wa->trace_level >= 1) print("CALLING TRIANGULARIZATION ROUTINES...");
    std::vector<int> perm(n), numb(n), bstart(n), lowl(n), prev(n);
    int nblocks = 0;
    bumps_(n, 0, start.data(), end.data(), adj.data(), perm.data(), numb.data(), bstart.data(), lowl.data(),
           prev.data(), nblocks);
    if (int s = interrupt_status(wa)) return s;
    minbmp_(n, adj.data(), start.data(), 0, end.data(), nblocks, perm.data(), bstart.data(), numb.data(),
            lowl.data(), prev.data());
    if (int s = interrupt_status(wa)) return s;
    // Forward walk: a row defines its variable once every other variable
    // it uses is fixed.
    std::vector<char> fixed(V + 1, 0);
    std::vector<int> defRows, fixedVars, idle;
    for (int p = 1; p <= n; ++p) {
      int a = perm[p - 1], x = varOf[a];
      bool ready = true;
      for (int u : vars[a])
        if (u != x && (u < 1 || u > V || !fixed[u])) {
          ready = false;
          break;
        }
      if (!ready) {
        idle.push_back(rowOf[a]);
        continue;
      }
      defRows.push_back(rowOf[a]);
      fixedVars.push_back(x);
      fixed[x] = 1;
    }
    const int F = int(defRows.size());
    statupd_(&wa->env, 1, V - F);
    statupd_(&wa->env, 2, R - F);
    {
      EngineHeapLock lock;
      TvrStore st{heap, wa};
      for (int k = 1; k <= F; ++k) {
        st.put(maps.row_order, k, defRows[k - 1]);
        st.put(maps.var_order, k, fixedVars[k - 1]);
      }
    }
    if (wa->trace_level >= 2) {
      char line[80];
      std::snprintf(line, sizeof line, " NO. OF FIXED VARS FOUND:%6d", F);
      print(line);
    }
    // Each step solves every fixed variable afresh, so the non-unique-root
    // list restarts with room for this step's pairs and holds each pair once.
    g.nonunique_count = 0;
    if (F == 0) return 0;
    if (!grow_ints(g.nonunique_block, 2 * F)) return 1;
    for (int k = 1; k <= F; ++k) {
      int row = defRows[k - 1], var = fixedVars[k - 1], detail = 0, status = 0;
      secslv_(heap, wa, row, var, detail, status);
      if (status > 0) {
        wa->MessageInt0 = row;
        wa->MessageInt1 = var;
        wa->MessageInt2 = detail;
        maps.solved_out = k - 1;
        return 39;
      }
      EngineHeapLock lock;
      TvrStore st{heap, wa};
      if (status == -1) {
        ++g.nonunique_count;
        st.put(g.nonunique_block, 2 * g.nonunique_count - 1, row);
        st.put(g.nonunique_block, 2 * g.nonunique_count, var);
      }
      if (wa->var_kind_block > 0) st.put(wa->var_kind_block, var, 4);
      if (maps.highest_stage >= 0 && wa->elem_stage_block > 0) st.put(wa->elem_stage_block, var, kUnassignedStage);
      maps.solved_out = k;
    }
    (void)pass;
    return interrupt_status(wa);
  }

  // Final maps: the solved-out rows and variables first, in solving order,
  // then the others by number.
  bool final_order() {
    const int R = wa->row_count, V = wa->variable_count, F = reduced ? maps.solved_out : 0;
    std::vector<int> rowKeep(F), varKeep(F);
    if (F > 0) {
      EngineHeapLock lock;
      TvrStore st{heap, wa};
      for (int k = 1; k <= F; ++k) rowKeep[k - 1] = st.get(maps.row_order, k), varKeep[k - 1] = st.get(maps.var_order, k);
    }
    if (!set_order_blocks(R)) return false;
    maps.solved_out = F;
    EngineHeapLock lock;
    TvrStore st{heap, wa};
    for (int r = 1; r <= R; ++r) st.put(maps.row_position, r, 0);
    for (int v = 1; v <= V; ++v) st.put(maps.var_position, v, 0);
    for (int k = 1; k <= F; ++k) {
      st.put(maps.row_order, k, rowKeep[k - 1]);
      st.put(maps.row_position, rowKeep[k - 1], k);
      st.put(maps.var_order, k, varKeep[k - 1]);
      st.put(maps.var_position, varKeep[k - 1], k);
    }
    for (int r = 1, p = F; r <= R; ++r)
      if (st.get(maps.row_position, r) == 0) st.put(maps.row_order, ++p, r), st.put(maps.row_position, r, p);
    for (int v = 1, p = F; v <= V; ++v)
      if (st.get(maps.var_position, v) == 0) st.put(maps.var_order, ++p, v), st.put(maps.var_position, v, p);
    maps.last_row = R;
    return true;
  }

  // A model with stages or chance-constrained sets: its random variables
  // (a negative stage) go after the other variables past the solved-out
  // ones, each group keeping its order, and are counted; the per-row
  // random-variable marks the scalarizer fills start cleared. The
  // stochastic mode is the highest stage, 0 for chance sets alone.
  bool stochastic_order() {
    maps.highest_stage = wa->stage_count - 1;
    maps.random_vars = 0;
    const bool stochastic = maps.highest_stage >= 0 || wa->ccp_names.count > 0;
    wa->stochastic_mode = stochastic ? std::max(maps.highest_stage, 0) : -1;
    if (!stochastic) return true;
    int &marks = wa->row_stoch_block[kRowStochRandomMark];
    const int rows = std::max(wa->row_capacity, 1);
    if (marks <= 0 || blocksize_(wa, marks) < rows) {
      int size = rows, status = 0;
      setblk_(2, size, heap, wa, marks, status);
      if (status != 0) return false;
    }
    const int F = maps.solved_out, V = wa->variable_count;
    EngineHeapLock lock;
    TvrStore st{heap, wa};
    for (int r = 1; r <= rows; ++r) st.put(marks, r, 0);
    if (maps.highest_stage < 0 || wa->elem_stage_block <= 0) return true;
    std::vector<int> others, randoms;
    for (int p = F + 1; p <= V; ++p) {
      const int v = st.get(maps.var_order, p);
      (st.get(wa->elem_stage_block, v) < 0 ? randoms : others).push_back(v);
    }
    int p = F;
    for (const std::vector<int> *group : {&others, &randoms})
      for (int v : *group) {
        st.put(maps.var_order, ++p, v);
        st.put(maps.var_position, v, p);
      }
    maps.random_vars = int(randoms.size());
    return true;
  }

  // The expressions of this generation: without a submodel list the main
  // model (every expression outside the submodels), with one the
  // expressions of the listed submodels. Returns the number selected.
  int select_expressions(std::vector<char> &done) {
    const int count = wa->code_ptr_count;
    const int S = wa->submodel_names.count;
    const CompileState &cs = wa->compile;
    std::vector<char> inSubmodel(size_t(count) + 1, 0), listed(size_t(count) + 1, 0);
    if (S > 0 && cs.submodelRangeBlock > 0) {
      EngineHeapLock lock;
      TvrStore st{heap, wa};
      for (int k = 1; k <= S; ++k) {
        const int first = st.get(cs.submodelRangeBlock, 2 * k - 1), last = st.get(cs.submodelRangeBlock, 2 * k);
        bool wanted = false;
        for (int j = 0; j < submodelCount; ++j) wanted = wanted || submodels[j] == k;
        for (int e = std::max(first, 1); e <= std::min(last, count); ++e) {
          inSubmodel[size_t(e)] = 1;
          if (wanted) listed[size_t(e)] = 1;
        }
      }
    }
    int selected = 0;
    for (int e = 1; e <= count; ++e) {
      done[size_t(e)] = submodelCount > 0 ? !listed[size_t(e)] : inSubmodel[size_t(e)];
      if (!done[size_t(e)]) ++selected;
    }
    return selected;
  }

  void run() {
    nerr = 0;
    maps.solved_out = 0;
    maps.last_row = 0;
    maps.objective_row = 0;
    maps.highest_stage = -1;
    maps.random_vars = 0;
    wa->row_count = 0;
    wa->row_index_count = 0;
    g.nonunique_count = 0;
    for (int *h : {&g.block_row_table, &g.chance_rows, &g.chance_sets}) rlsblk_(wa, *h);
    g.block_row_count = g.chance_count = 0;
    if (wa->trace_level >= 1) print("ENTER STRUCTURAL ANALYZER...");
    const int count = wa->code_ptr_count;
    bool warnUnresolved = false;  // a postponed @WARN( still undecided after its re-run
    if (count >= 1 && wa->code_ptr_block > 0) {
      std::vector<int32_t> marks(size_t(wa->variable_count) + 2, 0), marked(size_t(wa->variable_count) + 2, 0);
      std::vector<char> done(size_t(count) + 1, 0);
      int remaining = select_expressions(done);
      // Expressions whose @WARN( condition waited for the reduction run
      // once more when everything else is defined.
      std::vector<char> warnAgain(size_t(count) + 1, 0);
      bool warnRerun = false;
      for (int pass = 1;; ++pass) {
        if (wa->trace_level >= 1) {
          char line[40];
          std::snprintf(line, sizeof line, "BEGIN S.A. PASS:%6d", pass);
          print(line);
        }
        const int R0 = wa->row_count, F0 = maps.solved_out, left = remaining;
        int unfinishedArg = 0;
        for (int i = 1; i <= count; ++i) {
          if (done[i]) continue;
          int first = 0, last = 0;
          {
            EngineHeapLock lock;
            first = TvrStore{heap, wa}.get(wa->code_ptr_block, i);
            last = TvrStore{heap, wa}.get(wa->code_ptr_block, i + 1) - 1;
          }
          int incomplete = 0, rows = 0, objectiveRow = 0, warn = 0, rowName = 0, lineMark = 0, code = 0;
          double result = 0;
          GenerationLists lists;
          ExecErrorRecord err;
          clear_exec_error(err);
          xecutes_p_(heap, wa, first, last, 0, incomplete, rows, marks.data(), marked.data(), objectiveRow, warn,
                     pass, result, rowName, lists, lineMark, err, code);
          bool ok = code == 0 || code == 25;
          if (!ok) {
            nerr = code <= 36 ? code + 2 : code + 5;
            wa->MessageInt0 = err.intArgs[0];
            wa->MessageInt1 = err.intArgs[1];
            wa->MessageInt2 = err.intArgs[2];
            wa->MessageReal1 = err.realArgs[0];
          } else {
            ok = file_rows(lists, rows, objectiveRow);
            if (ok) keep_records(lists);
          }
          release_generation_lists(lists);
          if (!ok) return;
          if (warn) {
            if (warnRerun) warnUnresolved = true;
            warnAgain[size_t(i)] = 1;
          }
          if (!incomplete) {
            done[i] = 1;
            --remaining;
          } else {
            unfinishedArg = err.intArgs[1];
          }
        }
        if ((nerr = interrupt_status(wa)) != 0) return;
        statupd_(&wa->env, 2, wa->row_count);
        if ((nerr = assign_records()) != 0) return;
        // Stages declared so far: random variables are never solved for.
        maps.highest_stage = wa->stage_count - 1;
        if (remaining > 0 && wa->row_count == R0 && remaining == left) {
          if (wa->trace_level >= 1) print("MODEL IS ILL-DEFINED...");
          nerr = unfinishedArg == -1 ? 10 : 2;
          return;
        }
        bool hasEqualities = false;
        for (int r = 1; r <= wa->row_count && !hasEqualities; ++r) {
          EngineHeapLock lock;
          hasEqualities = TvrStore{heap, wa}.get(wa->row_int_block[kRowFieldType], r) == 0;
        }
        if (hasEqualities) {
          if (wa->settings.SUBOUT != 0) {
            if (wa->trace_level >= 1) print("MODEL HAS EQUALITIES, SOLVE FOR FIXED VARS...");
            if ((nerr = reduce(pass)) != 0) return;
          } else if (wa->trace_level >= 1) {
            print("SKIPPING REDUCTION DUE TO SUBOUT OPTION...");
          }
        }
        if (remaining > 0) {
          if (wa->trace_level >= 1) print("UNDEFINED EXPRESSIONS REMAIN.  TRY AGAIN...");
          if (pass > 2 * count + 4) {  // no expression can ever complete
            nerr = unfinishedArg == -1 ? 10 : 2;
            return;
          }
          continue;
        }
        if (undecided && maps.solved_out > F0 && pass <= 2 * count + 4) {
          if (wa->trace_level >= 1) print("ADDITIONAL FIXED VARS FOUND IN LINEAR RED MODE...TRY AGAIN...");
          continue;
        }
        if (!warnRerun && std::find(warnAgain.begin(), warnAgain.end(), 1) != warnAgain.end()) {
          // One more pass over exactly the postponed warnings.
          warnRerun = true;
          remaining = 0;
          for (int e = 1; e <= count; ++e) {
            done[size_t(e)] = !warnAgain[size_t(e)];
            if (warnAgain[size_t(e)]) ++remaining;
            warnAgain[size_t(e)] = 0;
          }
          continue;
        }
        break;
      }
    }
    if (wa->trace_level >= 1) print("ALL EXPRESSIONS NOW DEFINED...RE-PERMUTING...");
    if (!final_order()) return;
    if (!stochastic_order()) {
      nerr = 21;
      return;
    }
    if (g.nonunique_count > 0) nerr = 41;
    else if (warnUnresolved) nerr = 40;
    if (wa->trace_level >= 1) print("EXIT SYMBOLIC EXECUTOR");
  }
};

}  // namespace

void struck_p_(int32_t *heap, EngineWorkArea *wa, int submodelCount, const int *submodels, int, int &nerr) {
  Analyzer a{heap, wa, nerr};
  a.submodelCount = submodels ? submodelCount : 0;
  a.submodels = submodels;
  a.run();
}
