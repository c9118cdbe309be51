// Instruction codes of instruction lists and of the modelling engine's
// compiled code (engine opcode i is code 1000 + i): the names, the word
// layout and the stack effect of every code come from the one table in
// instruction_codes.cpp, from which every lookup below is derived.
#pragma once

enum EpCode {
  EP_NO_OP = 0,
  EP_PLUS = 1001,
  EP_MINUS = 1002,
  EP_MULTIPLY = 1003,
  EP_DIVIDE = 1004,
  EP_POWER = 1005,
  EP_EQUAL = 1006,
  EP_NOT_EQUAL = 1007,
  EP_LTOREQ = 1008,
  EP_GTOREQ = 1009,
  EP_LTHAN = 1010,
  EP_GTHAN = 1011,
  EP_AND = 1012,
  EP_OR = 1013,
  EP_NOT = 1014,
  EP_PERCENT = 1015,
  EP_POSATE = 1016,
  EP_NEGATE = 1017,
  EP_ABS = 1018,
  EP_SQRT = 1019,
  EP_LOG = 1020,
  EP_LN = 1021,
  EP_PI = 1022,
  EP_SIN = 1023,
  EP_COS = 1024,
  EP_TAN = 1025,
  EP_ATAN2 = 1026,
  EP_ATAN = 1027,
  EP_ASIN = 1028,
  EP_ACOS = 1029,
  EP_EXP = 1030,
  EP_MOD = 1031,
  EP_FALSE = 1032,
  EP_TRUE = 1033,
  EP_IF = 1034,
  EP_PSN = 1035,
  EP_PSL = 1036,
  EP_LGM = 1037,
  EP_SIGN = 1038,
  EP_FLOOR = 1039,
  EP_FPA = 1040,
  EP_FPL = 1041,
  EP_PEL = 1042,
  EP_PEB = 1043,
  EP_PPS = 1044,
  EP_PPL = 1045,
  EP_PTD = 1046,
  EP_PCX = 1047,
  EP_WRAP = 1048,
  EP_PBNO = 1049,
  EP_PFS = 1050,
  EP_PFD = 1051,
  EP_PHG = 1052,
  EP_RAND = 1053,
  EP_USER = 1054,
  EP_SUM = 1055,
  EP_AVG = 1056,
  EP_MIN = 1057,
  EP_MAX = 1058,
  EP_NPV = 1059,
  EP_VAND = 1060,
  EP_VOR = 1061,
  EP_PUSH_NUM = 1062,
  EP_PUSH_VAR = 1063,
  EP_NORMDENS = 1064,
  EP_NORMINV = 1065,
  EP_TRIAINV = 1066,
  EP_EXPOINV = 1067,
  EP_UNIFINV = 1068,
  EP_MULTINV = 1069,
  EP_USRCOD = 1070,
  EP_SUMPROD = 1071,
  EP_SUMIF = 1072,
  EP_VLOOKUP = 1073,
  EP_VPUSH_NUM = 1074,
  EP_VPUSH_VAR = 1075,
  EP_VMULT = 1076,
  EP_SQR = 1077,
  EP_SINH = 1078,
  EP_COSH = 1079,
  EP_TANH = 1080,
  EP_ASINH = 1081,
  EP_ACOSH = 1082,
  EP_ATANH = 1083,
  EP_LOGB = 1084,
  EP_LOGX = 1085,
  EP_LNX = 1086,
  EP_TRUNC = 1087,
  EP_NORMSINV = 1088,
  EP_INT = 1089,
  EP_PUSH_STR = 1090,
  EP_VPUSH_STR = 1091,
  EP_PUSH_SPAR = 1092,
  EP_NORMPDF = 1093,
  EP_NORMCDF = 1094,
  EP_LSQ = 1095,
  EP_LNPSNX = 1096,
  EP_LNCPSN = 1097,
  EP_XEXPNAX = 1098,
  EP_XNEXPMX = 1099,
  EP_PBT = 1100,
  EP_PBTINV = 1101,
  EP_PBNINV = 1102,
  EP_PCC = 1103,
  EP_PCCINV = 1104,
  EP_PCXINV = 1105,
  EP_EXPN = 1106,
  EP_PFDINV = 1107,
  EP_PGA = 1108,
  EP_PGAINV = 1109,
  EP_PGE = 1110,
  EP_PGEINV = 1111,
  EP_PGU = 1112,
  EP_PGUINV = 1113,
  EP_PHGINV = 1114,
  EP_PLA = 1115,
  EP_PLAINV = 1116,
  EP_PLG = 1117,
  EP_PLGINV = 1118,
  EP_LGT = 1119,
  EP_LGTINV = 1120,
  EP_LGNM = 1121,
  EP_LGNMINV = 1122,
  EP_NGBN = 1123,
  EP_NGBNINV = 1124,
  EP_NRM = 1125,
  EP_PPT = 1126,
  EP_PPTINV = 1127,
  EP_PPSINV = 1128,
  EP_PTDINV = 1129,
  EP_TRIAN = 1130,
  EP_UNIFM = 1131,
  EP_PWB = 1132,
  EP_PWBINV = 1133,
  EP_NRMINV = 1134,
  EP_TRIANINV = 1135,
  EP_EXPNINV = 1136,
  EP_UNIFMINV = 1137,
  EP_MLTNMINV = 1138,
  EP_BTDENS = 1139,
  EP_BNDENS = 1140,
  EP_CCDENS = 1141,
  EP_CXDENS = 1142,
  EP_EXPDENS = 1143,
  EP_FDENS = 1144,
  EP_GADENS = 1145,
  EP_GEDENS = 1146,
  EP_GUDENS = 1147,
  EP_HGDENS = 1148,
  EP_LADENS = 1149,
  EP_LGDENS = 1150,
  EP_LGTDENS = 1151,
  EP_LGNMDENS = 1152,
  EP_NGBNDENS = 1153,
  EP_NRMDENS = 1154,
  EP_PTDENS = 1155,
  EP_PSDENS = 1156,
  EP_TDENS = 1157,
  EP_TRIADENS = 1158,
  EP_UNIFDENS = 1159,
  EP_WBDENS = 1160,
  EP_RADIANS = 1161,
  EP_DEGREES = 1162,
  EP_ROUND = 1163,
  EP_ROUNDUP = 1164,
  EP_ROUNDDOWN = 1165,
  EP_ERF = 1166,
  EP_PBN = 1167,
  EP_PBB = 1168,
  EP_PBBINV = 1169,
  EP_BBDENS = 1170,
  EP_PSS = 1171,
  EP_SSDENS = 1172,
  EP_SSINV = 1173,
  EP_POSD = 1174,
  EP_SETS = 1175,
  EP_CARD = 1176,
  EP_STDEV = 1177,
  EP_LMTD = 1178,
  EP_RLMTD = 1179,
  EP_LOGIT = 1180,
  EP_ALLDIFF = 1181,
  EP_SIGNPOWER = 1182,
  EP_QUADPROD = 1183,
  EP_ATAN2R = 1184,
  EP_XPOWDIVAB = 1185,
  EP_LOGABEXPX = 1186,
  EP_LOGSUMEXP = 1187,
  EP_LOGSUMAEXP = 1188,
  EP_FIRST_CODE = 1001,
  EP_LAST_CODE = 1188,
};

// Operand word of EP_USRCOD that marks the pair for the row check to consume.
constexpr int kEpUsrcodMarker = 49152;

// Word layouts: what follows the code word.
enum EpLayout {
  LY_SINGLE,   // nothing
  LY_COUNT,    // a count n
  LY_NUM,      // a number index
  LY_VAR,      // a variable index
  LY_STR,      // a string index
  LY_SPAR,     // a stochastic-parameter index
  LY_MARK,     // one operand with no stack effect
  LY_SUMPROD,  // m (vector length), k (vector count)
  LY_VLOOKUP,  // n, match mode
  LY_VNUM,     // n, then n number indices
  LY_VVAR,     // n, then n variable indices
  LY_VSTR,     // n, then n string indices
  LY_LSQ,      // m, n, m variable indices, n groups of m + 1 number indices
  LY_POSD,     // dimension d, k, k triples (variable, row, column)
  LY_SETS,     // set type, k, k variable indices
  LY_CARD,     // c, k, k variable indices
  LY_ALLDIFF,  // k, lower, upper, k variable indices
};

// Stack effects: the arguments popped; every operator pushes one result.
enum EpStack {
  ST_PUSH1,  // pushes one value
  ST_PUSHN,  // pushes n values
  ST_NONE,   // no stack effect (marker, structural codes)
  ST_1,
  ST_2,
  ST_3,
  ST_4,
  ST_N,     // n, the count operand
  ST_2N1,   // 2n + 1
  ST_2N,    // 2n
  ST_QUAD,  // n^2 + n
  ST_MK,    // m * k
};

struct EpCodeInfo {
  int code;
  const char *name;
  EpLayout layout;
  EpStack stack;
  int named;  // 0 for codes that name lookups do not produce
};

// Table entry of a code, or null outside 1001..1188.
const EpCodeInfo *ep_info(int code);
// Name of a code; "" for a code without a name or outside the table.
const char *ep_code_name(int code);
// Code of a name ("EP_PUSH_SVAR" reads as EP_PUSH_SPAR); -1 when unknown.
int ep_code_of_name(const char *name);
// Words of the instruction at code[pos] (code word included) when it lies
// entirely before `end`; 0 for a word that is no code, -1 when its operand
// words run past `end` or a count is out of range.
long ep_instruction_words(const int *code, long pos, long end);
// Fixed stack arity (1..4) of a code, or 0 when it is not a fixed-arity
// operator.
int ep_fixed_arity(int code);

// Operand classes used by code walkers and rewriters.
int comp1_arg_ok(int code);
int comp2_arg_ok(int code);
int many_arg_ok(int code);
// Operand count of a code: 1..4 fixed arity; -6 counted operator; -4 single
// push; -5 vector push; -3 constant push; -2 no-op or marker; -1 otherwise.
int operator_argument(int code);
