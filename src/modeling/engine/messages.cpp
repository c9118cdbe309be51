// Numbered messages: errmsh_ prints the heading, the lines of the message
// with the inserts from the request slots of the work area, and the place of
// the error in the model text; it hands the printed text to the host's error
// callback once, and prints the whole message a second time into an open
// DIVERT file. One message is printed at a time per environment; the widths
// of the line listing (70) and of the solver text line (200) are passed to
// the printer rather than set into the shared LINLEN.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "modeling/engine/block_memory.h"
#include "modeling/engine/engine.h"
#include "modeling/engine/model_storage.h"
#include "modeling/engine/message_texts.h"
#include "modeling/engine/neighbours.h"

namespace {

const MessageRow *find_row(int number) {
  static const MessageRow *index[388] = {};
  static const bool built = [] {
    for (int i = 0; i < kMessageRowCount; ++i) index[kMessageRows[i].number] = &kMessageRows[i];
    return true;
  }();
  (void)built;
  return (number >= 0 && number <= 387) ? index[number] : nullptr;
}

// Printing context of one pass.
struct Pass {
  int32_t *heap;
  EngineWorkArea *wa;
  std::FILE *unit;
};

void out_line(const Pass &p, const std::string &text, int width = 0) {
  std::string line = "  " + text;
  tvr_print_width(p.wa, p.unit, line.data(), static_cast<int>(line.size()), 1,
                  width > 0 ? width : p.wa->settings.LINLEN);
}

void out_blank(const Pass &p) { blankl_(p.wa, p.unit, 1); }

std::string slot_text(const char *slot, int n) {
  int len = std::min(n, kTvrMaxLine);
  len = static_cast<int>(strnlen(slot, size_t(len)));
  while (len > 0 && slot[len - 1] == ' ') --len;
  return std::string(slot, size_t(len));
}

std::string fmt_int(int v, int width) {
  char buf[32];
  int n = std::snprintf(buf, sizeof buf, "%*d", width, v);
  if (n > width) return std::string(size_t(width), '*');
  return buf;
}

std::string fmt_real(double v) {
  char buf[64];
  tvr_format_g(buf, sizeof buf, v, 24, 15);
  return buf;
}

// The engine's largest number, 1e307, as 0.1000 with its three-digit
// exponent written without an exponent letter, in 12 columns.
std::string fmt_infinity() { return "  0.1000+308"; }

int msg_int(const EngineWorkArea *wa, int k) {
  switch (k) {
    case 0: return wa->MessageInt0;
    case 1: return wa->MessageInt1;
    case 2: return wa->MessageInt2;
    default: return wa->MessageInt3;
  }
}

double msg_real(const EngineWorkArea *wa, int k) {
  return k == 1 ? wa->MessageReal1 : (k == 2 ? wa->MessageReal2 : wa->MessageReal3);
}

// Name of a model object for a message. The compiled model's name tables
// are read here; a run without them (or a number outside them) gives an
// empty name, which prints nothing after the line's fixed text.
std::string object_name(const Pass &p, const std::string &kind, int k) {
  EngineWorkArea *wa = p.wa;
  if (!p.heap || k < 1) return std::string();
  char text[kTvrMaxLine];
  int len = 0;
  auto entry = [&](const NameHashTable &t) {
    if (k > t.count || t.names <= 0) return std::string();
    EngineHeapLock lock;
    getnam2_(reinterpret_cast<const char *>(tvr_block(p.heap, wa, t.names)), k, kTvrNameLength, text, len);
    return std::string(text, size_t(len));
  };
  if (kind == "set") return k <= wa->set_count ? entry(wa->set_names) : std::string();
  if (kind == "attr") return entry(wa->attr_names);
  if (kind == "rowname") return entry(wa->row_names);
  if (kind == "ccp") return entry(wa->ccp_names);
  if (kind == "var" || kind == "row") {
    len = kTvrMaxLine;
    if (kind == "var")
      vdx2nh_(p.heap, wa, k, text, len);
    else
      rdx2nh_(p.heap, wa, k, text, len);
    while (len > 0 && (text[len - 1] == ' ' || text[len - 1] == '\0')) --len;
    return std::string(text, size_t(std::max(len, 0)));
  }
  return std::string();
}

// Expands one encoded line.
std::string expand(const Pass &p, const char *s, const char *e) {
  std::string out;
  EngineWorkArea *wa = p.wa;
  while (s < e) {
    if (*s != '{') {
      out += *s++;
      continue;
    }
    const char *close = std::find(s, e, '}');
    std::string tok(s + 1, close);
    s = close + 1;
    std::string key = tok, arg;
    size_t colon = tok.find(':');
    if (colon != std::string::npos) {
      key = tok.substr(0, colon);
      arg = tok.substr(colon + 1);
    }
    int n = arg.empty() ? 0 : std::atoi(arg.c_str());
    if (key == "t1" || key == "t2") {
      out += slot_text(key == "t1" ? wa->MessageText1 : wa->MessageText2, arg.empty() ? kTvrMaxLine : n);
    } else if (key.size() == 2 && key[0] == 'i') {
      out += fmt_int(msg_int(wa, key[1] - '0'), arg.empty() ? 12 : n);
    } else if (key.size() == 2 && key[0] == 'r') {
      out += fmt_real(msg_real(wa, key[1] - '0'));
    } else if (key.size() == 3 && key[0] == 'r' && key[2] == 't') {
      char buf[40];
      _DOUBLE2TXT(msg_real(wa, key[1] - '0'), buf);
      out += buf;
    } else if (key == "L") {
      out += fmt_int(wa->model_text_line_count, arg.empty() ? 12 : n);
    } else if (key == "M") {
      out += fmt_int(wa->MaxLineLength, arg.empty() ? 12 : n);
    } else if (key == "X") {
      out += fmt_int(wa->ExecLineNumber, 12);
    } else if (key == "inf") {
      out += fmt_infinity();
    } else if (key == "64") {
      out += fmt_int(kTvrNameLength, 12);
    } else if (key == "imax") {
      out += fmt_int(kTvrMaxInt, 12);
    } else if (key == "48") {
      out += fmt_int(48, 12);
    } else {
      // Object names: {kind:k} or {kind:k:limit}.
      int k = std::atoi(arg.c_str());
      std::string name = object_name(p, key, msg_int(wa, k));
      size_t second = arg.find(':');
      if (second != std::string::npos) name = name.substr(0, size_t(std::atoi(arg.c_str() + second + 1)));
      out += name;
    }
  }
  return out;
}

void print_encoded(const Pass &p, const char *text) {
  const char *s = text;
  for (;;) {
    const char *nl = std::strchr(s, '\n');
    const char *e = nl ? nl : s + std::strlen(s);
    if (e == s)
      out_blank(p);
    else
      out_line(p, expand(p, s, e));
    if (!nl) break;
    s = nl + 1;
  }
}

void solver_text(const Pass &p) {
  char buf[1001];
  std::memset(buf, ' ', 1000);
  buf[1000] = '\0';
  if (!p.wa->solver_env) return;
  if (_FVQGETERRORMESSAGE(p.wa->solver_env, p.wa->MessageInt0, buf) != 0) return;
  buf[1000] = '\0';
  out_line(p, buf, 200);
}

void model_line_display(const Pass &p) {
  EngineWorkArea *wa = p.wa;
  if (wa->HiddenModelState == 0 && wa->ExecLineMode == 1 && wa->ExecLineNumber >= 1 &&
      wa->ExecLineNumber <= wa->model_text_line_count && wa->model_text_block > 0 && wa->model_text_line_block > 0 &&
      p.heap) {
    out_blank(p);
    out_line(p, "The error occurred on or near the following line:");
    // The model line as LOOK lists it, indented and cut at 70 columns.
    look2_(p.heap, wa, wa->ExecLineNumber, wa->ExecLineNumber, 0, 1, 1, 5, 70, p.unit);
    gotolf_(wa->ExecLineNumber);
  }
  out_blank(p);
}

void marker_display(const Pass &p, bool blankFirst) {
  if (p.wa->CompilePositionFlag > 0 && p.wa->HiddenModelState == 0 && p.wa->ExecMessageFlag == 0) {
    if (blankFirst) out_blank(p);
    pt2err_(p.wa, p.unit, p.wa->MessageInt0);
  }
}

void position_display(const Pass &p, int number, int kind) {
  EngineWorkArea *wa = p.wa;
  bool ownBlank = number == 11 || number == 83;
  switch (kind) {
    case kPosMarker:
      marker_display(p, !ownBlank);
      break;
    case kPosLine:
      model_line_display(p);
      break;
    case kPosLineOrMarker:
      if (wa->HiddenModelState == 0 && wa->ExecLineMode == 1)
        model_line_display(p);
      else
        marker_display(p, true);
      break;
    case kPosMarkerOrLine:
      if (wa->CompilePositionFlag > 0)
        marker_display(p, true);
      else
        model_line_display(p);
      break;
    default:
      break;
  }
}

const char *kSupport = "Please contact technical support.";

// Bodies with conditional parts.
void coded_body(const Pass &p, int number, int kind) {
  EngineWorkArea *wa = p.wa;
  auto L = [&](const std::string &s) { out_line(p, s); };
  auto B = [&] { out_blank(p); };
  auto var = [&](int k, size_t limit) { return object_name(p, "var", msg_int(wa, k)).substr(0, limit); };
  switch (number) {
    case 57:
      L("Invalid input encountered in text data file:");
      B();
      L("  " + slot_text(wa->MessageText2, 196));
      B();
      L("on line:");
      B();
      L("  " + slot_text(wa->ScratchText, std::max(0, wa->settings.LINLEN - 5)));
      break;
    case 63: {
      L("Model is ill defined.");
      B();
      L("Check for undefined indices and/or conditions in expression: ");
      if (wa->MessageInt1 > 0) {
        L("  " + object_name(p, "row", wa->MessageInt1));
      } else {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%d", wa->MessageInt0);
        L(std::string("  ") + buf);
      }
      break;
    }
    case 66: {
      int count = 0;  // pairs of fixed rows with non-unique roots kept by the generator
      L(" Warning: Total fixed rows with non-unique roots: " + fmt_int(count, 12));
      if (count > 3)
        L(" The first three non-unique root row and variable pairs are:");
      else if (count <= 1)
        L(" The non-unique root row and variable pair is:");
      else
        L(" The non-unique root row and variable pairs are:");
      L(" The solution is not unique and may not be optimal.");
      B();
      break;
    }
    case 69:
      L("Undefined arithmetic operation.");
      B();
      if (wa->MessageInt0 == -2147483640) {
        L("The error occurred in row index:" + fmt_int(wa->MessageInt2, 12));
        std::string name = object_name(p, "row", wa->MessageInt2);
        if (!name.empty() && !(name[0] >= '2' && name[0] <= '9')) L("                       row name: " + name);
        return;  // no position display in this form
      }
      L("The error occurred in expression:" + fmt_int(0, 12));
      break;
    case 70:
      L("Subscript out of range on attribute:");
      L("   " + object_name(p, "attr", wa->MessageInt0));
      break;
    case 89:
      L(std::string("Runtime error in solver routines.  ") + kSupport);
      break;
    case 102: {
      std::string s = slot_text(wa->ScratchText, kTvrLineRoom);
      L("Unrecognized model object name: " + s.substr(0, s.find(' ')));
      break;
    }
    case 129: {
      L("The parameter value is not valid.");
      int n = wa->MessageInt0;
      if (n >= 1 && n <= kTvrParamCount) {
        const EngineParameter &q = glbl8_[n];
        if (q.kind == TVR_PARAM_INT) {
          L("An integer value was expected in the range of:");
          L(fmt_int(q.imin, 12) + (q.imax == -1 ? std::string(" to +inf.") : " to " + fmt_int(q.imax, 12)));
        } else if (q.kind == TVR_PARAM_DBL) {
          L("A decimal value was expected in the range of:");
          L("  " + fmt_real(q.dmin) + (q.dmax == -1.0 ? std::string(" to +inf.") : " to " + fmt_real(q.dmax)));
        }
      }
      break;
    }
    case 146:
      L("The following names appeared in the model and the data:");
      for (int k = 0; k < 3; ++k)
        if (msg_int(wa, k) != 0) L("  " + object_name(p, "member", msg_int(wa, k)));
      break;
    case 167:
      if (wa->MessageInt0 > 0 && wa->MessageInt1 > 0) {
        L("Incorrect number of ranges specified: " + fmt_int(wa->MessageInt0, 12));
        L("Number of ranges required:            " + fmt_int(wa->MessageInt1, 12));
      } else {
        L("Incorrect number of ranges specified.");
      }
      break;
    case 172:
      L(std::string("Internal solver error.  ") + kSupport);
      break;
    case 182:
      if (wa->MessageInt0 > 0)
        L("Error in MPS, MPI or LP file on line number: " + fmt_int(wa->MessageInt0, 12));
      else
        L("Error in MPS, MPI or LP file.");
      if (!slot_text(wa->MessageText1, kTvrMaxLine).empty()) {
        B();
        L("Text of invalid line:");
        L(slot_text(wa->MessageText1, kTvrMaxLine));
      }
      break;
    case 191:
      L("The VARKO API returned the following error code:" + fmt_int(wa->MessageInt0, 12));
      L("VARKO API routine: " + slot_text(wa->MessageText2, 64));
      solver_text(p);
      break;
    case 205: {
      char a[40], b[40];
      _DOUBLE2TXT(wa->MessageReal1, a);
      _DOUBLE2TXT(wa->MessageReal2, b);
      L("The model is poorly scaled and may yield erratic results. The");
      L("units of the rows and variables should be rescaled so the");
      L("model's coefficients cover a much smaller range.");
      B();
      L(std::string(" Largest coef: ") + a);
      L("  On variable: " + (wa->MessageInt1 > 0 ? var(1, 256) : std::string("<right-hand side>")));
      L("       In row: " + object_name(p, "row", wa->MessageInt0));
      L(std::string("Smallest coef: ") + b);
      L("  On variable: " + (wa->MessageInt3 > 0 ? var(3, 256) : std::string("<right-hand side>")));
      L("       In row: " + object_name(p, "row", wa->MessageInt2));
      break;
    }
    case 222: {
      static const char *const kFunctions[] = {"@DUAL()", "@RANGEU()", "@RANGED()", "@NAME()",
                                               "@SPMEAN()", "@SPSTDDEV()", "@SPMIN()", "@SPMAX()"};
      L("A variable or row reference argument was expected");
      if (wa->MessageInt0 > 0) {
        L("for the following function:");
        if (wa->MessageInt0 <= 8) L(std::string("   ") + kFunctions[wa->MessageInt0 - 1]);
      }
      break;
    }
    case 231:
      L("Unable to set Varko API parameter:");
      L("     id: " + fmt_int(wa->MessageInt0, 12));
      if (wa->MessageInt1 != 0) {
        L("   type:       DOUBLE");
        L("  value: " + fmt_real(wa->MessageReal1));
      } else {
        L("   type:          INT");
        L("  value: " + fmt_int(wa->MessageInt2, 12));
      }
      break;
    case 234: {
      char buf[160];
      _ERRMESS234(wa->TruncationCount, kTvrHuge, buf, sizeof buf);
      tvr_print(wa, p.unit, buf);
      break;
    }
    case 315:
      L("The following set member:");
      L("  " + slot_text(wa->MessageText1, std::clamp(wa->MessageInt2, 0, 64)));
      L("appears more than once in set: ");
      L("  " + object_name(p, "set", wa->MessageInt1));
      break;
    case 316:
    case 321:
      L(number == 316 ? "Unable to generate the deterministic equivalent."
                      : "Unable to generate individual scenario model.");
      if (wa->MessageInt0 > 0) {
        B();
        solver_text(p);
      }
      break;
    case 334:
      if (wa->MessageInt0 >= 0)
        L("No recourse variables assigned to stage:" + fmt_int(wa->MessageInt0, 12));
      else
        L("No recourse variables assigned to at least one stage.");
      break;
    case 335:
      L("Invalid @SPCHANCE usage.  Use one of the following:");
      L("   @SPCHANCE( <set_name>, \"<= or >=\", probability[, objflag]);");
      L("   @SPCHANCE( <set_name>, <row_name>);");
      break;
    case 347:
      L("An invalid/unsupported function code was encountered.");
      L(std::string("Processing will halt.  ") + kSupport);
      break;
    case 355:
      L("Invalid set member for insertion in to set:");
      if (wa->MessageInt1 >= 1 && wa->MessageInt1 <= wa->set_count) L("  " + object_name(p, "set", wa->MessageInt1));
      break;
    case 356:
      L("Inserting members into primitive sets is not currently");
      L("supported.  Use a derived set instead.");
      if (wa->MessageInt1 >= 1 && wa->MessageInt1 <= wa->set_count) {
        B();
        L("Set name: " + object_name(p, "set", wa->MessageInt1));
      }
      break;
    case 380:
    case 381:
    case 382:
    case 384: {
      static const char *const kFirst[] = {"A call to the R package failed.",
                                           "The R system file R.DLL was not found on the system path.",
                                           "The R_HOME environment variable is not defined.", "",
                                           "R object is not numeric."};
      L(kFirst[number - 380]);
      int len = 0;
      char text[512];
      if (_RTEVROGETLASTERROR(wa->r_link_context, len, text) == 0 && len > 0) {
        B();
        L("R Error Message:");
        L("   " + std::string(text, size_t(std::min(len, 511))));
      }
      break;
    }
    default:
      break;
  }
  position_display(p, number, kind);
}

void body(const Pass &p, int number) {
  if (number >= 9999) {
    out_line(p, "The optimizer failed due to a serious error.  Please refer");
    out_line(p, "to the list of error messages in your documentation.");
    return;
  }
  const MessageRow *row = find_row(number);
  if (!row) {
    out_line(p, "An unexpected error occurred.  Please contact technical");
    out_line(p, "support for assistance.");
    return;
  }
  if (row->coded) {
    coded_body(p, number, row->position);
    return;
  }
  print_encoded(p, row->text);
  position_display(p, number, row->position);
}

void one_pass(int32_t *heap, EngineWorkArea *wa, std::FILE *unit, int number, bool first) {
  Pass p{heap, wa, unit};
  wa->CallbackMessageNumber = number;
  ptekod_(wa, unit, number);
  printb_();
  if (first) record_(wa, 1);
  body(p, number);
  out_blank(p);
  printb_();
  if (first) {
    ebox_(number);
    record_(wa, 0);
    printb_();
  }
}

}  // namespace

void tvr_set_message_text(char *slot, const char *text, int len) {
  int n = std::max(0, std::min(len, kTvrMaxLine));
  std::memset(slot, ' ', kTvrMaxLine);
  if (n > 0 && text) std::memcpy(slot, text, size_t(n));
}

void errmsh_(int32_t *heap, EngineWorkArea *wa, int number) {
  std::lock_guard<std::recursive_mutex> guard(wa->message_lock);
  wa->LastMessageNumber = number;
  if (wa->settings.TERSEO >= 3) return;
  if (number == 73 || number == 90 || number == 109 || number == 172) {
    if (++wa->OnceMessageCount >= 2) return;
  }
  int saved = wa->command_under_way;
  beeper_();
  one_pass(heap, wa, wa->console_stream, number, true);
  if (wa->output_stream != wa->console_stream) one_pass(heap, wa, wa->output_stream, number, false);
  wa->command_under_way = saved;
}

void pt2err_(EngineWorkArea *wa, std::FILE *unit, int column) {
  if (wa->HiddenModelState > 0 || wa->CompilePositionFlag == 0 || wa->ExecMessageFlag != 0 || column <= 0) return;
  const char *buf = wa->StatementBuffer;
  int used = std::min(wa->StatementLength, kTvrStatementRoom);
  int start = 1;
  for (int i = std::min(column - 1, used); i >= 1; --i) {
    if (buf[i - 1] == '\0') {
      if (i - 4 >= 1) {
        int line = 0;
        std::memcpy(&line, buf + i - 5, 4);
        wa->CurrentLineNumber = line;
      }
      start = i + 1;
      break;
    }
  }
  int end = used;
  for (int i = column + 1; i <= used; ++i)
    if (buf[i - 1] == '\0') {
      end = i;
      break;
    }
  if (end - start > 50) start = std::max(start, column - 25);
  if (end - start > 50) end = std::min(end, column + 25);
  char line[128];
  int n = std::snprintf(line, sizeof line, " %6d] ", wa->CurrentLineNumber);
  for (int i = start; i <= end && i <= used && n < int(sizeof line) - 1; ++i) {
    if (buf[i - 1] == '\0') break;
    line[n++] = buf[i - 1];
  }
  lprint_(wa, unit, line, n);
  int caret = column - start + 10;
  if (caret < 1 || caret >= kTvrLineRoom) return;
  std::memset(wa->ScratchText, ' ', size_t(caret));
  wa->ScratchText[caret - 1] = '^';
  lprint_(wa, unit, wa->ScratchText, caret);
  gotolf_(wa->CurrentLineNumber);
}
