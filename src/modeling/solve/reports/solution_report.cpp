// The solution report of SOLU, NONZ, @SOLU and the solve driver: the values
// and reduced costs of the variables, then the slacks and dual prices of the
// rows, optionally restricted to names that match a list of patterns ("*"
// for one or more characters, "%" for one). Column widths follow LINLEN and
// PRECIS; every number goes through the one report formatter.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "modeling/api/engine_env.h"
#include "modeling/engine/compiler/compiler.h"
#include "modeling/engine/engine.h"
#include "modeling/engine/model_storage.h"
#include "modeling/engine/neighbours.h"
#include "modeling/solve/reports/reports.h"

namespace {

constexpr int kMaxPatternLength = 512;

// Double block h exists and has an element k (1-based).
bool holds(const EngineWorkArea *wa, int h, int k) {
  return h > 0 && h <= kTvrHandleLimit && k >= 1 && int64_t(k) <= wa->blk_length[h] / 2;
}

bool has_objective(const EngineWorkArea *wa) { return wa->gen_maps.objective_row != 0; }

// Duals and reduced costs are shown: an objective, dual computations on, no
// K-best listing and a stored dual solution.
bool duals_shown(const EngineWorkArea *wa) {
  return has_objective(wa) && wa->settings.DUALCO > 0 && wa->kbest_index < 1 && wa->dual_available;
}

int number_width(const EngineWorkArea *wa) { return wa->settings.PRECIS + 13; }

void print_line(EngineWorkArea *wa, const std::string &text) {
  lprint_(wa, wa->output_stream, text.data(), static_cast<int>(text.size()));
}

// A number in an aligned field of the report's width.
std::string number_field(EngineWorkArea *wa, double v) {
  std::string f(size_t(number_width(wa)), ' ');
  stdformatdble_(wa, v, f.data(), number_width(wa), kTvrTrue);
  return f;
}

std::string trim_right(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

// Upper-cased, without blanks.
std::string squeeze(const char *text, int length) {
  std::string out;
  for (int i = 0; i < length && text[i] != '\0'; ++i)
    if (text[i] != ' ') out += kshift_(text[i]);
  return out;
}

bool same_shape(const std::string &pattern, const std::string &name) {
  for (size_t i = 0; i < pattern.size(); ++i)
    if (pattern[i] != '%' && pattern[i] != name[i]) return false;
  return true;
}

bool token_matches(const std::string &tokenText, const std::string &nameText) {
  if (tokenText.empty()) return true;
  if (tokenText.size() > kMaxPatternLength || nameText.size() > kMaxPatternLength) return false;
  std::string token = squeeze(tokenText.data(), int(tokenText.size()));
  std::string name = squeeze(nameText.data(), int(nameText.size()));
  if (name.size() < token.size()) return false;
  size_t star = token.find('*');
  if (star == std::string::npos) {
    if (!same_shape(token, name)) return false;
    return token.size() == name.size() || name[token.size()] == '(';
  }
  // "*" stands for one or more characters: the pattern takes the name's
  // length. A name with members is compared without them when the pattern
  // does not reach into its member list.
  auto expand = [&](size_t n) {
    return token.substr(0, star) + std::string(n - token.size() + 1, '%') + token.substr(star + 1);
  };
  std::string pattern = expand(name.size());
  if (name.back() == ')' && pattern.back() != ')' && pattern.back() != '%') {
    size_t open = name.find('(');
    name = name.substr(0, open);
    if (name.size() < token.size()) return false;
    pattern = expand(name.size());
  }
  return same_shape(pattern, name);
}

std::vector<std::string> split_tokens(const char *list, int length) {
  std::vector<std::string> tokens;
  std::string cur;
  for (int i = 0; i < length; ++i) {
    if (list[i] == ' ') {
      tokens.push_back(cur);
      cur.clear();
    } else {
      cur += list[i];
    }
  }
  tokens.push_back(cur);
  return tokens;
}

int list_length(const char *list, int length) {
  if (!list) return 0;
  int n = 0;
  while (n < length && list[n] != '\0') ++n;
  while (n > 0 && list[n - 1] == ' ') --n;
  return n;
}

std::string display_name(NameForm form, int32_t *heap, EngineWorkArea *wa, int index, int width) {
  return report_name(form, heap, wa, index, width);
}

std::string right_justified(const std::string &s, int width) {
  if (int(s.size()) >= width) return s.substr(0, size_t(width));
  return std::string(size_t(width) - s.size(), ' ') + s;
}

// A report line: the name right-justified in W columns with one or two
// aligned numbers, or without names the first number alone; exponents E+00
// are blanked.
void value_line(EngineWorkArea *wa, const std::string &name, int W, double first, double second, bool namesOn,
                bool withSecond) {
  std::string out = " ";
  if (!namesOn) {
    out += number_field(wa, first);
  } else {
    out += right_justified(name, W) + number_field(wa, first);
    if (withSecond) out += number_field(wa, second);
  }
  stripe00_(out.data(), std::min(int(out.size()), wa->settings.LINLEN));
  print_line(wa, out);
}

bool host_interrupt(EngineWorkArea *wa) {
  int flag = 0;
  userinterrupt_(&wa->env, flag);
  return flag > 0;
}

struct Report {
  int32_t *heap;
  EngineWorkArea *wa;
  bool includeZeros;
  const char *heading;
  int headingLength;
  const char *list;
  int listLength;
  bool showMessages;

  // False when the host interrupted: the report has ended.
  bool interrupted() {
    if (!host_interrupt(wa)) return false;
    blankl_(wa, wa->output_stream, 1);
    print_line(wa, "<...truncated...>");
    blankl_(wa, wa->output_stream, 1);
    errmsh_(heap, wa, 73);
    return true;
  }

  void run();
  bool variables(bool duals);
  bool rows(bool duals);
};

bool Report::variables(bool duals) {
  TvrStore st{heap, wa};
  int headingPrinted = headingLength > 0 ? kTvrTrue : 0;
  int dualsCount = duals ? wa->settings.DUALCO : 0;
  bool namesOn = headingLength <= 0;
  auto line = [&](int v) {
    pvline_(heap, wa, v, dualsCount, list, listLength, headingPrinted, namesOn ? kTvrTrue : 0, nullptr, 0, 0,
            includeZeros ? kTvrTrue : 0, kTvrTrue);
  };
  // A single name of an attribute or a scalar variable restricts the scan.
  std::vector<std::string> tokens = split_tokens(list, listLength);
  if (listLength > 0 && tokens.size() == 1) {
    std::string name = squeeze(list, listLength);
    name.resize(kTvrNameLength, ' ');
    int kind = 0, index = 0;
    fndnmm_(heap, wa, name.c_str(), kind, index);
    if (kind == 5) {
      line(index);
      return true;
    }
    if (kind == 4 && wa->attr_set_block > 0) {
      int s = st.get(wa->attr_set_block, index);
      int a = st.sf(&SetTable::attr_start, s), r = st.sf(&SetTable::attr_start, s + 1) - a;
      int base = st.sf(&SetTable::attr_base, s), m = st.sf(&SetTable::member_count, s);
      for (int k = 1; k <= m; ++k) {
        line(base + (index - a) + (k - 1) * r);
        if (k % 100 == 0 && interrupted()) return false;
      }
      return true;
    }
  }
  for (int v = 1; v <= wa->scalar_var_count; ++v) {
    line(v);
    if (v % 100 == 0 && interrupted()) return false;
  }
  int visited = 0;
  int sets = std::min(wa->set_count, wa->sets.capacity);
  for (int s = 1; s <= sets && wa->sets.attr_start > 0 && wa->sets.attr_base > 0; ++s) {
    int a = st.sf(&SetTable::attr_start, s), r = st.sf(&SetTable::attr_start, s + 1) - a;
    int base = st.sf(&SetTable::attr_base, s), m = st.sf(&SetTable::member_count, s);
    if (base <= 0) continue;
    for (int j = 1; j <= r; ++j)
      for (int k = 1; k <= m; ++k) {
        line(base - 1 + j + (k - 1) * r);
        if (++visited % 100 == 0 && interrupted()) return false;
      }
  }
  return true;
}

bool Report::rows(bool duals) {
  const int d = wa->settings.PRECIS;
  const int W = solution_name_width(wa, duals);
  bool headingDone = headingLength > 0;
  for (int i = 1; i <= wa->gen_maps.last_row; ++i) {
    double slack = 0, dual = 0;
    getrval_(heap, wa, i, slack, dual, kTvrTrue);
    if (!includeZeros && slack == 0) continue;
    std::string name = display_name(rdx2nh_, heap, wa, i, W);
    if (!cmpnam_(list, name.c_str(), listLength, int(name.size()))) continue;
    if (!headingDone) {
      headingDone = true;
      blankl_(wa, wa->output_stream, 1);
      std::string h = " " + std::string(size_t(std::max(0, W - 3)), ' ') + "Row" +
                      std::string(size_t(std::max(1, d - 3)), ' ') + "Slack or Surplus";
      if (duals) h += std::string(size_t(std::max(0, d - 1)), ' ') + "Dual Price";
      print_line(wa, trim_right(h));
    }
    value_line(wa, name, W, slack, dual, headingLength <= 0, duals);
    if (i % 100 == 0 && interrupted()) return false;
  }
  return true;
}

void Report::run() {
  int n = list_length(list, listLength);
  listLength = n;
  if (n == 0 || (n == 1 && list[0] == '*')) dispmodelinfo_(heap, wa, wa->output_stream);
  for (const std::string &t : split_tokens(list, n))
    if (std::count(t.begin(), t.end(), '*') > 1) {
      errmsh_(heap, wa, 328);
      return;
    }
  bool duals = duals_shown(wa);
  if (solution_name_width(wa, duals) < 1) {
    errmsh_(heap, wa, 239);
    return;
  }
  if (!wa->primal_available) {
    if (showMessages) errmsh_(heap, wa, 193);
    return;
  }
  if (wa->settings.DUALCO > 0 && wa->kbest_index < 1 && !wa->dual_available && showMessages)
    errmsh_(heap, wa, 196);
  if (wa->model_status == 12 && wa->var_count <= 0) return;
  if (showMessages) {
    int current = 0;
    if (!tstopt_(heap, wa, current))
      errmsh_(heap, wa, 92);
    else if (wa->nonunique_root_count > 0)
      errmsh_(heap, wa, 66);
  }
  if (headingLength > 0) {
    print_line(wa, " " + std::string(heading, size_t(headingLength)));
  } else if (wa->compile.titleLength > 0) {
    blankl_(wa, wa->output_stream, 1);
    printt_(heap, wa, wa->output_stream, 1);
  }
  if (wa->var_value_block > 0 && !variables(duals)) return;
  if (wa->gen_maps.last_row > 0 && !rows(duals)) return;
  blankl_(wa, wa->output_stream, 1);
}

}  // namespace

std::string report_name(NameForm form, int32_t *heap, EngineWorkArea *wa, int index, int width) {
  std::vector<char> text(size_t(std::max(width, 1)) + 1, ' ');
  int length = width;
  form(heap, wa, index, text.data(), length);
  length = std::clamp(length, 0, width);
  return trim_right(std::string(text.data(), size_t(length)));
}

int solution_name_width(const EngineWorkArea *wa, bool duals) {
  int d = wa->settings.PRECIS, L = wa->settings.LINLEN;
  return duals ? L - 2 * d - 32 : L - d - 19;
}

void chopoff_(EngineWorkArea *wa, double &value) {
  if (std::fabs(value) <= wa->settings.CUTOFF) value = 0.0;
}

void getxval_(int32_t *heap, EngineWorkArea *wa, int v, double &value, double &reducedCost, int chop) {
  value = reducedCost = 0;
  TvrStore st{heap, wa};
  if (holds(wa, wa->var_value_block, v)) value = st.dget(wa->var_value_block, v);
  if (holds(wa, wa->var_redcost_block, v)) reducedCost = st.dget(wa->var_redcost_block, v);
  if (chop) {
    chopoff_(wa, value);
    chopoff_(wa, reducedCost);
  }
}

void getrval_(int32_t *heap, EngineWorkArea *wa, int i, double &slack, double &dual, int chop) {
  slack = dual = 0;
  TvrStore st{heap, wa};
  if (holds(wa, wa->row_slack_block, i)) slack = st.dget(wa->row_slack_block, i);
  if (chop) chopoff_(wa, slack);
  if (wa->primal_available && wa->row_sense_block > 0 && i >= 1 &&
      int64_t(i) <= wa->blk_length[wa->row_sense_block]) {
    int sense = st.get(wa->row_sense_block, i);
    if (sense == 0)
      slack = -std::fabs(slack);
    else if (sense == -1)
      slack = -slack;
    if (slack == 0) slack = 0.0;
  }
  if (wa->settings.DUALCO > 0 && holds(wa, wa->row_dual_block, i)) {
    dual = st.dget(wa->row_dual_block, i);
    if (chop) chopoff_(wa, dual);
  }
}

void rtjust_(char *text, int width) {
  int last = width;
  while (last > 0 && text[last - 1] == ' ') --last;
  if (last == 0 || last == width) return;
  int shift = width - last;
  std::memmove(text + shift, text, size_t(last));
  std::memset(text, ' ', size_t(shift));
}

void leftjust_(char *text, int &width) {
  int first = 0;
  while (first < width && text[first] == ' ') ++first;
  if (first == width) return;
  int last = width;
  while (last > 0 && text[last - 1] == ' ') --last;
  std::memmove(text, text + first, size_t(last - first));
  std::memset(text + (last - first), ' ', size_t(width - (last - first)));
  width = last - first;
}

void stripe00_(char *line, int width) {
  for (int i = 0; i + 4 <= width; ++i)
    if (std::memcmp(line + i, "E+00", 4) == 0) std::memset(line + i, ' ', 4);
}

int cmpnam_(const char *list, const char *name, int listLength, int nameLength) {
  int n = list_length(list, listLength);
  if (n == 0) return kTvrTrue;
  std::string nm(name, size_t(std::max(0, nameLength)));
  for (const std::string &t : split_tokens(list, n))
    if (token_matches(t, nm)) return kTvrTrue;
  return 0;
}

void pvline_(int32_t *heap, EngineWorkArea *wa, int v, int dualsCount, const char *list, int listLength,
             int &headingPrinted, int namesOn, const char *title, int titleLength, int scenario, int includeZeros,
             int print) {
  (void)scenario;
  const int d = wa->settings.PRECIS;
  const bool duals = duals_shown(wa);
  const int W = std::max(0, solution_name_width(wa, duals));
  std::string name = display_name(vdx2nh_, heap, wa, v, W);
  if (!cmpnam_(list, name.c_str(), listLength, int(name.size()))) return;
  double value = 0, reducedCost = 0;
  getxval_(heap, wa, v, value, reducedCost, kTvrTrue);
  if (value == 0 && !includeZeros) return;
  if (!print) return;
  const bool redcosts = has_objective(wa) && dualsCount > 0 && wa->stochastic_mode != 0;
  if (!headingPrinted) {
    headingPrinted = kTvrTrue;
    std::string h = " ";
    if (title && titleLength > 0)
      h += std::string(size_t(std::max(0, W - titleLength)), ' ') + std::string(title, size_t(titleLength));
    else
      h += std::string(size_t(std::max(0, W - 8)), ' ') + "Variable";
    h += std::string(size_t(d + 4), ' ') + "Value";
    if (redcosts) h += std::string(size_t(d + 1), ' ') + "Reduced Cost";
    print_line(wa, trim_right(h));
  }
  value_line(wa, name, W, value, reducedCost, namesOn, redcosts);
}

void outsol_(int32_t *heap, EngineWorkArea *wa, int includeZeros, const char *heading, int headingLength,
             const char *names, int namesLength, int showMessages, int scenario) {
  (void)scenario;
  // A pending solver interrupt neither stops the report nor is lost.
  int saved = wa->interrupt_state;
  wa->interrupt_state = 0;
  Report r{heap, wa, includeZeros != 0, heading, heading ? std::max(0, headingLength) : 0, names,
           names ? std::max(0, namesLength) : 0, showMessages != 0};
  try {
    r.run();
  } catch (...) {
    wa->interrupt_state = saved;
    throw;
  }
  wa->interrupt_state = saved;
}
