// Diagnostic display of one instruction-list row as an expression tree on
// standard output: the row's postfix code is rebuilt into a binary tree,
// printed in in-order, pre-order and post-order and drawn as an ASCII tree
// with "/" and "\" edges. Every array of a drawing belongs to the call, so
// displays from several threads do not meet; walks use explicit stacks, so
// a long row cannot exhaust the call stack.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "clib/base/model.h"
#include "clib/base/vq_internal.h"
#include "clib/io/mpi_format.h"
#include "clib/nlp/instruction_codes.h"
#include "clib/nlp/instruction_list.h"
#include "varko.h"

namespace {

constexpr int kMaxRows = 12000;    // rows of a drawing
constexpr int kInfinity = 1 << 20;
constexpr int kGap = 3;            // blanks between subtrees
constexpr size_t kLabelMax = 31;   // characters of a label

struct ExprTreeNode {
  int value;    // the opcode of an operator, the operand of a leaf
  int opcode;
  int pos;      // position of the opcode in the row's code
  double work;  // operation count of the subtree
  int left = -1, right = -1;
};

struct ExprTree {
  Model *model = nullptr;
  const InstructionList *il = nullptr;
  std::vector<ExprTreeNode> nodes;
  int root = -1;
};

bool is_binary(int op) {
  return op == EP_PLUS || op == EP_MINUS || op == EP_MULTIPLY || op == EP_DIVIDE || op == EP_POWER;
}
bool is_unary(int op) {
  return op == EP_NEGATE || op == EP_ABS || op == EP_SQRT || op == EP_LOG || op == EP_SIN || op == EP_COS ||
         op == EP_EXP || op == EP_SIGN || op == EP_FLOOR || op == EP_SQR;
}

// Value of a number operand; minus infinity for an operand that names
// nothing (a table index must lie in 0 <= k < count).
double numval(const ExprTree &t, int operand) {
  double v;
  if (t.il && get_inst_numval(t.il, operand, &v) == 0) return v;
  return -HUGE_VAL;
}

// Builds the tree of a row: 0, 2025 row out of range, 2067 code the display
// cannot show or that pops an empty stack.
int build(ExprTree &t, Model *m, int row) {
  t.model = m;
  t.il = m->instrList;
  if (!t.il) return 0;
  const EquationList &list = row == -1 ? t.il->objList : t.il->conList;
  if (row < -1 || (row >= 0 && row >= t.il->conList.nRows) || (row == -1 && list.nRows < 1)) return 2025;
  const int r = row == -1 ? 0 : row;
  if (!list.code || !list.rowStart) return 0;
  const int beg = list.rowStart[r];
  const int end = list.rowEnd ? list.rowEnd[r] : beg + (list.rowLen ? list.rowLen[r] : 0);
  if (beg < 0 || end < beg || end > list.codeLen) return 2067;
  std::vector<int> st;
  for (int p = beg; p < end; ++p) {
    const int op = list.code[p];
    if (op == 0) continue;
    if (op == EP_USRCOD) {
      if (p + 1 >= end) return 2067;
      ++p;
      continue;
    }
    ExprTreeNode n{op, op, p, 0.0};
    if (op == EP_PUSH_NUM || op == EP_PUSH_VAR) {
      if (p + 1 >= end) return 2067;
      n.value = list.code[++p];
    } else if (is_binary(op)) {
      if (st.size() < 2) return 2067;
      n.right = st.back();
      st.pop_back();
      n.left = st.back();
      st.pop_back();
    } else if (is_unary(op)) {
      if (st.empty()) return 2067;
      n.right = st.back();
      st.pop_back();
    } else {
      char name[16];
      code2str(op, name);
      std::printf("\n\nxtr.ERROR: unsupported MPI token '%s'\n", name);
      return 2067;
    }
    t.nodes.push_back(n);
    st.push_back(static_cast<int>(t.nodes.size()) - 1);
  }
  // A well-formed row leaves one entry; with several the bottom one is shown.
  t.root = st.empty() ? -1 : st.front();
  return 0;
}

std::string label(const ExprTree &t, int k) {
  const ExprTreeNode &n = t.nodes[k];
  char buf[64];
  switch (n.opcode) {
    case EP_PLUS: return "(+)";
    case EP_MINUS: return "(-)";
    case EP_MULTIPLY: return "(*)";
    case EP_DIVIDE: return "(/)";
    case EP_POWER: return "(^)";
    case EP_NEGATE:
    case EP_ABS:
    case EP_LOG:
    case EP_SIN:
    case EP_COS:
    case EP_EXP:
    case EP_SIGN:
    case EP_FLOOR:
      code2str(n.opcode, buf);
      return buf;
    case EP_PUSH_NUM:
      std::snprintf(buf, sizeof buf, "%g", numval(t, n.value));
      return buf;
    case EP_PUSH_VAR: {
      int len = 0;
      VQgetDimensions(t.model, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &len, nullptr,
                      nullptr);
      std::vector<char> name(static_cast<size_t>(std::max(len, 0)) + 64, 0);
      if (VQgetVariableNamej(t.model, n.value, name.data()) != 0)
        std::snprintf(name.data(), name.size(), "C%07d", n.value);
      std::string s = std::string("(") + name.data() + ")";
      // Long names are cut so that every label fits its field.
      if (s.size() > kLabelMax) s = s.substr(0, kLabelMax - 1) + ")";
      return s;
    }
    default:
      std::snprintf(buf, sizeof buf, "%d", n.value);
      return buf;
  }
}

// The three walks, each with an explicit stack.
void walk(const ExprTree &t, int order) {
  if (t.root < 0) return;
  struct Item {
    int node;
    int stage;
  };
  std::vector<Item> st{{t.root, 0}};
  while (!st.empty()) {
    Item &it = st.back();
    const ExprTreeNode &n = t.nodes[it.node];
    const int stage = it.stage++;
    if (stage == 0) {
      if (order == 1) std::fputs(label(t, it.node).c_str(), stdout);
      if (n.left >= 0) st.push_back({n.left, 0});
    } else if (stage == 1) {
      if (order == 0) std::fputs(label(t, it.node).c_str(), stdout);
      if (n.right >= 0) st.push_back({n.right, 0});
    } else {
      if (order == 2) std::fputs(label(t, it.node).c_str(), stdout);
      st.pop_back();
    }
  }
}

// ---- drawing ---------------------------------------------------------------------

struct AsciiNode {
  int left = -1, right = -1;
  int edge = 0, height = 0, lablen = 0;
  int parentDir = 0;  // -1 a left child, 1 a right child, 0 the root
  std::string label;
};

struct Drawing {
  std::vector<AsciiNode> nodes;
  std::vector<int> lprofile = std::vector<int>(kMaxRows), rprofile = std::vector<int>(kMaxRows);
  int column = 0;

  int build(const ExprTree &t) {
    if (t.root < 0) return -1;
    nodes.reserve(t.nodes.size());
    int root = -1;
    // Tree node, then the drawing parent and the side; parents are linked
    // as their children are made.
    std::vector<std::pair<int, std::pair<int, int>>> q{{t.root, {-1, 0}}};
    while (!q.empty()) {
      auto [k, link] = q.back();
      q.pop_back();
      AsciiNode a;
      a.label = label(t, k);
      a.lablen = static_cast<int>(a.label.size());
      a.parentDir = link.second;
      nodes.push_back(a);
      const int me = static_cast<int>(nodes.size()) - 1;
      if (link.first < 0) root = me;
      else if (link.second < 0) nodes[link.first].left = me;
      else nodes[link.first].right = me;
      if (t.nodes[k].left >= 0) q.push_back({t.nodes[k].left, {me, -1}});
      if (t.nodes[k].right >= 0) q.push_back({t.nodes[k].right, {me, 1}});
    }
    return root;
  }

  // Left (or right) profile of the subtree at k drawn at (x, y): per row the
  // leftmost (rightmost) column that its labels and edges take.
  void profile(int k, int x, int y, bool left) {
    struct P {
      int k, x, y;
    };
    std::vector<int> &prof = left ? lprofile : rprofile;
    std::vector<P> st{{k, x, y}};
    while (!st.empty()) {
      P p = st.back();
      st.pop_back();
      if (p.k < 0 || p.y >= kMaxRows) continue;
      const AsciiNode &n = nodes[p.k];
      const int sideChild = left ? n.left : n.right;
      if (left) {
        const int isLeft = n.parentDir == -1 ? 1 : 0;
        prof[p.y] = std::min(prof[p.y], p.x - (n.lablen - isLeft) / 2);
      } else {
        const int notLeft = n.parentDir != -1 ? 1 : 0;
        prof[p.y] = std::max(prof[p.y], p.x + (n.lablen - notLeft) / 2);
      }
      if (sideChild >= 0)
        for (int i = 1; i <= n.edge && p.y + i < kMaxRows; ++i)
          prof[p.y + i] = left ? std::min(prof[p.y + i], p.x - i) : std::max(prof[p.y + i], p.x + i);
      st.push_back({n.left, p.x - n.edge - 1, p.y + n.edge + 1});
      st.push_back({n.right, p.x + n.edge + 1, p.y + n.edge + 1});
    }
  }
  void lprof(int k, int x, int y) { profile(k, x, y, true); }
  void rprof(int k, int x, int y) { profile(k, x, y, false); }

  // Edge lengths and heights, children first.
  void edges(int root) {
    std::vector<std::pair<int, bool>> st{{root, false}};
    while (!st.empty()) {
      auto [k, done] = st.back();
      st.pop_back();
      AsciiNode &n = nodes[k];
      if (!done) {
        st.push_back({k, true});
        if (n.left >= 0) st.push_back({n.left, false});
        if (n.right >= 0) st.push_back({n.right, false});
        continue;
      }
      if (n.left < 0 && n.right < 0) {
        n.edge = 0;
        n.height = 1;
        continue;
      }
      int hmin = 0;
      if (n.left >= 0) {
        for (int i = 0; i < nodes[n.left].height && i < kMaxRows; ++i) rprofile[i] = -kInfinity;
        rprof(n.left, 0, 0);
        hmin = nodes[n.left].height;
      }
      if (n.right >= 0) {
        for (int i = 0; i < nodes[n.right].height && i < kMaxRows; ++i) lprofile[i] = kInfinity;
        lprof(n.right, 0, 0);
        hmin = std::min(nodes[n.right].height, hmin);
      } else {
        hmin = 0;
      }
      int delta = 4;
      for (int i = 0; i < hmin && i < kMaxRows; ++i) delta = std::max(delta, kGap + 1 + rprofile[i] - lprofile[i]);
      if (((n.left >= 0 && nodes[n.left].height == 1) || (n.right >= 0 && nodes[n.right].height == 1)) && delta > 4)
        --delta;
      n.edge = (delta + 1) / 2 - 1;
      n.height = 1;
      if (n.left >= 0) n.height = std::max(n.height, nodes[n.left].height + n.edge + 1);
      if (n.right >= 0) n.height = std::max(n.height, nodes[n.right].height + n.edge + 1);
    }
  }

  void blanks_to(int target) {
    while (column < target) {
      std::putchar(' ');
      ++column;
    }
  }

  void level(int root, int x0, int lev0) {
    struct P {
      int k, x, lev;
    };
    // Left before right: the stack takes the right child first.
    std::vector<P> st{{root, x0, lev0}};
    while (!st.empty()) {
      P p = st.back();
      st.pop_back();
      if (p.k < 0) continue;
      const AsciiNode &n = nodes[p.k];
      const int isLeft = n.parentDir == -1 ? 1 : 0;
      if (p.lev == 0) {
        blanks_to(p.x - (n.lablen - isLeft) / 2);
        std::fputs(n.label.c_str(), stdout);
        column += n.lablen;
      } else if (n.edge >= p.lev) {
        if (n.left >= 0) {
          blanks_to(p.x - p.lev);
          std::putchar('/');
          ++column;
        }
        if (n.right >= 0) {
          blanks_to(p.x + p.lev);
          std::putchar('\\');
          ++column;
        }
      } else {
        st.push_back({n.right, p.x + n.edge + 1, p.lev - n.edge - 1});
        st.push_back({n.left, p.x - n.edge - 1, p.lev - n.edge - 1});
      }
    }
  }

  void print(const ExprTree &t) {
    const int root = build(t);
    if (root < 0) return;
    nodes[root].parentDir = 0;
    edges(root);
    const int h = nodes[root].height;
    for (int i = 0; i < h && i < kMaxRows; ++i) lprofile[i] = kInfinity;
    lprof(root, 0, 0);
    int xmin = 0;
    for (int i = 0; i < h && i < kMaxRows; ++i) xmin = std::min(xmin, lprofile[i]);
    std::fputs("\n\n", stdout);
    for (int i = 0; i < h && i < kMaxRows; ++i) {
      column = 0;
      level(root, -xmin, i);
      std::putchar('\n');
    }
    if (h >= kMaxRows) std::printf("(This tree is taller than %d, and may be drawn incorrectly.)\n", kMaxRows);
  }
};

int display(Model *m, int row) {
  if (!m) return VQERR_ILLEGAL_NULL_POINTER;
  ExprTree t;
  if (int rc = build(t, m, row)) return rc;
  std::fputs("\nIn-Order Traversal :   ", stdout);
  walk(t, 0);
  std::fputs("\nPre-Order Traversal :  ", stdout);
  walk(t, 1);
  std::fputs("\nPost-Order Traversal : ", stdout);
  walk(t, 2);
  Drawing d;
  d.print(t);
  std::fflush(stdout);
  return 0;
}

}  // namespace

extern "C" VQ_API int VQdisplayExprTree(pVQmodel model, int iRow) {
  return vqi_api_guard([&] { return display(model, iRow); });
}
