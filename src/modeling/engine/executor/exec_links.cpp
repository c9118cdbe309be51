// Data-link statements of CALC sections and procedures: @OLE, @ODBC, @TEXT,
// @POINTER and @R on the right of "=" read into the targets on the stack, on
// the left they write the objects the code names (or the values of an
// embedded output expression); @READLN, @READRM and @INPUT read text into
// their targets; @RCMD sends commands to R. Each branch checks the link
// arguments on the stack, hands them to the link routine and turns the
// routine's report into an execution error.
#include <algorithm>
#include <cstring>
#include <vector>

#include "modeling/engine/compiler/compiler.h"
#include "modeling/engine/engine.h"
#include "modeling/engine/executor/exec_frame.h"
#include "modeling/engine/model_storage.h"
#include "modeling/engine/neighbours.h"
#include "modeling/solve/links/output_links.h"
#include "modeling/solve/links/text_links.h"

namespace {

enum : int {
  kCodeOle = 141,
  kCodeOdbc = 142,
  kCodeText = 143,
  kCodePointer = 159,
  kCodeReadln = 324,
  kCodeReadrm = 325,
  kCodeRcmd = 328,
  kCodeR = 329,
  kCodeGet = 335,
};

constexpr int kLineMarkWord = -16;
constexpr int kUnexpected = 58;

// A report mapped through a table of (report, error) pairs; 58 otherwise.
int map_report(int report, std::initializer_list<std::pair<int, int>> table) {
  for (const auto &e : table)
    if (e.first == report) return e.second;
  return kUnexpected;
}

int text_read_error(int r) {
  return map_report(r, {{1, 22}, {2, 67}, {3, 68}, {4, 58}, {5, 66}, {6, 54}, {7, 51}, {8, 65}, {9, 69},
                        {10, 70}, {11, 71}, {12, 72}, {13, 116}, {14, 52}, {15, 53}, {16, 116}});
}

// Failures of the R link: table R of the writer, I of the opening, Q of
// queries and reads; every report not listed is the failed call (142).
int r_write_error(int r) {
  int e = map_report(r, {{1, 22}, {2, 141}, {3, 144}, {4, 143}, {5, 142}, {6, 145}, {7, 146}});
  return e == kUnexpected ? 142 : e;
}
int r_open_error(int r) {
  int e = map_report(r, {{1, 141}, {2, 144}, {3, 143}, {4, 142}, {5, 145}});
  return e == kUnexpected ? 142 : e;
}
int r_query_error(int r) {
  int e = map_report(r, {{1, 22}, {3, 144}, {4, 143}, {6, 145}, {14, 52}, {15, 53}, {16, 116}, {22, 51}, {23, 54}});
  return e == kUnexpected ? 142 : e;
}

int read_error(int code, int r) {
  switch (code) {
    case kCodeOle:
      return map_report(r, {{1, 22},  {2, 37},  {3, 38},  {4, 39},  {5, 37},  {6, 41},  {7, 42},
                            {8, 43},  {9, 44},  {10, 45}, {11, 46}, {12, 47}, {13, 48}, {14, 49},
                            {15, 50}, {16, 51}, {17, 52}, {18, 53}, {19, 54}, {20, 116}, {21, 147}});
    case kCodeOdbc:
      return map_report(r, {{1, 22}, {2, 64}, {3, 63}, {4, 50}, {5, 66}, {6, 54}, {7, 51}, {8, 65}, {9, 116}});
    case kCodePointer:
      return map_report(r, {{1, 76}, {2, 22}, {3, 38}, {4, 77}});
    default:
      return text_read_error(r);
  }
}

int write_error(int code, int r) {
  switch (code) {
    case kCodeOle:
      return map_report(r, {{1, 42},  {2, 55},  {3, 22},  {4, 39},  {5, 40},  {6, 56},  {7, 58},
                            {8, 20},  {9, 57},  {10, 58}, {11, 59}, {12, 60}, {13, 58}, {14, 61},
                            {15, 24}, {16, 41}, {17, 104}, {18, 43}, {19, 49}, {20, 19}});
    case kCodeOdbc:
      return map_report(r, {{1, 62}, {2, 106}, {3, 22}, {4, 63}, {5, 20}, {6, 57}, {7, 58}, {8, 61}, {9, 24},
                            {10, 105}, {11, 64}});
    case kCodeText:
      return map_report(r, {{1, 75}, {2, 62}, {3, 22}, {4, 20}, {5, 57}, {6, 58}, {7, 61}, {8, 24}, {9, 107}});
    case kCodePointer:
      return map_report(r, {{1, 76}, {2, 78}, {3, 22}, {4, 77}, {5, 58}, {6, 20}, {7, 57}, {8, 61}, {9, 24}});
    default:
      return r_write_error(r);
  }
}

// Evaluator statuses of an embedded output expression.
int evaluator_error(int status) {
  static const int kMap[19] = {0, 5, 2, 27, 23, 5, 21, 22, 100, 9, 28, 25, 25, 20, 24, 4, 26, 19, 16};
  return status >= 1 && status <= 18 ? kMap[status] : kUnexpected;
}

}  // namespace

// The error details a link left in the work area, into the error record.
void ExecFrame::link_error_details() {
  std::memcpy(err.text1, wa->MessageText1, sizeof err.text1);
  std::memcpy(err.text2, wa->MessageText2, sizeof err.text2);
  err.intArgs[0] = wa->MessageInt0;
  err.intArgs[1] = wa->MessageInt1;
  err.intArgs[2] = wa->MessageInt2;
  err.intArgs[3] = wa->MessageInt3;
}

ExecStep ExecFrame::links(int c) {
  switch (c) {
    case kCodeOle:
    case kCodeOdbc:
    case kCodeText:
    case kCodePointer:
    case kCodeR:
      return link_statement(c);
    case kCodeReadln:
    case kCodeReadrm:
    case kCodeGet:
      return read_input(c);
    case kCodeRcmd:
      return r_statements(c, word(p + 1), 0);
    default:
      return ExecStep::NoBranch;
  }
}

ExecStep ExecFrame::link_statement(int c) {
  const bool output = word(p + 1) != 0;
  const int n = output ? word(p + 3) : word(p + 2);
  const int a = output ? word(p + 2) : word(p + 3);
  if (n < 0 || a < 0 || (!output && depth < n + a) || (output && depth < a)) return fail(kUnexpected);
  p += 3;
  // The link arguments: pending errors, then their kinds.
  for (int k = depth - a + 1; k <= depth; ++k) {
    if (pendingCount > 0 && s[k].pendingError > 0) return raise_pending(k);
    const int kind = s[k].kind;
    bool ok = true;
    if (c == kCodePointer) {
      if (kind != kindNumber) return fail(23);
    } else if (output) {
      ok = kind == kindText || kind == kindOmittedArg;
    } else if (c != kCodeText) {
      ok = kind == kindText;
    }
    if (!ok) return fail(27);
  }
  if (!output) return link_input(c, n, a);
  return link_output(c, n, a);
}

ExecStep ExecFrame::link_input(int c, int n, int a) {
  const int first = depth - a - n + 1;
  if (c == kCodeR) {
    if (n != 1 || a != 1) return fail(146);
    int kind = s[first].kind;
    if (kind != kindVariableRef && kind != kindAttributeRef && kind != kindSetRef) return fail(142);
    return r_statements(c, 1, 1);
  }
  // Columns of the stack from the first target; entry n is the first link
  // argument, or an omitted entry just above the top when there is none.
  std::vector<int> refs(size_t(n + a + 1)), kinds(size_t(n + a + 1));
  std::vector<double> values(size_t(n + a + 1));
  for (int i = 0; i < n + a; ++i) {
    refs[size_t(i)] = s[first + i].ref;
    kinds[size_t(i)] = s[first + i].kind;
    values[size_t(i)] = s[first + i].value;
  }
  if (a == 0) {
    refs[size_t(n)] = -1;
    kinds[size_t(n)] = kindOmittedArg;
  }
  int report = 0;
  switch (c) {
    case kCodeText:
      report = textread3_(heap, wa, c, refs.data(), kinds.data(), n, 0, std::string(), 0, 2);
      break;
    case kCodePointer:
      pointerread_(heap, wa, values.data() + n, refs.data(), kinds.data(), n, a, report);
      break;
    case kCodeOle:
      excelread_(heap, wa, refs.data(), kinds.data(), n, a, 2, report);
      break;
    default:
      odbcread_(heap, wa, refs.data(), kinds.data(), n, a, 2, report);
      break;
  }
  refresh();
  if (report != 0) {
    link_error_details();
    if (c == kCodePointer && report == 3) std::memset(err.text1, ' ', sizeof err.text1);
    if (c == kCodeOle && report == 3) std::memset(err.text1, ' ', sizeof err.text1);
    return fail(read_error(c, report));
  }
  for (int k = 0; k < a; ++k)
    if (s[depth - k].kind == kindText) release_newest(s[depth - k].ref);
  depth -= n + a;
  return ExecStep::Continue;
}

// The end of an embedded output expression: the last word before the next
// BEGROW, never beyond the code that runs.
int ExecFrame::expression_end(int from) const {
  int q = from, end = run_end();
  while (q <= end) {
    int w = word(q);
    if (w == OP_BEGROW) break;
    int words = code ? cmp_instruction_words(code, q) : 1;
    q += std::max(words, 1);
  }
  return std::min(q, end + 1) - 1;
}

ExecStep ExecFrame::link_output(int c, int n, int a) {
  std::vector<int> pairs;
  if (n > 0) {
    if (depth + 2 * n >= kExecStackLimit) return overflow();
    int q = p + 1;
    for (int k = 0; k < n; q += 2) {
      if (q + 1 > run_end()) return fail(kUnexpected);
      if (word(q) == kLineMarkWord) {
        lineMark = word(q + 1);
        continue;
      }
      pairs.push_back(word(q));
      pairs.push_back(word(q + 1));
      ++k;
    }
    p = q - 1;
  } else {
    // The values of the output expression that follows, up to the
    // statement's end.
    const int from = p + 1, to = expression_end(from);
    if (to >= from) {
      int stop = 0, status = 0;
      double accumulator = 0, result = 0;
      xecute_(heap, wa, codeBlock, from, to, slots + 1, slotCount, nullptr, stop, 0, status, accumulator, result);
      refresh();
      if (status != 0) {
        link_error_details();
        deferErrors = false;
        int e = evaluator_error(status);
        if (e == kExecStackOverflow) return overflow();
        return fail(e);
      }
    } else {
      wa->eval_output.itemCount = 0;
      wa->eval_output.numberCount = 0;
      wa->eval_output.textLength = 0;
    }
    p = to;
  }
  if (mergedynamicsetattributes_(heap, wa, 0) != 0) return fail(22);
  refresh();
  std::vector<int> argumentRefs(size_t(a) + 1, -1);
  std::vector<double> argumentValues(size_t(a) + 1, 0.0);
  for (int k = 0; k < a; ++k) {
    const EvalStackEntry &e = s[depth - a + 1 + k];
    argumentRefs[size_t(k)] = e.kind == kindText ? e.ref : -1;
    argumentValues[size_t(k)] = e.value;
  }
  const int *indexValues = slots + 1;
  int report = 0;
  switch (c) {
    case kCodeText:
      report = textwrite_(heap, wa, argumentRefs.data(), pairs.data(), a, n);
      break;
    case kCodePointer: {
      int count = 0;
      pointerwrite_(heap, wa, argumentValues.data(), pairs.data(), a, n, count, report);
      break;
    }
    case kCodeOle:
      excelwrite_(heap, wa, argumentRefs.data(), pairs.data(), a, n, indexValues, report);
      break;
    case kCodeOdbc:
      odbcwrite_(heap, wa, argumentRefs.data(), pairs.data(), a, n, indexValues, report);
      break;
    default:
      rwrite_(heap, wa, argumentRefs.data(), pairs.data(), n, a, report);
      if (report != 0) {
        link_error_details();
        return fail(r_write_error(report));
      }
      break;
  }
  refresh();
  for (int k = 0; k < a; ++k)
    if (s[depth - k].kind == kindText) release_newest(s[depth - k].ref);
  depth -= a;
  if (report != 0) {
    link_error_details();
    deferErrors = false;
    return fail(write_error(c, report));
  }
  return ExecStep::Continue;
}

ExecStep ExecFrame::read_input(int c) {
  const int n = word(p + 2), g = word(p + 3);
  p += 3;
  if (g < 0 || g > 2 || n < 0 || depth < n + g) return fail(138);
  if (g >= 1) {
    int kind = s[depth - g + 1].kind;
    if (kind != kindText && kind != kindOmittedArg) return fail(138);
  }
  // @INPUT reads one answer line, as @READLN reads one file line.
  int mode = c == kCodeReadln ? 1 : c == kCodeReadrm ? 2 : 1;
  int lines = c == kCodeReadrm ? -1 : 1;
  std::string marker;
  if (c == kCodeReadln && g == 2) {
    const EvalStackEntry &e = s[depth];
    if (e.kind == kindNumber || e.kind == kindVariableRef) {
      double v = e.value;
      lines = std::abs(v) < double(kTvrMaxInt) ? int(v) : (v < 0 ? -kTvrMaxInt : kTvrMaxInt);
      if (lines == 0) mode = 0;
    }
  }
  if (c == kCodeReadrm && g == 2 && s[depth].kind == kindText) {
    marker = strfrmhp_(heap, wa, s[depth].ref);
    if (marker.size() > size_t(kTvrMaxLine - 1)) marker.resize(size_t(kTvrMaxLine - 1));
    release_newest(s[depth].ref);
  }
  const int first = depth - g - n + 1;
  std::vector<int> refs(size_t(n + g + 1)), kinds(size_t(n + g + 1));
  for (int i = 0; i < n + g; ++i) {
    refs[size_t(i)] = s[first + i].ref;
    kinds[size_t(i)] = s[first + i].kind;
  }
  if (g == 0) {
    refs[size_t(n)] = kindOmittedArg;
    kinds[size_t(n)] = kindOmittedArg;
  }
  int report = textread3_(heap, wa, c, refs.data(), kinds.data(), n, mode, marker, lines, 2);
  refresh();
  if (report != 0) {
    link_error_details();
    return fail(text_read_error(report));
  }
  for (int k = 0; k < g; ++k)
    if (s[depth - k].kind == kindText) release_newest(s[depth - k].ref);
  depth -= n + g;
  return ExecStep::Continue;
}

// @RCMD( texts ) and @R( name ): each text argument in turn, from the
// deepest, after the link to R is open.
ExecStep ExecFrame::r_statements(int c, int a, int targets) {
  if (a < 0 || depth < a + targets) return fail(kUnexpected);
  if (c == kCodeRcmd) ++p;
  const int base = depth - a;
  depth = base;  // the arguments are popped at once; the target (if any) stays
  for (int k = base + 1; k <= base + a; ++k) {
    EvalStackEntry &e = s[k];
    if (e.kind != kindText) return fail(27);
    std::string text = strfrmhp_(heap, wa, e.ref);
    if (text.size() > size_t(kTvrMaxLine - 1)) text.resize(size_t(kTvrMaxLine - 1));
    release_newest(e.ref);
    if (wa->r_link_handle == 0) {
      int r = initr_(wa);
      if (r != 0) {
        wa->r_link_handle = 0;
        wa->r_link_context = 0;
        return fail(r_open_error(r));
      }
    }
    if (c == kCodeRcmd) {
      int q = _RTEVROQUERY(wa->r_link_context, wa->r_link_handle, text.c_str());
      if (q != 0) return fail(r_query_error(q + 1));
    } else {
      int result = 0;
      rread_(heap, wa, s[depth].ref, s[depth].kind, 1, 2, pass, text.c_str(), int(text.size()), result);
      refresh();
      --depth;
      if (result != 0) {
        link_error_details();
        return fail(r_query_error(result));
      }
    }
  }
  return ExecStep::Continue;
}
