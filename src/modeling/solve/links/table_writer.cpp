// The table writer: prints an attribute, or the membership of a set, as a
// two-dimensional text table. Some of the set's dimensions run down the
// rows, the others across the columns; columns that do not fit on the line
// continue in further blocks below. @TABLE in CALC sections and the @TABLE
// output operation of DATA sections both print through it.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "modeling/engine/engine.h"
#include "modeling/engine/neighbours.h"
#include "modeling/engine/model_storage.h"
#include "modeling/solve/links/output_links.h"
#include "modeling/solve/reports/reports.h"
#include "modeling/solve/solve_driver.h"

using namespace outlinks;

namespace {

constexpr int kTableDimLimit = 48;

// The attribute's value at member k, formatted and without leading blanks.
std::string value_text(int32_t *heap, EngineWorkArea *wa, int s, int attr, int k) {
  int first = 0;
  {
    EngineHeapLock lock;
    first = SolveHeap{heap, wa}.iget(wa->sets.attr_start, s);
  }
  int v = attr_variable(heap, wa, first + attr - 1, k);
  double value = var_double(heap, wa, wa->var_value_block, v);
  char field[33];
  std::memset(field, ' ', sizeof field);
  if (!stdformatdble_(wa, value, field, 32, 0)) {
    char buf[64];
    tvr_general_form(value, std::max(1, wa->settings.PRECIS), buf, sizeof buf);
    return buf;
  }
  std::string t(field, 32);
  size_t a = t.find_first_not_of(' ');
  if (a == std::string::npos) return {};
  t = t.substr(a);
  while (!t.empty() && t.back() == ' ') t.pop_back();
  return t;
}

// Member index of the tuple (1-based positions per dimension of s), 0 when
// the tuple is not a member.
int member_of(int32_t *heap, EngineWorkArea *wa, int s, const std::vector<int> &tuple) {
  if (isprim_(heap, wa, s)) return tuple[0];
  int order = 0;
  {
    EngineHeapLock lock;
    order = SolveHeap{heap, wa}.iget(wa->sets.member_order, s);
  }
  if (order < 0) {
    int64_t k = 0;
    for (size_t i = 0; i < tuple.size(); ++i) k = k * set_size(heap, wa, set_primitive(heap, wa, s, int(i))) + tuple[i] - 1;
    return int(k + 1);
  }
  int result = 0;
  return set_hash_lookup_member_(heap, wa, s, tuple.data(), result) ? result : 0;
}

bool dense_set(int32_t *heap, EngineWorkArea *wa, int s) {
  if (isprim_(heap, wa, s)) return true;
  EngineHeapLock lock;
  return SolveHeap{heap, wa}.iget(wa->sets.member_order, s) < 0;
}

}  // namespace

int getmaxprimsetnamelength_(int32_t *heap, EngineWorkArea *wa, int s) {
  int w = 0, n = set_size(heap, wa, s);
  for (int m = 1; m <= n; ++m) w = std::max(w, int(member_name(heap, wa, s, m).size()));
  return w;
}

int getattrmaxtextlen_(int32_t *heap, EngineWorkArea *wa, int s, int attr) {
  int w = 0, n = set_size(heap, wa, s);
  for (int m = 1; m <= n; ++m) w = std::max(w, int(value_text(heap, wa, s, attr, m).size()));
  return w;
}

bool incrementtuple_(int *tuple, const int *sizes, int n) {
  for (int i = n - 1; i >= 0; --i) {
    if (tuple[i] < sizes[i]) {
      ++tuple[i];
      return true;
    }
    tuple[i] = 1;
  }
  return false;
}

bool incrementtupleby_(int *tuple, const int *sizes, int n, int64_t step) {
  int64_t carry = step;
  for (int i = n - 1; i >= 0 && carry > 0; --i) {
    int64_t size = std::max(sizes[i], 1);
    int64_t v = tuple[i] - 1 + carry;
    tuple[i] = int(v % size) + 1;
    carry = v / size;
  }
  return carry == 0;
}

int parsesetname_(int32_t *heap, EngineWorkArea *wa, const char *text, char *name, int &length) {
  length = 0;
  while (length < kTvrNameLength && text[length]) {
    char c = char(std::toupper(static_cast<unsigned char>(text[length])));
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') break;
    name[length++] = c;
  }
  name[length] = '\0';
  int kind = 0, number = 0;
  if (length > 0) fndnmm_(heap, wa, name, kind, number);
  return kind == 1 ? number : 0;
}

void writetable_(int32_t *heap, EngineWorkArea *wa, int s, int attr, const int *order, int c, std::FILE *unit,
                 int &lines, int &status) {
  lines = 0;
  status = 0;
  int d = set_dimension(heap, wa, s);
  if (d > kTableDimLimit) {
    wa->MessageInt0 = kTableDimLimit;
    status = 1;
    return;
  }
  c = std::clamp(c, 0, d);
  std::vector<int> dim(static_cast<size_t>(d)), pset(static_cast<size_t>(d)), size(static_cast<size_t>(d));
  for (int p = 0; p < d; ++p) {
    dim[size_t(p)] = std::clamp(order ? order[p] : p + 1, 1, d);
    pset[size_t(p)] = set_primitive(heap, wa, s, dim[size_t(p)] - 1);
    size[size_t(p)] = set_size(heap, wa, pset[size_t(p)]);
  }
  const int r = d - c;
  int w = 0, F = 0;
  for (int p = 0; p < d; ++p) {
    int len = getmaxprimsetnamelength_(heap, wa, pset[size_t(p)]);
    if (p >= r) w = std::max(w, len);
    else F = std::max(F, len);
  }
  if (attr > 0) w = std::max(w, getattrmaxtextlen_(heap, wa, s, attr));
  const int H = r >= 1 ? r * F + 2 * (r - 1) : 0;
  const int J = (wa->settings.LINLEN - H - 3) / (w + 2);
  if (J < 1) {
    status = 2;
    return;
  }
  int64_t M = 1, N = 1;
  for (int p = 0; p < d; ++p) (p >= r ? M : N) *= size[size_t(p)];
  if (M == 0 || N == 0) return;
  const bool dense = dense_set(heap, wa, s);
  auto print = [&](const std::string &line) {
    int width = std::max<int>(wa->settings.LINLEN, int(line.size())) + 1;
    tvr_print_width(wa, unit, line.data(), int(line.size()), 1, width);
    ++lines;
  };
  std::vector<int> colStart(static_cast<size_t>(c), 1);
  const int *colSizes = size.data() + r;
  for (int64_t done = 0; done < M;) {
    int64_t block = std::min<int64_t>(J, M - done);
    if (done > 0) print("");
    // Heading lines, one per column position.
    for (int q = 0; q < c; ++q) {
      std::string line(size_t(H + 3), ' ');
      std::vector<int> t = colStart;
      for (int64_t j = 0; j < block; ++j) {
        std::string name = member_name(heap, wa, pset[size_t(r + q)], t[size_t(q)]);
        line += std::string(size_t(std::max(0, w + 2 - int(name.size()))), ' ') + name;
        incrementtuple_(t.data(), colSizes, c);
      }
      print(line);
    }
    std::vector<int> rowTuple(static_cast<size_t>(r), 1);
    for (int64_t i = 0; i < N; ++i) {
      std::string line = "   ";
      for (int p = 0; p < r; ++p) {
        if (p > 0) line += "  ";
        std::string name = member_name(heap, wa, pset[size_t(p)], rowTuple[size_t(p)]);
        line += name + std::string(size_t(std::max(0, F - int(name.size()))), ' ');
      }
      std::vector<int> t = colStart;
      for (int64_t j = 0; j < block; ++j) {
        // The tuple in the set's own dimension order.
        std::vector<int> tuple(static_cast<size_t>(d));
        for (int p = 0; p < r; ++p) tuple[size_t(dim[size_t(p)] - 1)] = rowTuple[size_t(p)];
        for (int q = 0; q < c; ++q) tuple[size_t(dim[size_t(r + q)] - 1)] = t[size_t(q)];
        int k = member_of(heap, wa, s, tuple);
        std::string cell;
        if (attr > 0) {
          if (k > 0) cell = value_text(heap, wa, s, attr, k);
        } else if (k > 0 || dense) {
          cell = "X";
        }
        line += std::string(size_t(std::max(0, w + 2 - int(cell.size()))), ' ') + cell;
        incrementtuple_(t.data(), colSizes, c);
      }
      print(line);
      incrementtuple_(rowTuple.data(), size.data(), r);
    }
    done += block;
    incrementtupleby_(colStart.data(), colSizes, c, block);
  }
}
