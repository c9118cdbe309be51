// Output statements of DATA sections: the checks of each token and the
// record appended to the output-operation queue at the statement's end (the
// record layout is the output runner's, modeling/solve/links/output_links.h).
#include <algorithm>
#include <cmath>
#include <cstring>

#include "modeling/engine/compiler/output_statements.h"
#include "modeling/engine/engine.h"
#include "modeling/engine/model_storage.h"
#include "modeling/engine/neighbours.h"
#include "modeling/solve/links/output_links.h"

namespace {

enum : int {
  T_WKX = 272, T_OLE = 273, T_ODBC = 274, T_TEXT = 275, T_POINTER = 305,
  T_DUAL = 82, T_RANGEU = 84, T_RANGED = 85,
  T_STATUS = 83, T_ITERS = 90, T_TIME = 210, T_VERSION = 211, T_OBJBND = 212,
};

int attr_set_of(int32_t *heap, EngineWorkArea *wa, int a) {
  EngineHeapLock lock;
  return TvrStore{heap, wa}.get(wa->attr_set_block, a);
}

// The link's tail: @TEXT the file name (a word 0 without one) and the mode
// word; @POINTER its index text.
int append_tail(const OutputStatement &o, std::vector<int32_t> &words) {
  if (o.kind == kOutLinkPointer) {
    if (o.args.size() != 1) return 134;
    outq_put_text(words, o.args[0].data(), int(o.args[0].size()));
    return 0;
  }
  if (o.args.size() > 2) return 21;
  if (o.args.empty()) words.push_back(0);
  else outq_put_text(words, o.args[0].data(), int(o.args[0].size()));
  if (o.args.size() == 2) {
    if (o.args[1].size() != 1) return 21;
    outq_put_text(words, o.args[1].data(), 1);
  } else {
    words.push_back(kOutModeCreate);
  }
  return 0;
}

}  // namespace

int out_open(int32_t *, EngineWorkArea *, OutputStatement &o, int token, bool inData, int hostKind) {
  o.reset();
  if (!inData) return 1;
  if (token == T_WKX) return 182;
  // Workbook and database output records are not compiled by this engine,
  // whose platform code (10) refuses both links anyway.
  if (token == T_OLE) return 138;
  if (token == T_ODBC) return 140;
  if (token == T_POINTER) {
    if (hostKind < 7 || hostKind > 14) return 141;
    o.kind = kOutLinkPointer;
    return 0;
  }
  if (token == T_TEXT) {
    o.kind = kOutLinkText;
    return 0;
  }
  return 1;
}

int out_argument(OutputStatement &o, const LexValue &v) {
  o.args.emplace_back(v.text, size_t(std::clamp(v.textLength, 0, 800)));
  o.argumentSeen = true;
  return 0;
}

int out_comma(OutputStatement &o, int prevState) {
  // A "," directly after the opener would name the open workbook, which
  // only @OLE may do.
  if (prevState == 63 || !o.argumentSeen) return 1;
  return 0;
}

int out_close(OutputStatement &o) {
  if (o.kind == kOutLinkPointer && o.args.size() != 1) return 134;
  return 0;
}

int out_equals(OutputStatement &o) {
  o.modifier = 0;
  return 0;
}

int out_name(int32_t *heap, EngineWorkArea *wa, OutputStatement &o, const LexValue &v) {
  int kind = 0, number = 0;
  fndnmm_(heap, wa, v.name, kind, number);
  int type = 0, parent = 0;
  switch (kind) {
    case 1:
      if (o.modifier) return 158;
      type = kItemSet;
      parent = number;
      break;
    case 4:
      type = kItemAttrValue + o.modifier;
      parent = attr_set_of(heap, wa, number);
      break;
    case 2:
      type = kItemRowSlack + o.modifier;
      break;
    case 5:
      type = kItemScalarValue + o.modifier;
      break;
    case 6:
      return 237;
    default:
      // Unknown names and index names of an enclosing loop.
      tvr_set_message_text(wa->MessageText1, v.name, v.nameLength);
      return 25;
  }
  o.refs.push_back(number);
  o.types.push_back(type);
  o.parents.push_back(parent);
  return 0;
}

int out_modifier_open(OutputStatement &o, int token) {
  if (o.modifier) return 1;
  o.modifier = token == T_DUAL ? 1 : token == T_RANGEU ? 2 : 3;
  return 0;
}

int out_modifier_close(OutputStatement &o) {
  if (!o.modifier) return 2;
  o.modifier = 0;
  return 0;
}

int out_literal(int32_t *heap, EngineWorkArea *wa, OutputStatement &o, const LexValue &v) {
  if (o.kind != kOutLinkText) return 93;
  if (o.modifier) return 158;
  int position = 0;
  if (storelt_(heap, wa, v.text, std::clamp(v.textLength, 0, 800), position) != 0) return 41;
  o.refs.push_back(position);
  o.types.push_back(kItemText);
  o.parents.push_back(0);
  return 0;
}

int out_status(int32_t *heap, EngineWorkArea *wa, OutputStatement &o, int token) {
  int code = token == T_STATUS ? kItemStatus
             : token == T_ITERS ? kItemIterations
             : token == T_TIME  ? kItemRunTime
             : token == T_OBJBND ? kItemBound
                                 : kItemVersion;
  if (!o.refs.empty() || o.modifier) return 1;
  if (cmp_peek_char(heap, wa) != ')') return 1;
  cmp_next_char(wa);
  if (cmp_peek_char(heap, wa) != ';') return 1;
  cmp_next_char(wa);
  std::vector<int32_t> words = {o.kind, code};
  int e = append_tail(o, words);
  if (e) return e;
  if (outq_append_record(heap, wa, words) != 0) return 41;
  o.reset();
  return 0;
}

int out_table_open(OutputStatement &o) {
  if (o.kind != kOutLinkText || !o.refs.empty() || o.modifier) return 230;
  o.table = true;
  return 0;
}

int out_table_name(int32_t *heap, EngineWorkArea *wa, OutputStatement &o, const LexValue &v) {
  int kind = 0, number = 0;
  fndnmm_(heap, wa, v.name, kind, number);
  ++o.tableArgs;
  if (o.tableArgs == 1) {
    if (kind == 4) {
      o.tableSet = attr_set_of(heap, wa, number);
      EngineHeapLock lock;
      o.tableAttr = number - TvrStore{heap, wa}.sf(&SetTable::attr_start, o.tableSet) + 1;
    } else if (kind == 1) {
      o.tableSet = number;
      o.tableAttr = 0;
    } else {
      return 1;
    }
    o.tableDim = std::max(1, getsetdim_(heap, wa, o.tableSet));
    if (isprim_(heap, wa, o.tableSet)) {
      o.prims = {o.tableSet};
    } else {
      EngineHeapLock lock;
      TvrStore st{heap, wa};
      int ps = st.sf(&SetTable::prim_start, o.tableSet);
      for (int i = 0; i < o.tableDim; ++i) o.prims.push_back(st.get(wa->sets.prim_list, ps + i));
    }
    o.horizontal.assign(o.prims.size(), false);
    return 0;
  }
  if (o.tableArgs >= o.tableDim + 2) return 1;
  if (kind != 1 || !isprim_(heap, wa, number)) return 230;
  auto it = std::find(o.prims.begin(), o.prims.end(), number);
  if (it == o.prims.end()) return 230;
  size_t pos = size_t(it - o.prims.begin());
  if (o.horizontal[pos]) return 230;
  o.horizontal[pos] = true;
  o.tableWords.push_back(int(pos) + 1);
  return 0;
}

int out_table_integer(OutputStatement &o, const LexValue &v) {
  ++o.tableArgs;
  double x = v.number;
  if (o.tableArgs < 2 || x != std::floor(x) || x < 0 || x > o.tableDim || o.tableArgs > o.tableDim + 2) return 230;
  int k = int(x);
  if (o.tableArgs > 2 && k < 1) return 230;
  o.tableWords.push_back(k);
  return 0;
}

int out_check_parents(const OutputStatement &o) {
  int common = 0;
  for (int p : o.parents) {
    if (p == 0) continue;
    if (common == 0) common = p;
    else if (p != common) return 6;
  }
  return 0;
}

int out_end(int32_t *heap, EngineWorkArea *wa, OutputStatement &o) {
  if (o.kind == 0) return 1;
  if (o.modifier) return 2;
  std::vector<int32_t> words;
  if (o.table) {
    int c = o.tableArgs, d = o.tableDim;
    int form = c == 1 ? 1 : c == 2 ? 2 : c == d + 1 ? 3 : c == d + 2 ? 4 : 0;
    if (form == 0) return 230;
    // Forms 3 and 4 name every dimension in the order shown.
    if (form == 3 || form == 4)
      for (int i = 0; i < d; ++i)
        if (o.tableWords[size_t(i)] < 1 || o.tableWords[size_t(i)] > d) return 230;
    words = {kOutLinkText, 0, kOutFormTable, o.tableSet, o.tableAttr, form};
    words.insert(words.end(), o.tableWords.begin(), o.tableWords.end());
  } else {
    if (o.refs.empty()) return 1;
    if (out_check_parents(o) != 0) return 6;
    int n = int(o.refs.size());
    words = {o.kind, n};
    words.insert(words.end(), o.refs.begin(), o.refs.end());
    words.insert(words.end(), o.types.begin(), o.types.end());
  }
  int e = append_tail(o, words);
  if (e) return e;
  if (outq_append_record(heap, wa, words) != 0) return 41;
  o.reset();
  return 0;
}
