// The generated-model display: the scalar model the solver library holds,
// written back as model text. Linear rows come term by term from the loaded
// matrix; nonlinear rows (and every row of a model with stages) are turned
// back into infix text from the generator's instruction lists. Declarations
// (semicontinuous variables, sets, types and bounds, all-different sets,
// priorities, block rows) are gathered in one growing text that is printed
// whenever the next declaration would not fit the line.
//
// Every failure ends the display with one numbered message; the text and
// the work arrays are released on every way out.
#include "modeling/engine/generator/model_display.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "modeling/engine/block_memory.h"
#include "modeling/engine/compiler/compiler.h"
#include "modeling/engine/engine.h"
#include "modeling/engine/generator/distribution_kinds.h"
#include "modeling/engine/generator/generator.h"
#include "modeling/engine/generator/generator_internal.h"
#include "modeling/engine/generator/stochastic_load.h"
#include "modeling/engine/generator/text_stack.h"
#include "modeling/engine/model_storage.h"
#include "modeling/engine/neighbours.h"
#include "modeling/solve/modelfiles/modelfiles.h"
#include "modeling/solve/solve_bindings.h"
#include "modeling/solve/solve_driver.h"
#include "varko.h"

namespace {

constexpr double kApiInfinity = 1e30;
constexpr int kNoProperty = 2010;

// Raised with the numbered message that ends the display.
struct DisplayFailure {
  int message;
};

std::string number(double v) {
  char buf[40];
  _DOUBLE2TXT(v, buf);
  return buf;
}

std::string integer(int v) {
  char buf[16];
  int n = 0;
  int2txt_(v < 0 ? -v : v, buf, n);
  return std::string(buf, size_t(std::max(n, 0)));
}

int width_of(const EngineWorkArea *wa) { return std::clamp(wa->settings.LINLEN, 2, kTvrMaxLine); }

// Prints len characters as one line, wider than the line width when needed
// so that nothing is cut.
void print_whole(EngineWorkArea *wa, const char *text, int len) {
  tvr_print_width(wa, wa->output_stream, text, len, 1, std::max(width_of(wa), len + 2));
}

struct Display {
  int32_t *heap;
  EngineWorkArea *wa;
  void *model;
  int W;
  // The declaration text: a one-object text stack and its pending length P.
  void *decl = nullptr;
  int P = 0;
  std::vector<std::string> varNames;  // legal names by 0-based generated column, built on first use
  std::vector<double> constants;
  bool listsCopied = false;

  Display(int32_t *h, EngineWorkArea *w) : heap(h), wa(w), model(w->solver_model), W(width_of(w)) {}
  ~Display() { rlsblkcm_(decl); }

  const GeneratorMaps &maps() const { return wa->gen_maps; }
  bool hasObjective() const { return maps().objective_row != 0; }

  [[noreturn]] void fail(int message) { throw DisplayFailure{message}; }
  [[noreturn]] void apiFail(int code, const char *function) {
    wa->MessageInt0 = code;
    tvr_set_message_text(wa->MessageText2, function, int(std::strlen(function)));
    fail(191);
  }

  // Engine variable of a solver column counted from 1.
  int columnVariable(int c) {
    const GeneratorMaps &m = maps();
    if (c <= m.generated_vars && m.var_order > 0) {
      EngineHeapLock lock;
      return TvrStore{heap, wa}.get(m.var_order, m.solved_out + c);
    }
    return wa->variable_count + c - m.generated_vars;
  }
  // The legal form of a name from vdx2nh_ or rdx2nh_, read with capacity.
  std::string legal(void (*nameOf)(int32_t *, EngineWorkArea *, int, char *, int &), int k, int capacity) {
    char raw[kTvrMaxLine + 1], out[kTvrMaxLine + 1];
    int len = capacity;
    nameOf(heap, wa, k, raw, len);
    len = std::clamp(len, 0, capacity);
    legalname_(raw, out, len, kTvrMaxLine);
    return std::string(out, size_t(len));
  }
  std::string legalVariable(int v, int capacity) { return legal(vdx2nh_, v, capacity); }
  std::string legalRow(int r) { return legal(rdx2nh_, r, kTvrMaxLine); }
  std::string columnName(int c, int capacity = kTvrMaxLine) { return legalVariable(columnVariable(c), capacity); }

  // ---- Declaration text --------------------------------------------------
  void append(const std::string &s) {
    void *handles[1] = {decl};
    int lengths[1] = {P}, count = 1, status = 0;
    appendstringtoobj_(wa, 1, s.data(), int(s.size()), handles, lengths, count, status);
    if (status != 0) fail(0);
    decl = handles[0];
    P = lengths[0];
  }
  void append(std::initializer_list<std::string> pieces) {
    for (const std::string &s : pieces) append(s);
  }
  void flush() {
    if (P > 0) displayrow_(wa, nullptr, 0, decl, P);
    P = 0;
  }
  // The line test before a declaration of the given variable length.
  void test(size_t variable, int allowance) {
    if (P > 0 && P + int(variable) + allowance > W) flush();
  }

  // ---- Rows ----------------------------------------------------------------
  int instructionRow(int index);
  int linearRow(int r);
  int row(int r);

  // ---- Declarations -----------------------------------------------------
  void semicontinuous();
  void sets();
  void typesAndBounds();
  void alldiff();
  void priorities();
  void blockRows();
  void stochastic();
};

int Display::row(int r) {
  int nlFlag = 0;
  const GeneratedModel &g = wa->generated;
  if (g.nonlinear_rows > 0 && r >= 1 && r <= wa->gen.solver_rows) {
    EngineHeapLock lock;
    nlFlag = TvrStore{heap, wa}.get(g.nonlinear_rows, r);
  }
  if (tvr_highest_stage(wa) >= 0 || nlFlag != 0) {
    int s = instructionRow(hasObjective() ? r : r - 1);
    switch (s) {
      case 1: return 1;
      case 2: return 3;
      case 3: return 4;
      case 4: return 2;
      case 5: return 5;
      default: return 0;
    }
  }
  int s = linearRow(r);
  return s == 1 || s == 2 ? s : 0;
}

// One row from the scalar row lists; index counts the rows from the first
// explicit one. Status: 0, 1 heap short, 2 C memory short, 3 unsupported
// instruction, 4 property query failed, 5 text stack full.
int Display::instructionRow(int index) {
  const ScalarRowList &l = wa->scalar;
  const GeneratorMaps &m = maps();
  const int memoryShort = m.cmemory ? 2 : 1;
  if (!l.ins || !l.solver_row_map || index < 1 || index > l.solver_row_map_count) return 0;
  try {
    if (!listsCopied) {
      constants.assign(l.consts, l.consts + l.const_count);
      const int n = m.generated_vars + (l.dummy_row ? 1 : 0);
      varNames.reserve(size_t(n));
      for (int c = 1; c <= n; ++c) varNames.push_back(columnName(c));
      listsCopied = true;
    }
  } catch (const std::bad_alloc &) {
    return memoryShort;
  }
  const int k = l.solver_row_map[index - 1];
  int start = 0, length = 0, kind = 0;
  if (k != 0) {
    if (k > l.row_count) return 0;
    start = l.row_start[k - 1];
    length = l.row_length[k - 1];
    char t = l.row_type[k - 1];
    kind = t == 'L' ? 1 : t == 'E' ? 2 : 3;
  } else {
    start = l.obj_start;
    length = l.obj_length;
    kind = l.obj_sense == -1 ? 5 : 4;
  }
  if (start < 0 || length < 0 || start + length > l.ins_count) return 0;
  std::string text;
  int detail = 0, st = 0;
  try {
    std::vector<int> code(l.ins + start, l.ins + start + length);
    st = inslisttotextnl3_(model, m.objective_row, index, code, constants, 1, length, text, kind, varNames, detail);
  } catch (const std::bad_alloc &) {
    return memoryShort;
  }
  if (st == 3) {
    wa->MessageInt0 = detail;
    return 3;
  }
  if (st == 4) {
    wa->MessageInt0 = detail;
    tvr_set_message_text(wa->MessageText2, "VQgetConstraintProperty", 23);
    return 4;
  }
  if (st != 0) return 5;
  // The converted text on a one-object stack: the closing ";" and, for the
  // objective, its MIN= or MAX= in front.
  void *handles[1] = {nullptr};
  int lengths[1] = {0}, count = 0, status = 0;
  pushstring_(wa, text.data(), int(text.size()), handles, lengths, count, status);
  if (status == 0) appendstringtoobj_(wa, 1, ";", 1, handles, lengths, count, status);
  if (status == 0 && k == 0) {
    const char *lead = kind == 5 ? " MAX=" : " MIN=";
    prependstringtoobj_(wa, 1, lead, 5, handles, lengths, count, status);
  }
  if (status != 0) {
    freetextstack_(handles, lengths, count);
    return memoryShort;
  }
  int row = 0;
  if (m.row_order > 0 && m.solved_out + index <= m.last_row) {
    EngineHeapLock lock;
    row = TvrStore{heap, wa}.get(m.row_order, m.solved_out + index);
  }
  std::string name = row > 0 ? legalRow(row) : std::string();
  if (!name.empty() && name[0] >= '0' && name[0] <= '9' && name.size() < size_t(kTvrMaxLine)) name.insert(0, "_");
  displayrow_(wa, name.data(), int(name.size()), handles[0], lengths[0]);
  freetextstack_(handles, lengths, count);
  return 0;
}

// One row from the loaded matrix. Status 0, 1 memory short, 2 solver failure.
int Display::linearRow(int r) {
  const GeneratorMaps &m = maps();
  if (r == 1 && !hasObjective()) return 0;
  std::vector<int> cols;
  std::vector<double> coef;
  char type = 'E';
  double rhs = 0, constant = 0;
  int sense = 1;
  try {
    if (r == 1) {
      int V = std::max(wa->gen.solver_vars, 1);
      std::vector<double> c(size_t(V), 0.0);
      int rc = _FVQGETOBJECTIVEDATA(model, &sense, &constant, c.data());
      if (rc != 0) {
        wa->MessageInt0 = rc;
        tvr_set_message_text(wa->MessageText2, "VQgetLPData", 11);
        return 2;
      }
      for (int j = 0; j < wa->gen.solver_vars; ++j)
        if (c[size_t(j)] != 0) {
          cols.push_back(j);
          coef.push_back(c[size_t(j)]);
        }
    } else {
      int n = 0;
      int rc = _FVQGETLPCONSTRAINTNZCOUNT(model, r - 2, &n);
      if (rc == 0) {
        cols.assign(size_t(std::max(n, 1)), 0);
        coef.assign(size_t(std::max(n, 1)), 0.0);
        rc = _FVQGETLPCONSTRAINTDATAI(model, r - 2, &type, &rhs, &n, cols.data(), coef.data());
      }
      if (rc != 0) {
        wa->MessageInt0 = rc;
        tvr_set_message_text(wa->MessageText2, "VQgetLPConstraintDataI", 22);
        return 2;
      }
      cols.resize(size_t(std::max(n, 0)));
      coef.resize(size_t(std::max(n, 0)));
    }
  } catch (const std::bad_alloc &) {
    return 1;
  }
  char line[kTvrMaxLine + 1];
  std::memset(line, ' ', sizeof line);
  int len = 1;
  int row = r == 1 ? m.objective_row : apirowx2tvrrowx_(heap, wa, r - 2);
  std::string name = row > 0 ? legalRow(row) : std::string();
  if (!name.empty() && !(name[0] >= '0' && name[0] <= '9')) {
    int n = std::min(int(name.size()), W - 4);
    line[1] = '[';
    std::memcpy(line + 2, name.data(), size_t(n));
    line[2 + n] = ']';
    len = 3 + n;
  }
  auto put = [&](const std::string &s, int blanks = 1) {
    movetobuffer_(wa, line, len, blanks, s.data(), int(s.size()));
  };
  if (r == 1) put(sense == -1 ? "MAX=" : "MIN=");
  bool first = true;
  for (size_t e = 0; e < cols.size(); ++e) {
    double a = coef[e];
    if (a == 0) continue;
    if (a < 0)
      put("-");
    else if (!first)
      put("+");
    if (std::fabs(a) != 1) {
      put(number(std::fabs(a)));
      put("*");
    }
    put(columnName(cols[e] + 1));
    first = false;
  }
  if (first) put("0");
  if (r == 1) {
    if (constant != 0) {
      put(constant < 0 ? "-" : "+");
      put(number(std::fabs(constant)));
    }
  } else {
    int property = 0, marker = 0;
    if (_FVQGETCONSTRAINTPROPERTY(model, r - 2, &property) == 0) {
      if (property == 3 || property == 5) marker = 1;
      if (property == 4 || property == 6) marker = 2;
    }
    const char *rel = "=";
    if (type == 'L') rel = marker == 1 ? "<C=" : "<=";
    if (type == 'G') rel = marker == 2 ? ">C=" : ">=";
    if (type == 'E') rel = marker == 1 ? "=C=" : "=";
    put(rel);
    if (rhs < 0) put("-");
    put(number(std::fabs(rhs)));
  }
  put(";", 0);
  lprint_(wa, wa->output_stream, line, len);
  return 0;
}

void Display::semicontinuous() {
  int n = 0;
  int rc = _FVQGETSEMICONTCOUNT(model, &n);
  if (rc != 0) apiFail(rc, "VQgetSemiContData");
  if (n > 0) {
    std::vector<int> cols(static_cast<size_t>(n));
    std::vector<double> lo(static_cast<size_t>(n)), up(static_cast<size_t>(n));
    rc = _FVQGETSEMICONTDATA(model, &n, cols.data(), lo.data(), up.data());
    if (rc != 0) apiFail(rc, "VQgetSemiContData");
    for (int e = 0; e < n; ++e) {
      std::string name = columnName(cols[size_t(e)] + 1), a = number(lo[size_t(e)]), b = number(up[size_t(e)]);
      test(a.size() + b.size() + name.size(), 23);
      append({"@SEMIC( ", a, ", ", name, ", ", b, "); "});
    }
  }
  flush();
}

void Display::sets() {
  int s = 0, t = 0;
  int rc = _FVQGETSETSDATACOUNTS(model, &s, &t);
  if (rc != 0) apiFail(rc, "VQgetSetsData");
  if (s > 0) {
    std::vector<char> types(size_t(s) + 1);
    std::vector<int> card(size_t(s) + 1), counts(size_t(s) + 1), starts(size_t(s) + 1), members(size_t(t) + 1);
    rc = _FVQGETSETSDATA(model, &s, &t, types.data(), card.data(), counts.data(), starts.data(), members.data());
    if (rc != 0) apiFail(rc, "VQgetSetsData");
    for (int i = 0; i < s; ++i) {
      std::string set = tvr_list_entry(heap, wa, wa->sos_names, i + 1);
      // The library gives the set types as type codes 1..4 in the bytes.
      int type = static_cast<unsigned char>(types[size_t(i)]);
      if (type >= '1' && type <= '4') type -= '0';
      for (int k = 0; k < counts[size_t(i)]; ++k) {
        std::string var = columnName(members[size_t(starts[size_t(i)] + k)] + 1, kTvrNameLength);
        test(set.size() + var.size(), 22);
        if (type > 3)
          append({"@CARD( '", set, "', ", var, "); "});
        else
          append({"@SOS", type == 1 ? "1( '" : type == 2 ? "2( '" : "3( '", set, "', ", var, "); "});
      }
      if (type == 4) append({"@CARD( ", "'", set, "', ", (card[size_t(i)] < 0 ? "-" : "") + integer(card[size_t(i)]), "); "});
    }
  }
  flush();
}

void Display::typesAndBounds() {
  const int V = wa->gen.solver_vars - (wa->scalar.dummy_row ? 1 : 0);
  if (V > 0) {
    std::vector<double> lo(size_t(wa->gen.solver_vars)), up(size_t(wa->gen.solver_vars));
    std::vector<char> types(size_t(wa->gen.solver_vars) + 1);
    int rc = _FVQGETVARIABLEBOUNDS(model, lo.data(), up.data());
    if (rc != 0) apiFail(rc, "VQgetLPData");
    rc = _FVQGETVARIABLETYPES(model, types.data());
    if (rc != 0) apiFail(rc, "VQgetVarType");
    const int nonneg = wa->settings.NONNEG;
    for (int c = 1; c <= V; ++c) {
      const char t = types[size_t(c - 1)];
      const double l = lo[size_t(c - 1)], u = up[size_t(c - 1)];
      if (t != 'B' && t != 'I' && u == kApiInfinity && l == 0) continue;
      std::string name = columnName(c);
      if (t == 'B') {
        test(name.size(), 17);
        append({"@BIN( ", name, "); "});
        continue;
      }
      if (t == 'I') {
        test(name.size(), 17);
        append({"@GIN( ", name, "); "});
      }
      if (l <= -kApiInfinity && u >= kApiInfinity) {
        if (nonneg == 1) {
          test(name.size(), 18);
          append({"@FREE( ", name, "); "});
        }
      } else if (!(nonneg != 0 && l == 0 && u == kApiInfinity)) {
        std::string a = number(l), b = number(u);
        test(a.size() + b.size() + name.size(), 21);
        append({"@BND( ", a, ", ", name, ", ", b, "); "});
      }
    }
  }
  flush();
}

void Display::alldiff() {
  int n = 0;
  int rc = VQgetALLDIFFData(static_cast<pVQmodel>(model), &n, nullptr, nullptr, nullptr, nullptr, nullptr);
  if (rc != 0) apiFail(rc, "VQgetALLDIFFData");
  if (n > 0) {
    std::vector<int> sizes(size_t(n) + 1), lower(size_t(n) + 1), upper(size_t(n) + 1), starts(size_t(n) + 1);
    rc = VQgetALLDIFFData(static_cast<pVQmodel>(model), &n, sizes.data(), nullptr, nullptr, starts.data(), nullptr);
    if (rc != 0) apiFail(rc, "VQgetALLDIFFData");
    int total = starts[size_t(n - 1)] + sizes[size_t(n - 1)];
    std::vector<int> members(size_t(std::max(total, 1)));
    rc = _FVQGETALLDIFFDATA(model, &n, sizes.data(), lower.data(), upper.data(), starts.data(), members.data());
    if (rc != 0) apiFail(rc, "VQgetALLDIFFData");
    for (int i = 0; i < n; ++i) {
      std::string set = tvr_list_entry(heap, wa, wa->alldiff_names, i + 1);
      const int d = sizes[size_t(i)], L = lower[size_t(i)], U = upper[size_t(i)];
      auto signedText = [](int v) { return (v < 0 ? "-" : "") + integer(v); };
      if (L != 1 || U != d) append({"@ALLDIFF( '", set, "', ", signedText(L), ", ", signedText(U), "); "});
      for (int k = 0; k < d; ++k) {
        std::string var = columnName(members[size_t(starts[size_t(i)] + k)] + 1);
        test(set.size() + var.size(), 25);
        append({"@ALLDIFF( '", set, "', ", var, "); "});
      }
    }
  }
  flush();
}

void Display::priorities() {
  const DeclarationTables &d = wa->declarations;
  const GeneratorMaps &m = maps();
  for (int e = 1; e <= d.priorityCount; ++e) {
    int v = 0, priority = 0, p = 0;
    {
      EngineHeapLock lock;
      TvrStore st{heap, wa};
      v = st.get(d.priorityVariable, e);
      priority = st.get(d.priorityValue, e);
      if (v >= 1 && v <= wa->variable_count && m.var_position > 0) p = st.get(m.var_position, v);
    }
    if (priority == 0 || p <= m.solved_out || p > m.solved_out + m.generated_vars) continue;
    std::string name = legalVariable(v, kTvrMaxLine), text = (priority < 0 ? "-" : "") + integer(priority);
    test(name.size() + text.size(), 24);
    append({"@PRIORITY( ", name, ", ", text, "); "});
  }
  flush();
}

void Display::blockRows() {
  const GeneratorMaps &m = maps();
  if (wa->block_decl_count < 1 || wa->row_block_block <= 0) return;
  int s = 0;
  passblockstructuretoapi_(heap, wa, s);
  if (s == 1) fail(0);
  if (s == 2) fail(191);
  const int rows = std::max(m.last_row - m.solved_out, 1);
  std::vector<int> blocks(size_t(rows) + 1, 0);
  int count = 0, type = 0;
  int rc = VQgetBlockStructure(static_cast<pVQmodel>(model), &count, blocks.data(), nullptr, &type);
  if (rc != 0) apiFail(rc, "VQgetBlockStructure");
  int k = 0;
  for (int p = m.solved_out + 1; p <= m.last_row; ++p) {
    int r = 0;
    {
      EngineHeapLock lock;
      r = TvrStore{heap, wa}.get(m.row_order, p);
    }
    if (r == m.objective_row) continue;
    std::string name = legalRow(r), block = integer(blocks[size_t(k++)]);
    test(name.size() + block.size(), 24);
    append({"@BLOCKROW( ", block, ", ", name, "); "});
  }
  flush();
}

// The stochastic declarations: stages of random variables, variables and
// rows, tables and their outcomes, instances, sample sizes, correlations and
// chance-constrained sets.
void Display::stochastic() {
  const GeneratorMaps &m = maps();
  const StochasticTables &t = wa->stochastic;
  StochasticLibrary &lib = tvr_stochastic_library();
  const int H = tvr_highest_stage(wa);
  auto iget = [&](int h, int k) {
    if (h <= 0) return 0;
    EngineHeapLock lock;
    return TvrStore{heap, wa}.get(h, k);
  };
  auto dget = [&](int h, int k) {
    if (h <= 0) return 0.0;
    EngineHeapLock lock;
    return TvrStore{heap, wa}.dget(h, k);
  };
  auto listName = [&](const NameHashTable &list, int k) { return tvr_list_entry(heap, wa, list, k); };
  auto stageOf = [&](int v) { return wa->elem_stage_block > 0 ? iget(wa->elem_stage_block, v) : kStageNone; };
  // 1. Random-variable stages.
  for (int v = 1; v <= wa->variable_count; ++v) {
    const int c = stageOf(v);
    if (c >= 0) continue;
    std::string stage = integer(-c - (H > 0 ? 1 : 0)), name = legalVariable(v, kTvrMaxLine);
    test(stage.size() + name.size(), 25);
    append({"@SPSTGRNDV( ", stage, ", ", name, "); "});
  }
  flush();
  // 2. Variable stages the model declared.
  {
    std::vector<int> stages(size_t(std::max(m.generated_vars, 1)) + 1, 0);
    if (int rc = lib.getVariableStages(model, stages.data())) apiFail(rc, "VQgetVariableStages");
    for (int p = m.solved_out + 1; p <= m.solved_out + m.generated_vars - m.random_vars; ++p) {
      const int v = iget(m.var_order, p);
      if (iget(wa->elem_stoch3_block, v) != 1) continue;
      const int c = stages[size_t(p - m.solved_out - 1)];
      std::string stage = (c < 0 ? "-" : "") + integer(c), name = legalVariable(v, kTvrMaxLine);
      test(stage.size() + name.size(), 24);
      append({"@SPSTGVAR( ", stage, ", ", name, "); "});
    }
    flush();
  }
  // 3. Row stages the model declared.
  {
    std::vector<int> stages(size_t(std::max(m.last_row - m.solved_out, 1)) + 1, 0);
    if (int rc = lib.getConstraintStages(model, stages.data())) apiFail(rc, "VQgetConstraintStages");
    int k = 0;
    for (int p = m.solved_out + 1; p <= m.last_row; ++p) {
      const int r = iget(m.row_order, p);
      const bool objective = r == m.objective_row && r != 0;
      const int c = objective ? iget(wa->row_stoch_block[0], r) : stages[size_t(k++)];
      if (iget(wa->row_stoch_block[1], r) < 1) continue;
      std::string stage = integer(c + (H == 0 ? 1 : 0)), name = legalRow(r);
      test(stage.size() + name.size(), 24);
      append({"@SPSTGROW( ", stage, ", ", name, "); "});
    }
    flush();
  }
  // 4. Tables and their outcomes.
  for (int d = 1; d <= wa->distribution_names.count; ++d) {
    const int at = iget(t.distributionStart, d);
    const int kind = int(dget(t.distributionParams, at));
    if (kind != kDistAttributeTable && kind != kDistOutcomeTable) continue;
    const std::string name = listName(wa->distribution_names, d);
    int no = 0, nv = 0;
    std::vector<double> prob, values;
    if (kind == kDistOutcomeTable) {
      nv = int(dget(t.distributionParams, at + 1));
      no = int(dget(t.distributionParams, at + 2));
      for (int o = 0; o < no; ++o) {
        prob.push_back(dget(t.distributionParams, at + 4 + o * (nv + 1)));
        for (int x = 1; x <= nv; ++x) values.push_back(dget(t.distributionParams, at + 4 + o * (nv + 1) + x));
      }
    } else {
      tvr_attribute_outcomes(heap, wa, at, no, nv, prob, values);
    }
    flush();
    append({"@SPTABLESHAPE( '", name, "', ", integer(no), ", ", integer(nv), "); "});
    flush();
    for (int o = 0; o < no; ++o) {
      append({"@SPTABLEOUTC( '", name, "'", ", ", number(prob[size_t(o)])});
      for (int x = 0; x < nv; ++x) append({", ", number(values[size_t(o * nv + x)])});
      append("); ");
      flush();
    }
  }
  flush();
  // 5. Instances.
  for (int b = 1; b <= wa->live_distribution_names.count; ++b) {
    const int entry = iget(t.bindingStart, b);
    const int d = iget(t.bindingList, entry);
    const int at = iget(t.distributionStart, d);
    const int kind = int(dget(t.distributionParams, at));
    const std::string record = listName(wa->distribution_names, d), instance = listName(wa->live_distribution_names, b);
    if (kind == kDistAttributeTable || kind == kDistOutcomeTable) {
      append({"@SPTABLEINST( '", record, "', '", instance, "'); "});
      flush();
      std::vector<int> vars;
      if (kind == kDistOutcomeTable) {
        const int nv = int(dget(t.distributionParams, at + 1));
        for (int x = 1; x <= nv; ++x) vars.push_back(iget(t.bindingList, entry + 1 + x));
      } else {
        vars = tvr_attribute_variables(heap, wa, iget(t.bindingList, entry + 1));
      }
      append({"@SPTABLERNDV( '", instance, "'"});
      for (int v : vars) append({", ", legalVariable(v, kTvrMaxLine)});
      append("); ");
    } else if (const DistributionKind *dk = distribution_kind(kind)) {
      append({"@", dk->keyword, "( "});
      for (int k = 1; k <= dk->parameters; ++k) append({number(dget(t.distributionParams, at + k)), ", "});
      append({legalVariable(iget(t.bindingList, entry + 1), kTvrMaxLine), "); "});
    }
    flush();
  }
  // 6. Sample sizes.
  for (int k = 1; k <= H + 1 && k <= wa->stage_count; ++k) {
    const int size = iget(wa->stage_sample_block, k);
    if (size == -1) continue;
    append({"@SPSAMPSIZE( ", integer(H < 1 ? k : k - 1), ", ", (size < 0 ? "-" : "") + integer(size), "); "});
  }
  flush();
  // 7. Correlations.
  {
    int count = 0;
    int rc = lib.correlationSize(model, count);
    if (rc != 0 && rc != VQERR_INFO_NOT_AVAILABLE) apiFail(rc, "VQgetCorrelationMatrix");
    if (rc == 0 && count > 0) {
      std::vector<int> a(size_t(count) + 1), b(size_t(count) + 1);
      std::vector<double> c(size_t(count) + 1);
      if (int rc2 = lib.correlation(model, a.data(), b.data(), c.data())) apiFail(rc2, "VQgetCorrelationMatrix");
      const char *kinds[] = {"@SPCORRPEARSON(", "@SPCORRKENDALL(", "@SPCORRSPEARMAN("};
      const int type = std::clamp(t.correlationType, 0, 2);
      auto randomVariable = [&](int i) {
        return iget(m.var_order, m.solved_out + m.generated_vars - m.random_vars + i + 1);
      };
      for (int e = 0; e < count; ++e) {
        if (a[size_t(e)] == b[size_t(e)]) continue;
        append({kinds[type], " ", legalVariable(randomVariable(a[size_t(e)]), kTvrMaxLine), ", ",
                legalVariable(randomVariable(b[size_t(e)]), kTvrMaxLine), ", ", number(c[size_t(e)]), "); "});
      }
      flush();
    }
  }
  // 8. Chance-constrained sets.
  {
    int sets = 0;
    if (int rc = lib.chanceSetCount(model, sets)) apiFail(rc, "VQgetInforI");
    if (sets >= 1) {
      int total = 0;
      if (int rc = lib.chanceRowTotal(model, total)) apiFail(rc, "VQgetChanceConstraint");
      std::vector<int> rows(size_t(std::max(total, 1)));
      for (int e = 0; e < sets; ++e) {
        char sense = 'G';
        int count = 0;
        double probability = 0, weight = 0;
        if (int rc = lib.chanceSet(model, e, sense, count, rows.data(), probability, weight))
          apiFail(rc, "VQgetChanceConstraint");
        const std::string set = listName(wa->ccp_names, e + 1);
        append({"@SPCHANCE( ", "'", set, "', '", sense == 'G' ? ">=', " : sense == 'L' ? "<=', " : "=', ",
                number(probability)});
        if (weight != 0) append({", ", number(weight)});
        append("); ");
        flush();
        for (int k = 0; k < count && k < int(rows.size()); ++k) {
          std::string row = legalRow(apirowx2tvrrowx_(heap, wa, rows[size_t(k)]));
          test(set.size() + row.size(), 32);
          append({"@SPCHANCE( '", set, "', ", row, "); "});
        }
      }
      flush();
    }
  }
}

// The numbered message of a row status.
int row_message(int status) {
  switch (status) {
    case 1: return 0;
    case 2: return 191;
    case 3: return 175;
    case 4: return 327;
    default: return 85;
  }
}

}  // namespace

void legalname_(const char *name, char *result, int &length, int capacity) {
  const int n = std::max(length, 0);
  int out = 0;
  if (n > 0 && name[0] >= '0' && name[0] <= '9' && out < capacity) result[out++] = '_';
  for (int i = 0; i < n && out < capacity; ++i) {
    char c = name[i];
    if (c == ' ' || c == ')') continue;
    result[out++] = ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) ? c : '_';
  }
  length = out;
}

int apirowx2tvrrowx_(int32_t *heap, EngineWorkArea *wa, int solverRow) {
  const GeneratorMaps &m = wa->gen_maps;
  const int b = solverRow + m.solved_out + 2;
  const int p = m.objective_row == 0 ? b - 1 : b;
  if (p >= 1 && p <= m.last_row && m.row_order > 0) {
    EngineHeapLock lock;
    return TvrStore{heap, wa}.get(m.row_order, p);
  }
  return b;
}

void dispfixedvwarn_(int32_t *, EngineWorkArea *wa) {
  if (wa->gen_maps.solved_out < 1) return;
  static const char *const kLines[] = {
      " !                       *** WARNING ***                        ;",
      " ! Fixed variables have been substituted out of the formulation.;",
      " ! To include fixed variables in the formulation you must go to ;",
      " ! the TEVRO|Options|Model Generator tab and set the \"Fixed Var ;",
      " ! Reduction\" option to \"None\" and regenerate the model. Be sure;",
      " ! to return this option to its default setting before solving. ;",
  };
  for (const char *l : kLines) print_whole(wa, l, int(std::strlen(l)));
}

void movetobuffer_(EngineWorkArea *wa, char *line, int &length, int blanks, const char *piece, int pieceLength) {
  if (pieceLength <= 0) return;
  const int W = width_of(wa);
  blanks = std::max(blanks, 0);
  if (length + blanks + pieceLength >= W && length > 1) {
    lprint_(wa, wa->output_stream, line, length);
    std::memset(line, ' ', size_t(length));
    length = 1;
  }
  if (length + blanks + pieceLength >= W) {
    // Too long for any line: printed whole on a line of its own.
    std::string whole(size_t(length + blanks), ' ');
    whole.append(piece, size_t(pieceLength));
    print_whole(wa, whole.data(), int(whole.size()));
    std::memset(line, ' ', size_t(length));
    length = 1;
    return;
  }
  std::memcpy(line + length + blanks, piece, size_t(pieceLength));
  length += blanks + pieceLength;
}

void displayrow_(EngineWorkArea *wa, const char *name, int nameLength, const void *text, int textLength) {
  const int W = width_of(wa);
  char line[kTvrMaxLine + 1];
  std::memset(line, ' ', sizeof line);
  // Positions are 1-based: line[b - 1] is position b.
  int b = 1, indent = 1;
  bool printed = false;
  if (name && nameLength >= 1) {
    int n = std::min(W - 4, nameLength);
    line[1] = '[';
    std::memcpy(line + 2, name, size_t(n));
    line[2 + n] = ']';
    b = 3 + n;
  }
  auto newline = [&] {
    lprint_(wa, wa->output_stream, line, W);
    if (!printed) indent = 2;
    printed = true;
    std::memset(line, ' ', sizeof line);
    b = indent;
  };
  std::vector<char> token(size_t(std::max(textLength, 1)));
  int pos = 0;
  for (;;) {
    int t = 0;
    pulltoken_(text, textLength, pos, token.data(), t, int(token.size()));
    if (t == 0) {
      if (b > indent || !printed) newline();
      return;
    }
    int lead = 0;
    while (lead < t && token[size_t(lead)] == ' ') ++lead;
    if (b + t > W - 2) {
      if (b > indent) newline();
      if (b + (t - lead) > W - 2) {
        // A token longer than a fresh line: printed whole on its own line.
        std::string whole(size_t(indent), ' ');
        whole.append(token.data() + lead, size_t(t - lead));
        print_whole(wa, whole.data(), int(whole.size()));
        printed = true;
        continue;
      }
    }
    int i = 0;
    if (b > indent && line[b - 1] == ' ') i = lead;
    else if (b <= indent) i = lead;
    for (; i < t && b <= W - 2; ++i) line[b++] = token[size_t(i)];
  }
}

void displaygeneratedrow_(int32_t *heap, EngineWorkArea *wa, int row, int &status) {
  if (row < 1 || row > wa->gen.solver_rows) return;
  Display d(heap, wa);
  status = d.row(row);
}

int displaygeneratedmodel_(int32_t *heap, EngineWorkArea *wa, int option) {
  const bool nonlinearOnly = (option & 1) != 0;
  Display d(heap, wa);
  try {
    if (!nonlinearOnly) {
      print_whole(wa, " MODEL:", 7);
      dispfixedvwarn_(heap, wa);
    }
    printt_(heap, wa, wa->output_stream, 3);
    const int dummy = tvr_dummy_row_index(wa);
    for (int r = d.hasObjective() ? 1 : 2; r <= wa->gen.solver_rows; ++r) {
      if (r >= 2 && r - 2 == dummy) continue;
      if (nonlinearOnly) {
        int flag = 0;
        if (wa->generated.nonlinear_rows > 0) {
          EngineHeapLock lock;
          flag = TvrStore{heap, wa}.get(wa->generated.nonlinear_rows, r);
        }
        if (flag <= 0) continue;
      }
      int s = d.row(r);
      if (s != 0) d.fail(row_message(s));
    }
    if (nonlinearOnly) return 0;
    d.semicontinuous();
    d.sets();
    d.typesAndBounds();
    d.alldiff();
    d.priorities();
    d.blockRows();
    if (tvr_highest_stage(wa) >= 0) d.stochastic();
    print_whole(wa, " END", 4);
    blankl_(wa, wa->output_stream, 1);
  } catch (const DisplayFailure &f) {
    errmsh_(heap, wa, f.message);
  } catch (const std::bad_alloc &) {
    errmsh_(heap, wa, 0);
  }
  return 0;
}
