// Engine parameters: the constant table, the two stored forms (the indexed
// parameter vector and the working settings) with gather and scatter between
// them, setting one parameter with a range check, resetting to defaults, the
// interactive SET command and the save and test of the critical parameters.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "modeling/engine/engine.h"

const EngineParameter glbl8_[kTvrParamCount + 1] = {
    {0, "", 0, 0, 0, 0, 0, 0, 0},
#define TVR_PARAM_ROW(num, name, kind, idef, imin, imax, ddef, dmin, dmax) \
  {num, #name, TVR_PARAM_##kind, idef, imin, imax, ddef, dmin, dmax},
    TEVRO_ENGINE_PARAMETERS(TVR_PARAM_ROW)
#undef TVR_PARAM_ROW
};

const int glbl19_[kTvrCriticalCount + 1] = {20, 32, 35, 71, 73, 74, 75, 87, 70, 72, 96,
                                            100, 104, 112, 113, 114, 117, 119, 122, 124, 127};

namespace {

constexpr int kXsolvr = 134;
constexpr int kHurdle = 16;
constexpr int kHrdlms = 131;

int int_max(const EngineParameter &p) { return p.imax == -1 ? kTvrMaxInt : p.imax; }
double dbl_max(const EngineParameter &p) { return p.dmax == -1.0 ? kTvrHuge : p.dmax; }

// Shortest text that reads back as the same double.
void compact_double(char *out, size_t room, double v) {
  for (int digits = 15; digits <= 17; ++digits) {
    std::snprintf(out, room, "%.*g", digits, v);
    if (std::strtod(out, nullptr) == v) return;
  }
}

void print_free(EngineWorkArea *wa, const char *text) { tvr_print(wa, wa->console_stream, text); }

void discard_line(EngineWorkArea *wa) { wa->input_length = 0; }

bool no_answer(const EngineWorkArea *wa) {
  return wa->input_length == 0 || wa->input_cursor < 1 || wa->input_cursor > wa->input_length;
}

void show_current(EngineWorkArea *wa, int n) {
  const EngineParameter &p = glbl8_[n];
  char line[kTvrMaxLine + 80], v[48], d[48];
  if (p.kind == TVR_PARAM_INT || n == kXsolvr) {
    std::snprintf(line, sizeof line, " Current value for parameter %s is: %d", p.name, wa->param_int[n]);
    print_free(wa, line);
    std::snprintf(line, sizeof line, "        Default value for parameter is: %d", p.idef);
    print_free(wa, line);
  } else if (p.kind == TVR_PARAM_DBL) {
    compact_double(v, sizeof v, wa->param_dbl[n]);
    compact_double(d, sizeof d, p.ddef);
    std::snprintf(line, sizeof line, " Current value for parameter %s is: %s", p.name, v);
    print_free(wa, line);
    std::snprintf(line, sizeof line, "        Default value for parameter is: %s", d);
    print_free(wa, line);
  } else {
    if (wa->param_int[n] == 1) {
      compact_double(v, sizeof v, wa->param_dbl[n]);
      std::snprintf(line, sizeof line, " Current value for parameter %s is: %s", p.name, v);
    } else {
      std::snprintf(line, sizeof line, " Current value for parameter %s is: NONE", p.name);
    }
    print_free(wa, line);
    print_free(wa, "        Default value for parameter is: NONE");
  }
  if (n == kXsolvr && wa->xsolver_module[0]) {
    blankl_(wa, wa->console_stream, 1);
    std::snprintf(line, sizeof line, "   Module name: %.760s", wa->xsolver_module);
    print_free(wa, line);
  }
  blankl_(wa, wa->console_stream, 1);
}

void change_line(EngineWorkArea *wa, int n, int oldI, double oldD) {
  const EngineParameter &p = glbl8_[n];
  char line[128], a[48], b[48];
  if (p.kind == TVR_PARAM_INT || n == kXsolvr) {
    std::snprintf(line, sizeof line, "    %s%14d%14d", p.name, oldI, wa->param_int[n]);
  } else if (p.kind == TVR_PARAM_DBL) {
    tvr_format_g(a, sizeof a, oldD, 14, 6);
    tvr_format_g(b, sizeof b, wa->param_dbl[n], 14, 6);
    std::snprintf(line, sizeof line, "    %s       %s%s", p.name, a, b);
  } else {
    bool oldSet = oldI == 1, newSet = wa->param_int[n] == 1;
    tvr_format_g(a, sizeof a, oldD, 14, 6);
    tvr_format_g(b, sizeof b, wa->param_dbl[n], 14, 6);
    if (oldSet && newSet)
      std::snprintf(line, sizeof line, "    %s        %s%s", p.name, a, b);
    else if (oldSet)
      std::snprintf(line, sizeof line, "    %s        %s      NONE", p.name, a);
    else if (newSet)
      std::snprintf(line, sizeof line, "    %s              NONE    %s", p.name, b);
    else
      std::snprintf(line, sizeof line, "    %s              NONE          NONE", p.name);
  }
  print_free(wa, line);
}

}  // namespace

void getparamx_(EngineWorkArea *, const char *name, int &number) {
  number = 0;
  for (int k = 1; k <= kTvrParamCount; ++k) {
    if (std::strncmp(name, glbl8_[k].name, 6) == 0) {
      number = k;
      return;
    }
  }
}

void loadpvector_(EngineWorkArea *wa) {
  EngineSettings &s = wa->settings;
#define TVR_GATHER_INT(num, name) wa->param_int[num] = s.name;
#define TVR_GATHER_DBL(num, name) wa->param_dbl[num] = s.name;
#define TVR_GATHER_SPC(num, name) \
  wa->param_int[num] = s.name;    \
  wa->param_dbl[num] = s.name##_VALUE;
#define TVR_GATHER(num, name, kind, idef, imin, imax, ddef, dmin, dmax) TVR_GATHER_##kind(num, name)
  TEVRO_ENGINE_PARAMETERS(TVR_GATHER)
#undef TVR_GATHER
#undef TVR_GATHER_SPC
#undef TVR_GATHER_DBL
#undef TVR_GATHER_INT
  if (s.XSOLVR == 0) wa->xsolver_module[0] = '\0';
}

void loadpscalar_(EngineWorkArea *wa) {
  EngineSettings &s = wa->settings;
#define TVR_SCATTER_INT(num, name) s.name = wa->param_int[num];
#define TVR_SCATTER_DBL(num, name) s.name = wa->param_dbl[num];
#define TVR_SCATTER_SPC(num, name) \
  s.name = wa->param_int[num];     \
  s.name##_VALUE = wa->param_dbl[num];
#define TVR_SCATTER(num, name, kind, idef, imin, imax, ddef, dmin, dmax) TVR_SCATTER_##kind(num, name)
  TEVRO_ENGINE_PARAMETERS(TVR_SCATTER)
#undef TVR_SCATTER
#undef TVR_SCATTER_SPC
#undef TVR_SCATTER_DBL
#undef TVR_SCATTER_INT
  if (wa->param_int[kXsolvr] == 0) wa->xsolver_module[0] = '\0';
}

void resetaparam_(EngineWorkArea *wa, int number) {
  if (number >= 1 && number <= kTvrParamCount) {
    wa->param_int[number] = glbl8_[number].idef;
    wa->param_dbl[number] = glbl8_[number].ddef;
    if (number == kXsolvr) wa->xsolver_module[0] = '\0';
  }
  loadpscalar_(wa);
}

void defparam_(EngineWorkArea *wa) {
  for (int k = 1; k <= kTvrParamCount; ++k) {
    wa->param_int[k] = glbl8_[k].idef;
    wa->param_dbl[k] = glbl8_[k].ddef;
  }
  wa->xsolver_module[0] = '\0';
  loadpscalar_(wa);
}

void setpam_(EngineWorkArea *wa, const char *name, int ivalue, double dvalue, int &status) {
  if (std::strncmp(name, "DEFAUL", 6) == 0) {
    defparam_(wa);
    status = 0;
    return;
  }
  int n = 0;
  getparamx_(wa, name, n);
  wa->MessageInt0 = n;
  if (n == 0) {
    tvr_set_message_text(wa->MessageText1, name, static_cast<int>(strnlen(name, 6)));
    errmsh_(wa->heap_address, wa, 130);
    status = 1;
    return;
  }
  const EngineParameter &p = glbl8_[n];
  bool ok;
  if (p.kind == TVR_PARAM_INT)
    ok = ivalue >= p.imin && ivalue <= int_max(p);
  else if (p.kind == TVR_PARAM_DBL)
    ok = dvalue >= p.dmin && dvalue <= dbl_max(p);
  else if (n == kXsolvr)
    ok = ivalue >= 0 && ivalue <= 6;
  else
    ok = ivalue == 0 || ivalue == 1;
  if (!ok) {
    errmsh_(wa->heap_address, wa, 129);
    blankl_(wa, wa->console_stream, 1);
    status = 2;
    return;
  }
  // Gathering first keeps settings written directly (PAGE, WIDTH, ...).
  loadpvector_(wa);
  if (p.kind == TVR_PARAM_INT) {
    wa->param_int[n] = ivalue;
  } else if (p.kind == TVR_PARAM_DBL) {
    wa->param_dbl[n] = dvalue;
  } else if (n == kXsolvr) {
    wa->param_int[n] = ivalue;
    wa->param_dbl[n] = 0;
  } else {
    wa->param_int[n] = ivalue;
    wa->param_dbl[n] = dvalue;
  }
  loadpscalar_(wa);
  status = 0;
  if (n == 24) showstatuswindow_(ivalue);
  if (n == 29) displaystatusbar_(ivalue);
}

int getxsolver_(EngineWorkArea *wa, int &code, char *module) {
  getrsp_(wa, "Solver code (0-6)?", 9);
  if (wa->input_length == 0) {
    code = -1;
    return kTvrTrue;
  }
  if (no_answer(wa)) return 0;
  int err = 0;
  double v = 0;
  getnum_(wa, err, v);
  if (err != 0) v = 0;
  if (v < 0 || v > 6 || v != std::trunc(v)) return 0;
  code = static_cast<int>(v);
  if (code == 0) {
    module[0] = '\0';
    return kTvrTrue;
  }
  getrsp_(wa, "Solver module name? ", 10);
  if (no_answer(wa)) return 0;
  int a = wa->input_cursor - 1, b = wa->input_length;
  const char *t = wa->input_typed;
  if (t[a] == '\'' || t[a] == '"') ++a;
  if (b > a && (t[b - 1] == '\'' || t[b - 1] == '"')) --b;
  int n = std::min(b - a, kTvrMaxLine - 1);
  std::memcpy(module, t + a, size_t(std::max(0, n)));
  module[std::max(0, n)] = '\0';
  return kTvrTrue;
}

void setpcom_(EngineWorkArea *wa) {
  int32_t *heap = wa->heap_address;
  loadpvector_(wa);
  int n = 0;
  for (;;) {
    getrsp_(wa, "Parameter?", 5);
    if (no_answer(wa)) {
      errmsh_(heap, wa, 61);
      return;
    }
    int saved = wa->input_cursor;
    int err = 0;
    double v = 0;
    getnum_(wa, err, v);
    if (err != 2 && err != 1) {
      if (v >= 1 && v <= kTvrParamCount && v == std::trunc(v)) {
        n = static_cast<int>(v);
        break;
      }
    }
    if (err != 1) {
      wa->MessageInt0 = static_cast<int>(std::clamp(std::trunc(v), -2147483647.0, 2147483647.0));
      wa->MessageInt1 = kTvrParamCount;
      errmsh_(heap, wa, 128);
      discard_line(wa);
      continue;
    }
    wa->input_cursor = saved;
    char name[7];
    for (int i = 0; i < 6; ++i) {
      int p = saved + i;
      name[i] = p <= wa->input_length ? wa->input_line[p - 1] : ' ';
    }
    name[6] = '\0';
    wa->input_cursor = saved + 5;
    if (std::strncmp(name, "DEFAUL", 6) == 0) {
      defparam_(wa);
      blankl_(wa, wa->console_stream, 1);
      print_free(wa, " Default parameter values restored.");
      blankl_(wa, wa->console_stream, 1);
      return;
    }
    getparamx_(wa, name, n);
    if (n == 0) {
      tvr_set_message_text(wa->MessageText1, name, 6);
      errmsh_(heap, wa, 130);
      discard_line(wa);
      continue;
    }
    break;
  }
  const EngineParameter &p = glbl8_[n];
  int ivalue = 0;
  double dvalue = 0;
  char oldModule[kTvrMaxLine];
  std::memcpy(oldModule, wa->xsolver_module, sizeof oldModule);
  if (n == kXsolvr) {
    char module[kTvrMaxLine];
    int code = 0;
    if (!getxsolver_(wa, code, module)) {
      errmsh_(heap, wa, 61);
      return;
    }
    if (code == -1) {
      show_current(wa, n);
      return;
    }
    std::memcpy(wa->xsolver_module, module, sizeof module);
    ivalue = code;
  } else {
    for (;;) {
      getrsp_(wa, "New value?", 5);
      if (no_answer(wa)) {
        show_current(wa, n);
        return;
      }
      int start = wa->input_cursor;
      double sign = 0;
      getsgn_(wa, sign);
      int err = 0;
      double v = 0;
      getnum_(wa, err, v);
      if (sign < 0) v = -v;
      bool good = false;
      if (err == 0) {
        if (p.kind == TVR_PARAM_INT) {
          double m = std::min(std::fabs(v), double(kTvrMaxInt));
          double c = std::copysign(m, v);
          if (c == std::trunc(c) && c >= p.imin && c <= int_max(p)) {
            ivalue = static_cast<int>(c);
            good = true;
          }
        } else if (p.kind == TVR_PARAM_DBL) {
          if (v >= p.dmin && v <= dbl_max(p)) {
            dvalue = v;
            good = true;
          }
        } else {
          ivalue = 1;
          dvalue = v;
          good = true;
        }
      } else if (p.kind == TVR_PARAM_SPC) {
        // NONE, also spelled with blanks between its letters.
        char four[4];
        int k = 0;
        for (int q = start; q <= wa->input_length && k < 4; ++q)
          if (wa->input_line[q - 1] != ' ') four[k++] = wa->input_line[q - 1];
        if (k == 4 && std::memcmp(four, "NONE", 4) == 0) {
          ivalue = 0;
          dvalue = 0;
          good = true;
        }
      }
      if (good) break;
      wa->MessageInt0 = n;
      errmsh_(heap, wa, 129);
      blankl_(wa, wa->console_stream, 1);
      discard_line(wa);
    }
  }
  loadpvector_(wa);
  int oldI = wa->param_int[n];
  double oldD = wa->param_dbl[n];
  int status = 0;
  setpam_(wa, p.name, ivalue, dvalue, status);
  loadpscalar_(wa);
  if (status > 0) {
    errmsh_(heap, wa, 61);
    return;
  }
  blankl_(wa, wa->console_stream, 1);
  print_free(wa, "   Parameter        Old Value     New Value");
  change_line(wa, n, oldI, oldD);
  blankl_(wa, wa->console_stream, 1);
  if (n == kXsolvr) {
    char line[kTvrMaxLine + 40];
    std::snprintf(line, sizeof line, "   Old module name: %.760s", oldModule);
    print_free(wa, line);
    blankl_(wa, wa->console_stream, 1);
    std::snprintf(line, sizeof line, "   New module name: %.760s", wa->xsolver_module);
    print_free(wa, line);
    blankl_(wa, wa->console_stream, 1);
  }
}

void savecriticalgenopts_(EngineWorkArea *wa) {
  loadpvector_(wa);
  for (int i = 0; i < kTvrCriticalCount; ++i) {
    int n = glbl19_[i + 1];
    wa->critical_saved_int[i] = wa->param_int[n];
    wa->critical_saved_dbl[i] = wa->param_dbl[n];
  }
}

int criticalgenoptschanged_(EngineWorkArea *wa) {
  if (wa->apiset_changed) return kTvrTrue;
  for (int i = 0; i < kTvrCriticalCount; ++i) {
    int n = glbl19_[i + 1];
    if (glbl8_[n].kind == TVR_PARAM_DBL) {
      if (wa->param_dbl[n] != wa->critical_saved_dbl[i]) return kTvrTrue;
    } else if (wa->param_int[n] != wa->critical_saved_int[i]) {
      return kTvrTrue;
    }
  }
  return 0;
}
