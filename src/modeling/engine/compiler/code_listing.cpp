// Listing of compiled code for diagnosis: one line per instruction with its
// position, mnemonic and operands decoded by the operand layouts, and the
// listing of a whole compiled model; the display of the set directory.
#include <cstdio>
#include <cstring>
#include <string>

#include "modeling/engine/block_memory.h"
#include "modeling/engine/compiler/compiler.h"
#include "modeling/engine/engine.h"
#include "modeling/engine/model_storage.h"
#include "modeling/engine/neighbours.h"

namespace {

std::string name_of(int32_t *heap, EngineWorkArea *wa, const NameHashTable &t, int k) {
  if (k < 1 || k > t.count || t.names <= 0) return "";
  char text[kTvrNameLength + 1];
  int len = 0;
  EngineHeapLock lock;
  getnam2_(reinterpret_cast<const char *>(tvr_block(heap, wa, t.names)), k, kTvrNameLength, text, len);
  return std::string(text, size_t(len));
}

void out(EngineWorkArea *wa, const std::string &s) { lprint_(wa, wa->output_stream, s.data(), int(s.size())); }

}  // namespace

void intran_(int32_t *heap, EngineWorkArea *wa, int block, int first, int last) {
  if (block <= 0) return;
  const int32_t *c = tvr_block(heap, wa, block);
  int p = first;
  static const char kRow[] = "MNGTEQLTMXVTST";
  while (p <= last) {
    int op = c[p - 1];
    int words = cmp_instruction_words(c, p);
    const char *m = cmp_mnemonic(op);
    if (words == 0 || op == 243) {
      errmsh_(heap, wa, 9999);
      break;
    }
    char head[64];
    std::snprintf(head, sizeof head, "%10d)   %-12s", p, m);
    std::string line = head;
    char buf[128];
    switch (op) {
      case 0:
        if (c[p] >= -2 && c[p] <= 4)
          line += std::string(9, ' ') + std::string(kRow + 2 * (c[p] + 2), 2);
        else {
          std::snprintf(buf, sizeof buf, "   *****> %6d", c[p]);
          line += buf;
        }
        break;
      case 1:
        std::snprintf(buf, sizeof buf, "%20.8E", int2dp_(c + p));
        line += buf;
        break;
      case 2:
      case 167:
        // An operand outside its table ends the listing, not only one below 1.
        if (c[p] < 1 || c[p] > (op == 2 ? wa->scalar_names.count : wa->submodel_names.count)) {
          out(wa, "*** HALTING TRANSLATION DUE TO ERROR ***");
          printb_();
          return;
        }
        line += "   " + name_of(heap, wa, op == 2 ? wa->scalar_names : wa->submodel_names, c[p]);
        break;
      case 3: {
        int k = c[p], s = c[p + 1];
        if (s < 1 || s > wa->set_count) {
          out(wa, " ********* I LIST BAD **********");
          return;
        }
        int a = TvrStore{heap, wa}.sf(&SetTable::attr_start, s) + k - 1;
        line += "   " + name_of(heap, wa, wa->attr_names, a);
        break;
      }
      case 6: case 79: case 161: case 255: case 334:
        line += "   " + name_of(heap, wa, wa->set_names, c[p]);
        break;
      case 13:
        std::snprintf(buf, sizeof buf, "   %10d", c[p]);
        line += buf;
        break;
      case 15: case 95:
        if (c[p] < 1 || c[p] > wa->set_count)
          line += "   <UNKNOWN=0>";
        else
          line += "   " + name_of(heap, wa, wa->set_names, c[p]).substr(0, 32);
        break;
      case 16: case 160: case -7:
        line += "   " + name_of(heap, wa, wa->row_names, c[p]);
        break;
      case 166:
        std::snprintf(buf, sizeof buf, "%10d", c[p]);
        line += buf;
        break;
      case -15:
        std::snprintf(buf, sizeof buf, "%6d", c[p]);
        line += buf;
        break;
      case 155: case 317: case 156:
        out(wa, line);
        line = std::string(20, ' ') +
               name_of(heap, wa, op == 156 ? wa->set_names : wa->attr_names, c[p]);
        break;
      default:
        if (words == 2) {
          std::snprintf(buf, sizeof buf, "%8d", c[p]);
          line += buf;
        }
        break;
    }
    out(wa, line);
    p += words;
  }
  printb_();
}

void shoins_(int32_t *heap, EngineWorkArea *wa) {
  for (int i = 1; i <= wa->code_ptr_count; ++i) {
    const int32_t *ptr = tvr_block(heap, wa, wa->code_ptr_block);
    int a = ptr[i - 1] < 0 ? -ptr[i - 1] : ptr[i - 1];
    int b = ptr[i] < 0 ? -ptr[i] : ptr[i];
    char line[64];
    blankl_(wa, wa->output_stream, 1);
    std::snprintf(line, sizeof line, "    EXPRESSION:%7d", i);
    out(wa, line);
    out(wa, "    ------------------");
    intran_(heap, wa, wa->code_block, a, b - 1);
  }
  if (wa->sets.cond_code > 0 && wa->set_count > 0) {
    TvrStore st{heap, wa};
    if (st.sf(&SetTable::cond_start, wa->set_count + 1) > 1)
      for (int s = 1; s <= wa->set_count; ++s) {
        int q1 = st.sf(&SetTable::cond_start, s), q2 = st.sf(&SetTable::cond_start, s + 1);
        if (q1 >= q2) continue;
        char line[64];
        blankl_(wa, wa->output_stream, 1);
        std::snprintf(line, sizeof line, "    SET CONDITION ON SET:%7d", s);
        out(wa, line);
        out(wa, "    ------------------");
        intran_(heap, wa, wa->sets.cond_code, q1, q2 - 1);
      }
  }
}

void shoset_(int32_t *heap, EngineWorkArea *wa) {
  if (wa->set_count <= 0) return;
  TvrStore st{heap, wa};
  char line[160];
  blankl_(wa, wa->output_stream, 1);
  std::snprintf(line, sizeof line, "    SETS=%6d ATTRIBUTES=%6d VARS =%8d", wa->set_count, wa->attribute_count,
                wa->scalar_elements + wa->set_elements);
  out(wa, line);
  blankl_(wa, wa->output_stream, 1);
  std::snprintf(line, sizeof line, "    SET COLLISIONS=%10d LOOKUPS=%12d SET REHASHES=%6d", wa->set_collisions,
                wa->set_lookups, wa->set_rehashes);
  out(wa, line);
  blankl_(wa, wa->output_stream, 1);
  out(wa, "    INDEX  SET NAME  INDEX STUB  ATTR STUB   ENTRIES  INDX ENT  ATTR ENT");
  out(wa, "                     PTR TO      PTR TO      NO. OF   START OF  START OF");
  out(wa, "           (KSNAME)  (LXSTUB)    (LASTUB)    (IHSMNMEMS) (INXNTR)  (INANTR)  (ITSDNS)");
  out(wa, "    " + std::string(78, '-'));
  for (int s = 1; s <= wa->set_count; ++s) {
    std::string nm = name_of(heap, wa, wa->set_names, s).substr(0, 8);
    nm.resize(8, ' ');
    std::snprintf(line, sizeof line, "%8d)   %s%8d%12d%10d%10d%10d%10d", s, nm.c_str(),
                  st.sf(&SetTable::prim_start, s), st.sf(&SetTable::attr_start, s), st.sf(&SetTable::member_count, s),
                  st.sf(&SetTable::first_member, s), st.sf(&SetTable::attr_base, s), st.sf(&SetTable::member_order, s));
    out(wa, line);
  }
  std::snprintf(line, sizeof line, "%8d)   ---%13d%12d", wa->set_count + 1, st.sf(&SetTable::prim_start, wa->set_count + 1),
                st.sf(&SetTable::attr_start, wa->set_count + 1));
  out(wa, line);
  blankl_(wa, wa->output_stream, 1);
  out(wa, "    SET        PRIM SET ELEMENTS");
  out(wa, "    (KSNAME)   (KPNAME)");
  out(wa, "    " + std::string(28, '-'));
  for (int s = 1; s <= wa->set_count; ++s) {
    if (!isprim_(heap, wa, s) || st.sf(&SetTable::member_count, s) <= 0) continue;
    out(wa, "    " + name_of(heap, wa, wa->set_names, s));
    int first = st.sf(&SetTable::first_member, s), n = st.sf(&SetTable::member_count, s);
    for (int k = first; k < first + n; ++k) out(wa, std::string(15, ' ') + name_of(heap, wa, wa->member_names, k));
  }
  blankl_(wa, wa->output_stream, 1);
  out(wa, "    DERIVED SET ELEMENTS (IHSMLIST)");
  out(wa, "    -------------------------------");
  for (int s = 1; s <= wa->set_count; ++s) {
    if (isprim_(heap, wa, s)) continue;
    out(wa, "    " + name_of(heap, wa, wa->set_names, s));
    int n = st.sf(&SetTable::member_count, s), k = 0;
    for (int m = 1; m <= n; ++m) {
      int tuple[kTvrMaxDim];
      int d = getderivedsetelement_(heap, wa, s, m, tuple);
      for (int j = 0; j < d; ++j) {
        std::snprintf(line, sizeof line, "%8d)%8d", ++k, tuple[j]);
        out(wa, line);
      }
    }
  }
  blankl_(wa, wa->output_stream, 1);
  out(wa, "    INDEX STUB LIST:");
  out(wa, "    INDEX     ID OF SET");
  out(wa, "              (NDXSTB)");
  out(wa, "    " + std::string(19, '-'));
  for (int i = 1; i < st.sf(&SetTable::prim_start, wa->set_count + 1); ++i) {
    std::snprintf(line, sizeof line, "%8d)%14d", i, st.get(wa->sets.prim_list, i));
    out(wa, line);
  }
  blankl_(wa, wa->output_stream, 1);
  out(wa, "    ATTRIBUTE STUB LIST:");
  out(wa, "    INDEX   NAME     ID OF OWNER");
  out(wa, "            (KANAME)    (IDOWNR)");
  out(wa, "    " + std::string(28, '-'));
  for (int a = 1; a <= wa->attribute_count; ++a) {
    std::string nm = name_of(heap, wa, wa->attr_names, a).substr(0, 8);
    nm.resize(8, ' ');
    std::snprintf(line, sizeof line, "%8d)   %s%12d", a, nm.c_str(), st.get(wa->attr_set_block, a));
    out(wa, line);
  }
}

void shoprocs_(int32_t *heap, EngineWorkArea *wa) {
  const int n = wa->procedure_names.count;
  if (n <= 0) return;
  const CompileState &cs = wa->compile;
  TvrStore st{heap, wa};
  char line[160];
  blankl_(wa, wa->output_stream, 1);
  std::snprintf(line, sizeof line, "    PROC COUNT=%6d MAX PROCS =%8d", n, cs.procedureCapacity);
  out(wa, line);
  blankl_(wa, wa->output_stream, 1);
  out(wa, "   PROC ID   NAME/ARGS         ARGS   INS PTR");
  for (int p = 1; p <= n; ++p) {
    const int args = cs.procedureArgBlock > 0 ? st.get(cs.procedureArgBlock, p) : 0;
    const int start = cs.procedureEntryBlock > 0 ? st.get(cs.procedureEntryBlock, p) : 0;
    std::string nm = name_of(heap, wa, wa->procedure_names, p).substr(0, 16);
    std::snprintf(line, sizeof line, "%11d   %-16s%6d%10d", p, nm.c_str(), args, start);
    out(wa, line);
    const int first = cs.procedureFirstArgBlock > 0 ? st.get(cs.procedureFirstArgBlock, p) : 0;
    for (int a = first; a >= 1 && a < first + args && a <= cs.procedureArgNameCount; ++a) {
      std::string arg(st.chars(cs.procedureArgNameBlock) + size_t(a - 1) * kTvrNameLength, kTvrNameLength);
      arg.erase(arg.find_last_not_of(' ') + 1);
      std::snprintf(line, sizeof line, "%15s%-16s", "", arg.substr(0, 16).c_str());
      out(wa, line);
    }
  }
}
