// Output statements of DATA sections: "@TEXT( ...) = items;",
// "@POINTER( n) = items;", status items and @TABLE displays. The statement
// compiler hands each token of such a statement to these steps, which check
// it and, at the statement's end, append one record to the work area's
// output-operation queue for the output runner to execute after each solve.
// Each step returns 0 or the compiler's error code.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "modeling/engine/compiler/compiler.h"
#include "modeling/engine/work_area.h"

struct OutputStatement {
  int kind = 0;                    // link kind, 0 while no output statement is open
  std::vector<std::string> args;   // argument texts of the link
  bool argumentSeen = false;
  std::vector<int> refs, types;    // items: object reference and item type
  std::vector<int> parents;        // parent set of each item, 0 none
  int modifier = 0;                // 0 none, else the item-type offset 1..3
  // @TABLE( object, ...)
  bool table = false;
  int tableSet = 0, tableAttr = 0, tableDim = 0, tableArgs = 0;
  std::vector<int> tableWords;     // one word per further argument
  std::vector<bool> horizontal;    // per primitive position
  std::vector<int> prims;          // the object's primitive sets in position order

  void reset() { *this = OutputStatement{}; }
};

int out_open(int32_t *heap, EngineWorkArea *wa, OutputStatement &o, int token, bool inData, int hostKind);
int out_argument(OutputStatement &o, const LexValue &v);
int out_comma(OutputStatement &o, int prevState);
int out_close(OutputStatement &o);
int out_equals(OutputStatement &o);
int out_name(int32_t *heap, EngineWorkArea *wa, OutputStatement &o, const LexValue &v);
int out_modifier_open(OutputStatement &o, int token);
int out_modifier_close(OutputStatement &o);
int out_literal(int32_t *heap, EngineWorkArea *wa, OutputStatement &o, const LexValue &v);
// A status item: consumes ")" and ";" and appends the record.
int out_status(int32_t *heap, EngineWorkArea *wa, OutputStatement &o, int token);
int out_table_open(OutputStatement &o);
int out_table_name(int32_t *heap, EngineWorkArea *wa, OutputStatement &o, const LexValue &v);
int out_table_integer(OutputStatement &o, const LexValue &v);
// The objects of the items share one parent set (items of none aside):
// 0, else code 6.
int out_check_parents(const OutputStatement &o);
// ";" (or ");" after @TABLE): appends the record.
int out_end(int32_t *heap, EngineWorkArea *wa, OutputStatement &o);
