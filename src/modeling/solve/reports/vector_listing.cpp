// The VECTOR listing: the generated linear model read back from the solver
// library and printed as a data-driven model of the modelling language
// (sets of columns, rows and nonzeros whose attributes carry every number,
// then fixed generic statements). The listing runs as a model of its own
// and gives the same optimum as the generated model.
#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "modeling/engine/compiler/compiler.h"
#include "modeling/engine/engine.h"
#include "modeling/engine/generator/generator.h"
#include "modeling/engine/neighbours.h"
#include "modeling/solve/reports/reports.h"
#include "modeling/solve/solve_driver.h"
#include "varko.h"

namespace {

std::string number(double v) {
  char text[40];
  _DOUBLE2TXT(v, text);
  return text;
}

// A legal name of the language: a leading digit gets an underscore in
// front, letters and digits stay, blanks and ")" are dropped, every other
// character becomes "_".
std::string legal_name(const char *text) {
  std::string out;
  for (const char *p = text; *p; ++p) {
    char c = char(kshift_(*p));
    if (c == ' ' || c == ')') continue;
    out += ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) ? c : '_';
  }
  if (out.empty() || (out[0] >= '0' && out[0] <= '9')) out.insert(0, "_");
  return out.substr(0, size_t(kTvrNameLength));
}

// Makes name unique among the names taken so far; a clash gets a suffix.
std::string unique_name(std::string name, std::set<std::string> &taken) {
  if (taken.count(name)) {
    const std::string base = name;
    for (int k = 1;; ++k) {
      std::string suffix = "_" + std::to_string(k);
      name = base.substr(0, std::min(base.size(), size_t(kTvrNameLength) - suffix.size())) + suffix;
      if (!taken.count(name)) break;
    }
  }
  taken.insert(name);
  return name;
}

struct Listing {
  int32_t *heap;
  EngineWorkArea *wa;
  pVQmodel model;

  void line(const std::string &text) {
    std::string s = " " + text;
    lprint_(wa, wa->output_stream, s.data(), int(s.size()));
  }
  void blank() { blankl_(wa, wa->output_stream, 1); }
  bool fail(const char *routine, int code) {
    tvr_api_failure(heap, wa, routine, code);
    return false;
  }
  bool run();
};

bool Listing::run() {
  int N = 0, M = 0, lnz = 0, Q = 0, cnz = 0, nlnz = 0, nlobj = 0, l1 = 0, l2 = 0, l3 = 0;
  int rc = VQgetDimensions(model, &N, &M, nullptr, &lnz, &Q, &cnz, &nlnz, &nlobj, &l1, &l2, &l3);
  if (rc != 0) return fail("VQgetDimensions", rc);
  if (N == 0 && M == 0) return false;
  if (Q > 0 || nlnz > 0 || nlobj > 0) return false;
  if (wa->host_kind == 13 || wa->host_kind == 14) {
    const char *text = " Generating vectorized equivalent...";
    vqbpost_(wa, "", text, int(std::string(text).size()));
  }
  blank();
  line("MODEL:");
  std::string title;
  gettitle_(heap, wa, title);
  while (!title.empty() && title.back() == ' ') title.pop_back();
  if (!title.empty())
    line("TITLE " + title.substr(0, size_t(std::max(0, wa->settings.LINLEN - 7))) + ";");
  blank();
  for (const char *t : {" SETS:", "    COL: OBJ, SLB, SUB, TYPEC, X;", "    ROW: RHS, TYPER;",
                        "    NONZ( ROW, COL): COEF;", " ENDSETS"})
    line(t);
  blank();
  line(" DATA:");
  line("    COL, OBJ, SLB, SUB, TYPEC =");

  int status = 0;
  loadnames_(heap, wa, wa->settings.RCMPSN > 0 ? 1 : 0, status);
  if (status == 1) {
    errmsh_(heap, wa, 0);
    return false;
  }
  if (status == 2) return fail("VQloadNames", wa->MessageInt0);

  int sense = 1;
  double constant = 0;
  std::vector<double> c(size_t(std::max(N, 1))), b(size_t(std::max(M, 1))), lower(c.size()), upper(c.size());
  std::vector<char> rowTypes(size_t(std::max(M, 1))), colTypes(size_t(N) + 1);
  std::vector<int> starts(size_t(N) + 1), lengths(c.size()), rows(size_t(std::max(lnz, 1)));
  std::vector<double> values(rows.size());
  rc = VQgetLPData(model, &sense, &constant, c.data(), b.data(), rowTypes.data(), starts.data(), lengths.data(),
                   values.data(), rows.data(), lower.data(), upper.data());
  if (rc != 0) return fail("VQgetLPData", rc);
  if (N > 0 && (rc = VQgetVarType(model, colTypes.data())) != 0) return fail("VQgetLPData", rc);

  std::set<std::string> taken;
  std::vector<std::string> columns(static_cast<size_t>(N)), rowNames(static_cast<size_t>(M));
  char text[kTvrMaxLine + 1];
  for (int j = 0; j < N; ++j) {
    text[0] = '\0';
    if ((rc = VQgetVariableNamej(model, j, text)) != 0) return fail("VQgetVariableNameJ", rc);
    columns[size_t(j)] = unique_name(legal_name(text), taken);
  }
  for (int i = 0; i < M; ++i) {
    text[0] = '\0';
    if ((rc = VQgetConstraintNamei(model, i, text)) != 0) return fail("VQgetConstraintNameI", rc);
    rowNames[size_t(i)] = unique_name(legal_name(text), taken);
  }

  for (int j = 0; j < N; ++j) {
    char t = colTypes[size_t(j)];
    const char *code = t == 'B' ? "1" : t == 'I' ? "2" : "3";
    line("      " + columns[size_t(j)] + ", " + number(c[size_t(j)]) + ", " + number(lower[size_t(j)]) + ", " +
         number(upper[size_t(j)]) + ", " + code);
  }
  line("    ;");
  blank();
  line("    ROW, RHS, TYPER =");
  // A free row has no relation of its own and constrains nothing: it is
  // left out, with its coefficients.
  auto listed = [&](int i) { char t = rowTypes[size_t(i)]; return t == 'L' || t == 'E' || t == 'G'; };
  for (int i = 0; i < M; ++i) {
    if (!listed(i)) continue;
    char t = rowTypes[size_t(i)];
    const char *code = t == 'L' ? "1 " : t == 'E' ? "0 " : "-1";
    line("      " + rowNames[size_t(i)] + ", " + number(b[size_t(i)]) + ", " + code);
  }
  line("    ;");
  blank();
  line("    NONZ, COEF =");
  for (int j = 0; j < N; ++j)
    for (int k = starts[size_t(j)]; k < starts[size_t(j)] + lengths[size_t(j)]; ++k) {
      int i = rows[size_t(k)];
      if (i < 0 || i >= M || !listed(i)) continue;
      line("      " + rowNames[size_t(i)] + ", " + columns[size_t(j)] + ", " + number(values[size_t(k)]));
    }
  line("    ;");
  line(" ENDDATA");
  blank();
  if (sense == 1 || sense == -1) {
    line(std::string(sense == 1 ? " MIN" : " MAX") + " = @SUM( COL( J): OBJ( J) * X( J));");
  }
  blank();
  const char *groups[][3] = {
      {" @FOR( ROW( I) | TYPER( I) #GT# 0:", "    @SUM( NONZ( I, J): COEF( I, J) * X( J)) <= RHS( I)", " );"},
      {" @FOR( ROW( I) | TYPER( I) #EQ# 0:", "    @SUM( NONZ( I, J): COEF( I, J) * X( J)) = RHS( I)", " );"},
      {" @FOR( ROW( I) | TYPER( I) #LT# 0:", "    @SUM( NONZ( I, J): COEF( I, J) * X( J)) >= RHS( I)", " );"},
      {" @FOR( COL( J) | TYPEC( J) #LT# 3:", "    @GIN( X( J))", " );"},
      {" @FOR( COL( J):", "    @BND( SLB( J), X( J), SUB( J))", " );"}};
  for (auto &g : groups) {
    for (const char *t : g) line(t);
    blank();
  }
  line("END");
  if (wa->output_stream) std::fflush(wa->output_stream);
  if (wa->host_kind == 13 || wa->host_kind == 14) vqbremv_();
  return true;
}

}  // namespace

int vectorize_(int32_t *heap, EngineWorkArea *wa) {
  if (!wa->solver_model) return 0;
  Listing listing{heap, wa, static_cast<pVQmodel>(wa->solver_model)};
  return listing.run() ? kTvrTrue : 0;
}
