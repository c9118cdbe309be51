// Implicit member lists of primitive sets: a range first..last of numbers,
// letters, weekdays, months, month-year names or numbered names generates the
// members between them. Counts are kept in 64 bits and the member limit is
// checked before anything is allocated.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "modeling/engine/compiler/compiler.h"
#include "modeling/engine/model_storage.h"
#include "modeling/engine/neighbours.h"

namespace {

const char *const kMonths[12] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN", "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
const char *const kDays[7] = {"SUN", "MON", "TUE", "WED", "THU", "FRI", "SAT"};
constexpr int64_t kMemberLimit = 33554431;

int ismonth(const std::string &t) {
  for (int i = 0; i < 12; ++i)
    if (t.compare(0, 3, kMonths[i]) == 0 && t.size() >= 3) return i;
  return -1;
}
int isday(const std::string &t) {
  for (int i = 0; i < 7; ++i)
    if (t == kDays[i]) return i;
  return -1;
}
bool isdigit_(char c) { return c >= '0' && c <= '9'; }

// Splits a text into its stem and trailing number; false when the number
// does not fit the integer range.
bool split_number(const std::string &t, std::string &stem, int64_t &value) {
  size_t k = t.size();
  while (k > 0 && isdigit_(t[k - 1])) --k;
  stem = t.substr(0, k);
  std::string digits = t.substr(k);
  if (digits.empty() || digits.size() > 10) return false;
  value = std::stoll(digits);
  return value <= kTvrMaxInt;
}

// The member names of the range, or false when it is not a valid range (or
// when it would pass the member limit: tooMany is set then).
bool make_range(std::string a, std::string b, std::vector<std::string> &out, int64_t room, bool &tooMany) {
  tooMany = false;
  for (char &c : a) c = (c >= 'a' && c <= 'z') ? char(c - 32) : c;
  for (char &c : b) c = (c >= 'a' && c <= 'z') ? char(c - 32) : c;
  auto limit = [&](int64_t n) {
    if (n >= room) {
      tooMany = true;
      return false;
    }
    return true;
  };
  if (a.size() == 3 && b.size() == 3 && isday(a) >= 0 && isday(b) >= 0) {
    int f = isday(a), l = isday(b);
    int n = (l - f + 7) % 7 + 1;
    for (int i = 0; i < n; ++i) out.push_back(kDays[(f + i) % 7]);
    return true;
  }
  if (a.size() == 3 && b.size() == 3 && ismonth(a) >= 0 && ismonth(b) >= 0) {
    int f = ismonth(a), l = ismonth(b);
    int n = (l - f + 12) % 12 + 1;
    for (int i = 0; i < n; ++i) out.push_back(kMonths[(f + i) % 12]);
    return true;
  }
  if (a.size() == 1 && b.size() == 1 && a[0] >= 'A' && a[0] <= 'Z' && b[0] >= 'A' && b[0] <= 'Z' && b[0] >= a[0]) {
    for (char c = a[0]; c <= b[0]; ++c) out.push_back(std::string(1, c));
    return true;
  }
  auto monthyear = [](const std::string &t, int &m, int &y) {
    if (t.size() != 7 || ismonth(t) < 0) return false;
    for (int i = 3; i < 7; ++i)
      if (!isdigit_(t[i])) return false;
    m = ismonth(t);
    y = std::stoi(t.substr(3));
    return true;
  };
  int m1, y1, m2, y2;
  if (monthyear(a, m1, y1) && monthyear(b, m2, y2) && (y2 * 12 + m2 >= y1 * 12 + m1)) {
    int64_t n = int64_t(12) * (y2 - y1) + (m2 - m1) + 1;
    if (!limit(n)) return false;
    for (int64_t i = 0; i < n; ++i) {
      int m = int((m1 + i) % 12), y = int(y1 + (m1 + i) / 12);
      char buf[16];
      std::snprintf(buf, sizeof buf, "%s%04d", kMonths[m], y);
      out.push_back(buf);
    }
    return true;
  }
  if (!a.empty() && !b.empty() && isdigit_(a.back()) && isdigit_(b.back())) {
    std::string s1, s2;
    int64_t v1 = 0, v2 = 0;
    if (!split_number(a, s1, v1) || !split_number(b, s2, v2) || s1 != s2) return false;
    int64_t n = (v1 <= v2 ? v2 - v1 : v1 - v2) + 1;
    if (!limit(n)) return false;
    out.reserve(size_t(n));
    for (int64_t i = 0; i < n; ++i) out.push_back(s1 + std::to_string(v1 <= v2 ? v1 + i : v1 - i));
    return true;
  }
  if (a == b) {
    out.push_back(a);
    return true;
  }
  return false;
}

}  // namespace

int iterateset_(int32_t *heap, EngineWorkArea *wa, int s, const char *last, int lastLength) {
  TvrStore st{heap, wa};
  int first = st.sf(&SetTable::first_member, s);
  if (first <= 0) return 1;
  char fn[kTvrNameLength + 1];
  int fl = 0;
  {
    EngineHeapLock lock;
    getnam2_(st.chars(wa->member_names.names), first, kTvrNameLength, fn, fl);
  }
  std::string a(fn, size_t(fl)), b(last, size_t(lastLength));
  while (!b.empty() && b.back() == ' ') b.pop_back();
  // A range may end at a scalar given by data.
  char padded[kTvrNameLength + 1];
  std::memset(padded, ' ', kTvrNameLength);
  std::memcpy(padded, b.data(), std::min<size_t>(b.size(), kTvrNameLength));
  padded[kTvrNameLength] = 0;
  int kind = 0, number = 0;
  fndnmm_(heap, wa, padded, kind, number);
  if (kind == 5 && number >= 1 && wa->var_kind_block > 0 && st.get(wa->var_kind_block, number) == 6) {
    char buf[40];
    double v = st.dget(wa->var_value_block, number);
    std::snprintf(buf, sizeof buf, "%.16g", v < 0 ? -v : v);
    b = buf;
  }
  bool allDigits = !a.empty();
  for (char c : a) allDigits = allDigits && isdigit_(c);
  if (allDigits && a != "1") return 1;
  std::vector<std::string> names;
  bool tooMany = false;
  int64_t room = kMemberLimit - wa->member_names.count;
  if (!make_range(a, b, names, room, tooMany)) return tooMany ? 3 : 1;
  if (int64_t(wa->member_names.count) + int64_t(names.size()) >= kMemberLimit) return 3;
  for (size_t i = 1; i < names.size(); ++i)
    if (add_name_hash_(heap, wa, wa->member_names, names[i].data(), int(names[i].size())) != 0) return 2;
  EngineHeapLock lock;
  st.sput(&SetTable::member_count, s, int(names.size()));
  st.sput(&SetTable::member_order, s, -2);
  return 0;
}

int gendefprimset_(int32_t *heap, EngineWorkArea *wa, int s, int m) {
  TvrStore st{heap, wa};
  if (int64_t(wa->member_names.count) + m >= kMemberLimit) return 1;
  int first = wa->member_names.count + 1;
  for (int i = 1; i <= m; ++i) {
    std::string n = std::to_string(i);
    if (add_name_hash_(heap, wa, wa->member_names, n.data(), int(n.size())) != 0) return 1;
  }
  {
    EngineHeapLock lock;
    st.sput(&SetTable::first_member, s, m > 0 ? first : 0);
    st.sput(&SetTable::member_count, s, m);
    st.sput(&SetTable::allocated, s, 0);
    st.sput(&SetTable::attr_base, s, 0);
  }
  return allocset_(heap, wa, s) != 0 ? 1 : 0;
}
