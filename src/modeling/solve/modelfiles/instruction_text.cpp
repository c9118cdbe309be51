// Turns the postfix instruction list of one row or of the objective into
// infix model text: a stack of pending sub-expressions joined as the list's
// operators say. Lists from files get parentheses by a fixed rule; lists the
// engine built carry markers for the user's own parentheses and relation.
#include <cstdio>
#include <string>
#include <vector>

#include "modeling/engine/engine.h"
#include "modeling/solve/modelfiles/modelfiles.h"
#include "modeling/solve/solve_bindings.h"

namespace {

constexpr int kStackLimit = 2048;
constexpr int kNoProperty = 2010;

const char *const kOperators[15] = {"",     " +",     " -",    " *",     " /",    " ^",     " #EQ#", " #NE#",
                                    " #LE#", " #GE#", " #LT#", " #GT#", " #AND#", " #OR#", " #NOT#"};
const char *const kRelations[9] = {"", " <=", " =", " >=", " MIN =", " MAX =", " <C=", " =C=", " >C="};

struct Function {
  int code;
  const char *name;
  int count;
};

// Display names and argument counts; -1 takes the count from the operand word.
const Function kFunctions[] = {
    {1018, "@ABS(", 1},       {1019, "@SQRT(", 1},      {1020, "@LOG10(", 1},     {1021, "@LOG(", 1},
    {1022, "@PI(", 0},        {1023, "@SIN(", 1},       {1024, "@COS(", 1},       {1025, "@TAN(", 1},
    {1026, "@ATAN2(", 2},     {1027, "@ATAN(", 1},      {1028, "@ASIN(", 1},      {1029, "@ACOS(", 1},
    {1030, "@EXP(", 1},       {1031, "@MOD(", 2},       {1034, "@IF(", 3},        {1035, "@PSN(", 1},
    {1036, "@PSL(", 1},       {1037, "@LGM(", 1},       {1038, "@SIGN(", 1},      {1039, "@FLOOR(", 1},
    {1040, "@FPA(", 2},       {1041, "@FPL(", 2},       {1042, "@PEL(", 2},       {1043, "@PEB(", 2},
    {1044, "@PPS(", 2},       {1045, "@PPL(", 2},       {1046, "@PTD(", 2},       {1047, "@PCX(", 2},
    {1048, "@WRAP(", 2},      {1049, "@PBN(", 3},       {1050, "@PFS(", 3},       {1051, "@PFD(", 3},
    {1052, "@PHG(", 4},       {1053, "@RAND(", 1},      {1054, "@USER(", -1},     {1055, "(", -1},
    {1057, "@SMIN(", -1},     {1058, "@SMAX(", -1},     {1065, "@NORMINV(", 3},   {1066, "@TRIAINV(", 4},
    {1067, "@EXPOINV(", 2},   {1068, "@UNIFINV(", 3},   {1077, "@SQR(", 1},       {1078, "@SINH(", 1},
    {1079, "@COSH(", 1},      {1080, "@TANH(", 1},      {1081, "@ASINH(", 1},     {1082, "@ACOSH(", 1},
    {1083, "@ATANH(", 1},     {1084, "@LOGB(", 2},      {1088, "@NORMSINV(", 1},  {1089, "@INT(", 1},
    {1100, "@PBETACDF(", 3},  {1101, "@PBETAINV(", 3},  {1102, "@PBINOINV(", 3},  {1103, "@PCACYCDF(", 3},
    {1104, "@PCACYINV(", 3},  {1105, "@PCHISINV(", 2},  {1106, "@PEXPOCDF(", 2},  {1107, "@PFDSTINV(", 3},
    {1108, "@PGAMMCDF(", 3},  {1109, "@PGAMMINV(", 3},  {1110, "@PGEOMCDF(", 2},  {1111, "@PGEOMINV(", 2},
    {1112, "@PGMBLCDF(", 3},  {1113, "@PGMBLINV(", 3},  {1114, "@PHYPGINV(", 4},  {1115, "@PLAPLCDF(", 3},
    {1116, "@PLAPLINV(", 3},  {1117, "@PLOGRCDF(", 2},  {1118, "@PLOGRINV(", 2},  {1119, "@PLGSTCDF(", 3},
    {1120, "@PLGSTINV(", 3},  {1121, "@PLOGNCDF(", 3},  {1122, "@PLOGNINV(", 3},  {1123, "@PNEGBCDF(", 3},
    {1124, "@PNEGBINV(", 3},  {1125, "@PNORMCDF(", 3},  {1126, "@PPRTOCDF(", 3},  {1127, "@PPRTOINV(", 3},
    {1128, "@PPOISINV(", 2},  {1129, "@PSTUTINV(", 2},  {1130, "@PTRIACDF(", 4},  {1131, "@PUNIFCDF(", 3},
    {1132, "@PWEIBCDF(", 3},  {1133, "@PWEIBINV(", 3},  {1134, "@PNORMINV(", 3},  {1135, "@PTRIAINV(", 4},
    {1136, "@PEXPOINV(", 2},  {1137, "@PUNIFINV(", 3},  {1139, "@PBETAPDF(", 3},  {1140, "@PBINOPDF(", 3},
    {1141, "@PCACYPDF(", 3},  {1142, "@PCHISPDF(", 2},  {1143, "@PEXPOPDF(", 2},  {1144, "@PFDSTPDF(", 3},
    {1145, "@PGAMMPDF(", 3},  {1146, "@PGEOMPDF(", 2},  {1147, "@PGMBLPDF(", 3},  {1148, "@PHYPGPDF(", 4},
    {1149, "@PLAPLPDF(", 3},  {1150, "@PLOGRPDF(", 2},  {1151, "@PLGSTPDF(", 3},  {1152, "@PLOGNPDF(", 3},
    {1153, "@PNEGBPDF(", 3},  {1154, "@PNORMPDF(", 3},  {1155, "@PPRTOPDF(", 3},  {1156, "@PPOISPDF(", 2},
    {1157, "@PSTUTPDF(", 2},  {1158, "@PTRIAPDF(", 4},  {1159, "@PUNIFPDF(", 3},  {1160, "@PWEIBPDF(", 3},
    {1163, "@ROUND(", 2},     {1164, "@ROUNDUP(", 2},   {1165, "@ROUNDDOWN(", 2}, {1167, "@PBN(", 3},
    {1168, "@PBTBNCDF(", 4},  {1169, "@PBTBNINV(", 4},  {1170, "@PBTBNPDF(", 4},  {1171, "@PSMSTCDF(", 2},
    {1172, "@PSMSTPDF(", 2},  {1173, "@PSMSTINV(", 2},  {1178, "@LMTD(", 2},      {1179, "@RLMTD(", 2},
    {1182, "@SIGNPOWER(", 2},
};

const Function *find_function(int code) {
  for (const Function &f : kFunctions)
    if (f.code == code) return &f;
  return nullptr;
}

struct Item {
  std::string text;
  bool compound = false;
};

struct Stack {
  std::vector<Item> items;
  int status = 0;

  bool push(std::string text, bool compound = false) {
    if (int(items.size()) >= kStackLimit) {
      status = 5;
      return false;
    }
    items.push_back({std::move(text), compound});
    return true;
  }
  bool has(size_t n) const { return items.size() >= n; }
  Item &top() { return items.back(); }
  Item &below() { return items[items.size() - 2]; }
  void parens(Item &it) { it.text = " (" + it.text + ")"; }
  // Joins the top two objects: the lower followed by the upper. A lower
  // object that is exactly " 0 +" or " 1 *" drops out.
  void join() {
    Item up = std::move(items.back());
    items.pop_back();
    Item &low = items.back();
    if (low.text == " 0 +" || low.text == " 1 *")
      low.text = std::move(up.text);
    else
      low.text += up.text;
  }
};

std::string number_text(double v) {
  char buf[40];
  _DOUBLE2TXT(v, buf);
  return buf;
}

}  // namespace

int inslisttotextnl3_(void *model, int objectiveRow, int rowNumber, const std::vector<int> &code,
                      const std::vector<double> &constants, int start, int length, std::string &out, int rowKind,
                      const std::vector<std::string> &varNames, int &detail) {
  out.clear();
  detail = 0;
  int kind = rowKind;
  int i = rowNumber - 1 - (objectiveRow != 0 ? 1 : 0);
  if (i >= 0 && model) {
    int property = 0;
    int rc = _FVQGETCONSTRAINTPROPERTY(model, i, &property);
    if (rc == kNoProperty) {
      property = 0;
    } else if (rc != 0) {
      detail = rc;
      return 4;
    }
    bool convex = property == 3 || property == 5, concave = property == 4 || property == 6;
    if (convex && kind == 1) kind = 6;
    if (convex && kind == 2) kind = 7;
    if (concave && kind == 3) kind = 8;
    if (concave && kind == 2) kind = 7;
  }
  bool constraint = rowKind >= 1 && rowKind <= 3;
  bool marker = false;
  bool split = false;
  Stack st;
  auto unsupported = [&](int c) {
    detail = c;
    return 3;
  };
  const int first = start - 1, end = start - 1 + length;
  auto word = [&](int p) { return p >= 0 && p < end && p < int(code.size()) ? code[size_t(p)] : 0; };
  auto name = [&](int j) -> std::string {
    return j >= 0 && j < int(varNames.size()) ? varNames[size_t(j)] : "X" + std::to_string(j + 1);
  };
  for (int p = first; p < end && !split; ++p) {
    int c = word(p);
    if (c == 0 || c == 1016 || (c >= 1189 && c <= 1191)) continue;
    if (c == 1002 && marker && constraint && p == end - 1) {
      if (!st.has(2)) return unsupported(c);
      st.below().text += kRelations[kind];
      split = true;
      continue;
    }
    if (c == 1005 && marker && word(p + 1) == 1070 && word(p + 2) == -201) {
      p += 2;
      if (!st.has(2)) return unsupported(c);
      Item &low = st.below();
      low.text = " @POW(" + low.text + ", ";
      st.top().text += ")";
      st.join();
      st.top().compound = false;
      continue;
    }
    if (c == 1014) {
      // Logical negation takes one operand.
      if (!st.has(1)) return unsupported(c);
      Item &t = st.top();
      if (t.compound) st.parens(t);
      t.text = " #NOT#" + t.text;
      t.compound = false;
      continue;
    }
    if (c >= 1001 && c <= 1013) {
      if (!st.has(2)) return unsupported(c);
      int k = c - 1000;
      if (k != 1 && !marker) {
        if (st.below().compound) st.parens(st.below());
        if (st.top().compound) st.parens(st.top());
      }
      st.below().text += kOperators[k];
      st.join();
      st.top().compound = true;
      continue;
    }
    if (c == 1017) {
      if (!st.has(1)) return unsupported(c);
      Item &t = st.top();
      if (!marker) st.parens(t);
      t.text = " -" + t.text;
      t.compound = false;
      continue;
    }
    if (c == 1056) {
      int n = word(++p);
      if (n < 1 || !st.has(size_t(n))) return unsupported(c);
      size_t base = st.items.size() - size_t(n);
      std::string s = st.items[base].text;
      for (size_t k = base + 1; k < st.items.size(); ++k) s += " +" + st.items[k].text;
      st.items.resize(base);
      st.push(s, true);
      continue;
    }
    if (c == 1062) {
      int k = word(++p);
      double v = k >= 0 && k < int(constants.size()) ? constants[size_t(k)] : 0.0;
      if (!st.push(" " + number_text(v))) break;
      continue;
    }
    if (c == 1063) {
      if (!st.push(" " + name(word(++p)))) break;
      continue;
    }
    if (c == 1070) {
      int v = word(++p);
      if (v == -101) marker = true;
      if (marker && v == -200 && st.has(1)) {
        st.parens(st.top());
        st.top().compound = false;
      }
      continue;
    }
    if (c == 1071) {
      int L = word(++p), K = word(++p);
      if (L < 1 || K < 1 || !st.has(size_t(L) * size_t(K))) return unsupported(c);
      size_t base = st.items.size() - size_t(L) * size_t(K);
      std::string s;
      for (int e = 0; e < L; ++e) {
        if (e > 0) s += " +";
        for (int v = 0; v < K; ++v) {
          if (v > 0) s += " *";
          s += st.items[base + size_t(v) * size_t(L) + size_t(e)].text;
        }
      }
      st.items.resize(base);
      st.push(s, true);
      continue;
    }
    const Function *f = find_function(c);
    if (!f) return unsupported(c);
    int a = f->count;
    if (a == -1) a = word(++p);
    if (a < 0 || !st.has(size_t(a))) return unsupported(c);
    const char *sep = c == 1055 ? ") + (" : ", ";
    for (int k = 1; k < a; ++k) {
      st.below().text += sep;
      st.join();
    }
    if (a == 0 && !st.push("")) break;
    if (st.items.empty()) {
      if (!st.push(")")) break;
    } else {
      st.top().text += ")";
    }
    st.top().text = " " + std::string(f->name) + st.top().text;
    if (c == 1055) st.top().text = " (" + st.top().text + ")";
    st.top().compound = false;
  }
  if (st.status != 0) return st.status;
  if (st.items.empty()) return unsupported(0);
  while (st.items.size() > 1) st.join();
  out = st.top().text;
  if (!marker && constraint) out += std::string(kRelations[kind]) + " 0";
  return 0;
}
