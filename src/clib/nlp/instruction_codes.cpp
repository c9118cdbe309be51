// The instruction-code table: one row per code with its name, word layout
// and stack effect. Readers, writers, the evaluator, the parser and the
// modelling engine derive every fact about a code from here.
#include "clib/nlp/instruction_codes.h"

#include <initializer_list>
#include <cstring>

namespace {

const EpCodeInfo kCodes[] = {
    {1001, "EP_PLUS", LY_SINGLE, ST_2, 1},
    {1002, "EP_MINUS", LY_SINGLE, ST_2, 1},
    {1003, "EP_MULTIPLY", LY_SINGLE, ST_2, 1},
    {1004, "EP_DIVIDE", LY_SINGLE, ST_2, 1},
    {1005, "EP_POWER", LY_SINGLE, ST_2, 1},
    {1006, "EP_EQUAL", LY_SINGLE, ST_2, 1},
    {1007, "EP_NOT_EQUAL", LY_SINGLE, ST_2, 1},
    {1008, "EP_LTOREQ", LY_SINGLE, ST_2, 1},
    {1009, "EP_GTOREQ", LY_SINGLE, ST_2, 1},
    {1010, "EP_LTHAN", LY_SINGLE, ST_2, 1},
    {1011, "EP_GTHAN", LY_SINGLE, ST_2, 1},
    {1012, "EP_AND", LY_SINGLE, ST_2, 1},
    {1013, "EP_OR", LY_SINGLE, ST_2, 1},
    {1014, "EP_NOT", LY_SINGLE, ST_1, 1},
    {1015, "EP_PERCENT", LY_SINGLE, ST_1, 1},
    {1016, "EP_POSATE", LY_SINGLE, ST_1, 1},
    {1017, "EP_NEGATE", LY_SINGLE, ST_1, 1},
    {1018, "EP_ABS", LY_SINGLE, ST_1, 1},
    {1019, "EP_SQRT", LY_SINGLE, ST_1, 1},
    {1020, "EP_LOG", LY_SINGLE, ST_1, 1},
    {1021, "EP_LN", LY_SINGLE, ST_1, 1},
    {1022, "EP_PI", LY_SINGLE, ST_PUSH1, 1},
    {1023, "EP_SIN", LY_SINGLE, ST_1, 1},
    {1024, "EP_COS", LY_SINGLE, ST_1, 1},
    {1025, "EP_TAN", LY_SINGLE, ST_1, 1},
    {1026, "EP_ATAN2", LY_SINGLE, ST_2, 1},
    {1027, "EP_ATAN", LY_SINGLE, ST_1, 1},
    {1028, "EP_ASIN", LY_SINGLE, ST_1, 1},
    {1029, "EP_ACOS", LY_SINGLE, ST_1, 1},
    {1030, "EP_EXP", LY_SINGLE, ST_1, 1},
    {1031, "EP_MOD", LY_SINGLE, ST_2, 1},
    {1032, "EP_FALSE", LY_SINGLE, ST_PUSH1, 1},
    {1033, "EP_TRUE", LY_SINGLE, ST_PUSH1, 1},
    {1034, "EP_IF", LY_SINGLE, ST_3, 1},
    {1035, "EP_PSN", LY_SINGLE, ST_1, 1},
    {1036, "EP_PSL", LY_SINGLE, ST_1, 1},
    {1037, "EP_LGM", LY_SINGLE, ST_1, 1},
    {1038, "EP_SIGN", LY_SINGLE, ST_1, 1},
    {1039, "EP_FLOOR", LY_SINGLE, ST_1, 1},
    {1040, "EP_FPA", LY_SINGLE, ST_2, 1},
    {1041, "EP_FPL", LY_SINGLE, ST_2, 1},
    {1042, "EP_PEL", LY_SINGLE, ST_2, 1},
    {1043, "EP_PEB", LY_SINGLE, ST_2, 1},
    {1044, "EP_PPS", LY_SINGLE, ST_2, 1},
    {1045, "EP_PPL", LY_SINGLE, ST_2, 1},
    {1046, "EP_PTD", LY_SINGLE, ST_2, 1},
    {1047, "EP_PCX", LY_SINGLE, ST_2, 1},
    {1048, "EP_WRAP", LY_SINGLE, ST_2, 1},
    {1049, "EP_PBNO", LY_SINGLE, ST_3, 1},
    {1050, "EP_PFS", LY_SINGLE, ST_3, 1},
    {1051, "EP_PFD", LY_SINGLE, ST_3, 1},
    {1052, "EP_PHG", LY_SINGLE, ST_4, 1},
    {1053, "EP_RAND", LY_SINGLE, ST_1, 1},
    {1054, "EP_USER", LY_COUNT, ST_N, 1},
    {1055, "EP_SUM", LY_COUNT, ST_N, 1},
    {1056, "EP_AVG", LY_COUNT, ST_N, 1},
    {1057, "EP_MIN", LY_COUNT, ST_N, 1},
    {1058, "EP_MAX", LY_COUNT, ST_N, 1},
    {1059, "EP_NPV", LY_COUNT, ST_N, 1},
    {1060, "EP_VAND", LY_COUNT, ST_N, 1},
    {1061, "EP_VOR", LY_COUNT, ST_N, 1},
    {1062, "EP_PUSH_NUM", LY_NUM, ST_PUSH1, 1},
    {1063, "EP_PUSH_VAR", LY_VAR, ST_PUSH1, 1},
    {1064, "EP_NORMDENS", LY_SINGLE, ST_1, 1},
    {1065, "EP_NORMINV", LY_SINGLE, ST_3, 1},
    {1066, "EP_TRIAINV", LY_SINGLE, ST_4, 1},
    {1067, "EP_EXPOINV", LY_SINGLE, ST_2, 1},
    {1068, "EP_UNIFINV", LY_SINGLE, ST_3, 1},
    {1069, "EP_MULTINV", LY_COUNT, ST_N, 1},
    {1070, "EP_USRCOD", LY_MARK, ST_NONE, 1},
    {1071, "EP_SUMPROD", LY_SUMPROD, ST_MK, 1},
    {1072, "EP_SUMIF", LY_COUNT, ST_2N1, 1},
    {1073, "EP_VLOOKUP", LY_VLOOKUP, ST_2N1, 1},
    {1074, "EP_VPUSH_NUM", LY_VNUM, ST_PUSHN, 1},
    {1075, "EP_VPUSH_VAR", LY_VVAR, ST_PUSHN, 1},
    {1076, "EP_VMULT", LY_COUNT, ST_N, 1},
    {1077, "EP_SQR", LY_SINGLE, ST_1, 1},
    {1078, "EP_SINH", LY_SINGLE, ST_1, 1},
    {1079, "EP_COSH", LY_SINGLE, ST_1, 1},
    {1080, "EP_TANH", LY_SINGLE, ST_1, 1},
    {1081, "EP_ASINH", LY_SINGLE, ST_1, 1},
    {1082, "EP_ACOSH", LY_SINGLE, ST_1, 1},
    {1083, "EP_ATANH", LY_SINGLE, ST_1, 1},
    {1084, "EP_LOGB", LY_SINGLE, ST_2, 1},
    {1085, "EP_LOGX", LY_SINGLE, ST_1, 1},
    {1086, "EP_LNX", LY_SINGLE, ST_1, 1},
    {1087, "EP_TRUNC", LY_SINGLE, ST_2, 1},
    {1088, "EP_NORMSINV", LY_SINGLE, ST_1, 1},
    {1089, "EP_INT", LY_SINGLE, ST_1, 1},
    {1090, "EP_PUSH_STR", LY_STR, ST_PUSH1, 1},
    {1091, "EP_VPUSH_STR", LY_VSTR, ST_PUSHN, 1},
    {1092, "EP_PUSH_SPAR", LY_SPAR, ST_PUSH1, 1},
    {1093, "EP_NORMPDF", LY_SINGLE, ST_3, 1},
    {1094, "EP_NORMCDF", LY_SINGLE, ST_3, 1},
    {1095, "EP_LSQ", LY_LSQ, ST_NONE, 1},
    {1096, "EP_LNPSNX", LY_SINGLE, ST_1, 0},
    {1097, "EP_LNCPSN", LY_SINGLE, ST_1, 0},
    {1098, "EP_XEXPNAX", LY_SINGLE, ST_2, 1},
    {1099, "EP_XNEXPMX", LY_SINGLE, ST_1, 0},
    {1100, "EP_PBT", LY_SINGLE, ST_3, 1},
    {1101, "EP_PBTINV", LY_SINGLE, ST_3, 1},
    {1102, "EP_PBNINV", LY_SINGLE, ST_3, 1},
    {1103, "EP_PCC", LY_SINGLE, ST_3, 1},
    {1104, "EP_PCCINV", LY_SINGLE, ST_3, 1},
    {1105, "EP_PCXINV", LY_SINGLE, ST_2, 1},
    {1106, "EP_EXPN", LY_SINGLE, ST_2, 1},
    {1107, "EP_PFDINV", LY_SINGLE, ST_3, 1},
    {1108, "EP_PGA", LY_SINGLE, ST_3, 1},
    {1109, "EP_PGAINV", LY_SINGLE, ST_3, 1},
    {1110, "EP_PGE", LY_SINGLE, ST_2, 1},
    {1111, "EP_PGEINV", LY_SINGLE, ST_2, 1},
    {1112, "EP_PGU", LY_SINGLE, ST_3, 1},
    {1113, "EP_PGUINV", LY_SINGLE, ST_3, 1},
    {1114, "EP_PHGINV", LY_SINGLE, ST_4, 1},
    {1115, "EP_PLA", LY_SINGLE, ST_3, 1},
    {1116, "EP_PLAINV", LY_SINGLE, ST_3, 1},
    {1117, "EP_PLG", LY_SINGLE, ST_2, 1},
    {1118, "EP_PLGINV", LY_SINGLE, ST_2, 1},
    {1119, "EP_LGT", LY_SINGLE, ST_3, 1},
    {1120, "EP_LGTINV", LY_SINGLE, ST_3, 1},
    {1121, "EP_LGNM", LY_SINGLE, ST_3, 1},
    {1122, "EP_LGNMINV", LY_SINGLE, ST_3, 1},
    {1123, "EP_NGBN", LY_SINGLE, ST_3, 1},
    {1124, "EP_NGBNINV", LY_SINGLE, ST_3, 1},
    {1125, "EP_NRM", LY_SINGLE, ST_3, 1},
    {1126, "EP_PPT", LY_SINGLE, ST_3, 1},
    {1127, "EP_PPTINV", LY_SINGLE, ST_3, 1},
    {1128, "EP_PPSINV", LY_SINGLE, ST_2, 1},
    {1129, "EP_PTDINV", LY_SINGLE, ST_2, 1},
    {1130, "EP_TRIAN", LY_SINGLE, ST_4, 1},
    {1131, "EP_UNIFM", LY_SINGLE, ST_3, 1},
    {1132, "EP_PWB", LY_SINGLE, ST_3, 1},
    {1133, "EP_PWBINV", LY_SINGLE, ST_3, 1},
    {1134, "EP_NRMINV", LY_SINGLE, ST_3, 1},
    {1135, "EP_TRIANINV", LY_SINGLE, ST_4, 1},
    {1136, "EP_EXPNINV", LY_SINGLE, ST_2, 1},
    {1137, "EP_UNIFMINV", LY_SINGLE, ST_3, 1},
    {1138, "EP_MLTNMINV", LY_COUNT, ST_N, 1},
    {1139, "EP_BTDENS", LY_SINGLE, ST_3, 1},
    {1140, "EP_BNDENS", LY_SINGLE, ST_3, 1},
    {1141, "EP_CCDENS", LY_SINGLE, ST_3, 1},
    {1142, "EP_CXDENS", LY_SINGLE, ST_2, 1},
    {1143, "EP_EXPDENS", LY_SINGLE, ST_2, 1},
    {1144, "EP_FDENS", LY_SINGLE, ST_3, 1},
    {1145, "EP_GADENS", LY_SINGLE, ST_3, 1},
    {1146, "EP_GEDENS", LY_SINGLE, ST_2, 1},
    {1147, "EP_GUDENS", LY_SINGLE, ST_3, 1},
    {1148, "EP_HGDENS", LY_SINGLE, ST_4, 1},
    {1149, "EP_LADENS", LY_SINGLE, ST_3, 1},
    {1150, "EP_LGDENS", LY_SINGLE, ST_2, 1},
    {1151, "EP_LGTDENS", LY_SINGLE, ST_3, 1},
    {1152, "EP_LGNMDENS", LY_SINGLE, ST_3, 1},
    {1153, "EP_NGBNDENS", LY_SINGLE, ST_3, 1},
    {1154, "EP_NRMDENS", LY_SINGLE, ST_3, 1},
    {1155, "EP_PTDENS", LY_SINGLE, ST_3, 1},
    {1156, "EP_PSDENS", LY_SINGLE, ST_2, 1},
    {1157, "EP_TDENS", LY_SINGLE, ST_2, 1},
    {1158, "EP_TRIADENS", LY_SINGLE, ST_4, 1},
    {1159, "EP_UNIFDENS", LY_SINGLE, ST_3, 1},
    {1160, "EP_WBDENS", LY_SINGLE, ST_3, 1},
    {1161, "EP_RADIANS", LY_SINGLE, ST_1, 1},
    {1162, "EP_DEGREES", LY_SINGLE, ST_1, 1},
    {1163, "EP_ROUND", LY_SINGLE, ST_2, 1},
    {1164, "EP_ROUNDUP", LY_SINGLE, ST_2, 1},
    {1165, "EP_ROUNDDOWN", LY_SINGLE, ST_2, 1},
    {1166, "EP_ERF", LY_SINGLE, ST_1, 1},
    {1167, "EP_PBN", LY_SINGLE, ST_3, 1},
    {1168, "EP_PBB", LY_SINGLE, ST_4, 1},
    {1169, "EP_PBBINV", LY_SINGLE, ST_4, 1},
    {1170, "EP_BBDENS", LY_SINGLE, ST_4, 1},
    {1171, "EP_PSS", LY_SINGLE, ST_2, 1},
    {1172, "EP_SSDENS", LY_SINGLE, ST_2, 1},
    {1173, "EP_SSINV", LY_SINGLE, ST_2, 1},
    {1174, "EP_POSD", LY_POSD, ST_NONE, 1},
    {1175, "EP_SETS", LY_SETS, ST_NONE, 1},
    {1176, "EP_CARD", LY_CARD, ST_NONE, 1},
    {1177, "EP_STDEV", LY_COUNT, ST_N, 1},
    {1178, "EP_LMTD", LY_SINGLE, ST_2, 1},
    {1179, "EP_RLMTD", LY_SINGLE, ST_2, 1},
    {1180, "EP_LOGIT", LY_SINGLE, ST_1, 1},
    {1181, "EP_ALLDIFF", LY_ALLDIFF, ST_NONE, 1},
    {1182, "EP_SIGNPOWER", LY_SINGLE, ST_2, 1},
    {1183, "EP_QUADPROD", LY_COUNT, ST_QUAD, 1},
    {1184, "EP_ATAN2R", LY_SINGLE, ST_2, 1},
    {1185, "EP_XPOWDIVAB", LY_SINGLE, ST_3, 1},
    {1186, "EP_LOGABEXPX", LY_SINGLE, ST_3, 1},
    {1187, "EP_LOGSUMEXP", LY_COUNT, ST_N, 1},
    {1188, "EP_LOGSUMAEXP", LY_COUNT, ST_2N, 1},
};
static_assert(sizeof(kCodes) / sizeof(kCodes[0]) == EP_LAST_CODE - EP_FIRST_CODE + 1, "one row per code");

}  // namespace

const EpCodeInfo *ep_info(int code) {
  if (code < EP_FIRST_CODE || code > EP_LAST_CODE) return nullptr;
  return &kCodes[code - EP_FIRST_CODE];
}

const char *ep_code_name(int code) {
  const EpCodeInfo *e = ep_info(code);
  return e && e->named ? e->name : "";
}

int ep_code_of_name(const char *name) {
  if (!name) return -1;
  if (strcmp(name, "EP_PUSH_SVAR") == 0) return EP_PUSH_SPAR;
  for (const EpCodeInfo &e : kCodes)
    if (e.named && strcmp(e.name, name) == 0) return e.code;
  return -1;
}

long ep_instruction_words(const int *code, long pos, long end) {
  if (code[pos] == EP_NO_OP) return 1;
  const EpCodeInfo *e = ep_info(code[pos]);
  if (!e) return 0;
  auto fits = [&](long words) { return pos + words <= end ? words : -1L; };
  auto opnd = [&](long k) -> long { return pos + k < end ? code[pos + k] : -1; };
  switch (e->layout) {
    case LY_SINGLE: return 1;
    case LY_COUNT: case LY_NUM: case LY_VAR: case LY_STR: case LY_SPAR: case LY_MARK: return fits(2);
    case LY_SUMPROD: case LY_VLOOKUP: return fits(3);
    case LY_VNUM: case LY_VVAR: case LY_VSTR: {
      long n = opnd(1);
      return n < 0 ? -1 : fits(2 + n);
    }
    case LY_LSQ: {
      long m = opnd(1), n = opnd(2);
      if (m < 0 || n < 0) return -1;
      return fits(3 + m + n * (m + 1));
    }
    case LY_POSD: {
      long k = opnd(2);
      return k < 0 ? -1 : fits(3 + 3 * k);
    }
    case LY_SETS: case LY_CARD: {
      long k = opnd(2);
      return k < 0 ? -1 : fits(3 + k);
    }
    case LY_ALLDIFF: {
      long k = opnd(1);
      return k < 0 ? -1 : fits(4 + k);
    }
  }
  return 0;
}

int ep_fixed_arity(int code) {
  const EpCodeInfo *e = ep_info(code);
  if (!e) return 0;
  switch (e->stack) {
    case ST_1: return 1;
    case ST_2: return 2;
    case ST_3: return 3;
    case ST_4: return 4;
    default: return 0;
  }
}

int comp1_arg_ok(int code) {
  if (code >= EP_USER && code <= EP_PUSH_VAR) return 1;
  switch (code) {
    case EP_MULTINV: case EP_USRCOD: case EP_SUMIF: case EP_VMULT: case EP_PUSH_STR: case EP_PUSH_SPAR:
    case EP_MLTNMINV: case EP_STDEV: case EP_QUADPROD: case EP_LOGSUMEXP: case EP_LOGSUMAEXP: return 1;
    default: return 0;
  }
}

int comp2_arg_ok(int code) { return code == EP_SUMPROD || code == EP_VLOOKUP; }

int many_arg_ok(int code) {
  switch (code) {
    case EP_VPUSH_NUM: case EP_VPUSH_VAR: case EP_VPUSH_STR: case EP_LSQ: case EP_POSD: case EP_SETS:
    case EP_CARD: case EP_ALLDIFF: return 1;
    default: return 0;
  }
}

int operator_argument(int code) {
  if (code == EP_NO_OP || code == EP_USRCOD) return -2;
  const EpCodeInfo *e = ep_info(code);
  if (!e) return -1;
  switch (code) {
    case EP_USER: case EP_SUM: case EP_AVG: case EP_MIN: case EP_MAX: case EP_NPV: case EP_VAND: case EP_VOR:
    case EP_MULTINV: case EP_SUMPROD: case EP_SUMIF: case EP_VLOOKUP: case EP_VMULT: case EP_STDEV:
    case EP_LOGSUMEXP: case EP_LOGSUMAEXP: return -6;
    case EP_PUSH_NUM: case EP_PUSH_VAR: case EP_PUSH_STR: case EP_PUSH_SPAR: return -4;
    case EP_VPUSH_NUM: case EP_VPUSH_VAR: case EP_VPUSH_STR: return -5;
    case EP_PI: case EP_FALSE: case EP_TRUE: return -3;
    default: break;
  }
  int a = ep_fixed_arity(code);
  return a > 0 ? a : -1;
}
