// The operators and functions of generated rows: which solver instruction
// each compiled opcode writes, how many arguments it takes, and its value
// when the generator computes it itself (conditions, subscripts, arguments
// that must be known while generating). The row evaluator and the
// linearity checker share these computations.
#include "modeling/engine/generator/gen_functions.h"

#include <algorithm>
#include <cmath>
#include <mutex>

#include "clib/nlp/interval/special_functions.h"
#include "modeling/engine/executor/numeric/numeric.h"

namespace {

constexpr double kTiny = 1e-30;
constexpr double kLogHuge = 706.893623549172;

struct OpInfo {
  int opcode;
  int emitted;
  int args;  // fixed argument count; -1 a count operand follows
};

// Operators and functions with their solver instruction codes.
constexpr OpInfo kOps[] = {
    {21, 1017, 1},  {22, 1014, 1},  {31, 1001, 2},  {32, 1002, 2},  {33, 1003, 2},  {34, 1004, 2},  {35, 1005, 2},
    {82, 1005, 2},  {36, 1006, 2},  {37, 1007, 2},  {38, 1008, 2},  {39, 1009, 2},  {40, 1010, 2},  {41, 1011, 2},
    {42, 1012, 2},  {43, 1013, 2},  {51, 1018, 1},  {52, 1023, 1},  {53, 1024, 1},  {54, 1025, 1},  {55, 1021, 1},
    {56, 1030, 1},  {57, 1040, 2},  {58, 1041, 2},  {59, 1035, 1},  {60, 1036, 1},  {61, 1167, 3},  {62, 1042, 2},
    {63, 1043, 2},  {64, 1044, 2},  {65, 1045, 2},  {66, 1050, 3},  {67, 1046, 2},  {68, 1047, 2},  {69, 1051, 3},
    {70, 1037, 1},  {71, 1038, 1},  {72, 1039, 1},  {73, 1052, 4},  {74, 1048, 2},  {75, 1058, -1}, {76, 1057, -1},
    {77, 1053, 1},  {78, 1054, -1}, {80, 1034, 3},  {81, 1019, 1},  {83, 1077, 1},  {84, 1031, 2},  {107, 1088, 1},
    {108, 1020, 1}, {109, 1022, 0}, {110, 1026, 2}, {111, 1027, 1}, {112, 1028, 1}, {113, 1029, 1}, {114, 1064, 1},
    {115, 1065, 3}, {116, 1066, 4}, {117, 1067, 2}, {118, 1068, 3}, {119, 1069, -1}, {120, 1078, 1}, {121, 1079, 1},
    {122, 1080, 1}, {123, 1081, 1}, {124, 1082, 1}, {125, 1083, 1}, {126, 1084, 2}, {296, 1089, 1}, {297, 1163, 2},
    {298, 1164, 2}, {299, 1165, 2}, {330, 1178, 2}, {331, 1179, 2}, {332, 1182, 2},
};

// Distributions in the order of the opcode blocks 171..192 (density),
// 193..214 (inverse), 215..236 (cumulative): code, parameters and the
// three emitted codes (density, cumulative, inverse).
struct DistInfo {
  int code, params, density, cumulative, inverse;
};
constexpr DistInfo kDists[] = {
    {801, 2, 1139, 1100, 1101}, {802, 2, 1141, 1103, 1104}, {803, 1, 1142, 1047, 1105}, {804, 1, 1143, 1106, 1136},
    {805, 2, 1144, 1051, 1107}, {806, 2, 1145, 1108, 1109}, {807, 2, 1147, 1112, 1113}, {808, 2, 1149, 1115, 1116},
    {810, 2, 1151, 1119, 1120}, {809, 2, 1152, 1121, 1122}, {811, 2, 1154, 1125, 1134}, {812, 2, 1155, 1126, 1127},
    {814, 1, 1157, 1046, 1129}, {815, 3, 1158, 1130, 1135}, {816, 2, 1159, 1131, 1137}, {817, 2, 1160, 1132, 1133},
    {701, 2, 1140, 1049, 1102}, {705, 1, 1146, 1110, 1111}, {708, 3, 1148, 1052, 1114}, {707, 1, 1150, 1117, 1118},
    {704, 2, 1153, 1123, 1124}, {706, 1, 1156, 1044, 1128},
};
constexpr DistInfo kBetaBinomial{819, 3, 1170, 1168, 1169};
constexpr DistInfo kStable{820, 1, 1172, 1171, 1173};

// Samplers behind the distribution functions and the host's @USER function
// are not safe to enter from several rows at once.
std::mutex &sampler_mutex() {
  static std::mutex m;
  return m;
}
std::mutex &user_mutex() {
  static std::mutex m;
  return m;
}

}  // namespace

bool gen_distribution(int opcode, GenDistribution &d) {
  const DistInfo *info = nullptr;
  int kind = 0;
  if (opcode >= 171 && opcode <= 236) {
    info = &kDists[(opcode - 171) % 22];
    kind = opcode <= 192 ? 1 : (opcode <= 214 ? 3 : 2);
  } else if (opcode >= 237 && opcode <= 239) {
    info = &kBetaBinomial;
    kind = opcode == 237 ? 1 : (opcode == 238 ? 3 : 2);
  } else if (opcode >= 240 && opcode <= 242) {
    info = &kStable;
    kind = opcode == 240 ? 1 : (opcode == 241 ? 3 : 2);
  } else {
    return false;
  }
  d.code = info->code;
  d.params = info->params;
  d.kind = kind;
  d.emitted = kind == 1 ? info->density : (kind == 2 ? info->cumulative : info->inverse);
  return true;
}

bool gen_operator(int opcode, int &emitted, int &args) {
  for (const OpInfo &o : kOps)
    if (o.opcode == opcode) {
      emitted = o.emitted;
      args = o.args;
      return true;
    }
  GenDistribution d;
  if (gen_distribution(opcode, d)) {
    emitted = d.emitted;
    args = d.params + 1;
    return true;
  }
  return false;
}

int gen_power(double a, double p, double &r) {
  if (a == 0) {
    if (p > 0) {
      r = 0;
      return 0;
    }
    return kGenDomain;
  }
  double m = std::fabs(a);
  int sign = 1;
  if (a < 0) {
    double rem = std::fabs(std::fmod(p, 2.0));
    if (rem == 1.0) sign = -1;
    else if (rem != 0.0) return kGenDomain;
  }
  if (std::fabs(p) > 1) {
    double big = std::max(m, 1 / m), g = std::fabs(p) / kLogHuge;
    if ((0.25 * big + 1) * g > 1 && g * std::log(big) > 1 && ((m > 1 && p > 0) || (m < 1 && p < 0)))
      return kGenDomain;
  }
  r = sign * std::pow(m, p);
  return 0;
}

int gen_compute(EngineWorkArea *wa, int opcode, const double *a, int n, double &r) {
  auto ok = [&](double v) {
    r = v;
    return 0;
  };
  double aux = 0, v = 0;
  switch (opcode) {
    case 21: return ok(-a[0]);
    case 22: return ok(a[0] == 0 ? 1 : 0);
    case 31: return ok(a[0] + a[1]);
    case 32: return ok(a[0] - a[1]);
    case 33: return ok(a[0] * a[1]);
    case 34:
      // 0/0 is no number: the row cannot use it.
      if (a[1] == 0 && a[0] == 0) return kGenDomain;
      if (std::fabs(a[1]) < 1 && std::fabs(a[0]) > 1e307 * std::fabs(a[1])) return kGenDomain;
      return ok(a[0] / a[1]);
    case 35: case 82: return gen_power(a[0], a[1], r);
    case 332: {
      int st = gen_power(std::fabs(a[0]), a[1], r);
      if (st == 0 && a[0] < 0) r = -r;
      return st;
    }
    case 36: return ok(a[0] == a[1]);
    case 37: return ok(a[0] != a[1]);
    case 38: return ok(a[0] <= a[1]);
    case 39: return ok(a[0] >= a[1]);
    case 40: return ok(a[0] < a[1]);
    case 41: return ok(a[0] > a[1]);
    case 42: return ok(a[0] != 0 && a[1] != 0);
    case 43: return ok(a[0] != 0 || a[1] != 0);
    case 44: return ok(std::max(a[0], a[1]));
    case 45: return ok(std::min(a[0], a[1]));
    case 51: return ok(std::fabs(a[0]));
    case 52: return ok(std::sin(a[0]));
    case 53: return ok(std::cos(a[0]));
    case 54: return ok(std::tan(a[0]));
    case 55: return a[0] < kTiny ? kGenDomain : ok(std::log(a[0]));
    case 56:
      if (a[0] <= -kLogHuge) return ok(0);
      if (a[0] >= kLogHuge) return kGenDomain;
      return ok(std::exp(a[0]));
    case 57:
      if (a[0] < 0 || a[1] < 0) return kGenDomain;
      if (a[0] == 0) return ok(a[1]);
      return ok((1 - std::pow(1 + a[0], -a[1])) / a[0]);
    case 58:
      if (a[0] < 0 || a[1] < 0) return kGenDomain;
      return ok(std::pow(1 + a[0], -a[1]));
    case 59: psnrml_(a[0], v, aux); return ok(v);
    case 60: psnrml_(a[0], v, aux); return ok(0.3989422803 * std::exp(-a[0] * a[0] / 2) - a[0] * (1 - v));
    case 61: cumbin_(a[0], a[1], a[2], v, aux); return v < 0 ? kGenDomain : ok(v);
    case 62: erlngl_(a[0], a[1], v, aux); return v <= -kTiny ? kGenDomain : ok(v);
    case 63: erlngb_(a[0], a[1], v, aux); return v <= -kTiny ? kGenDomain : ok(v);
    case 64: case 65: {
      double lossprob = 0, waitprob = 0, loss = 0;
      cumpoi_(a[0], a[1], v, lossprob, waitprob, loss, aux);
      if (opcode == 65) v = loss;
      return v <= -kTiny ? kGenDomain : ok(v);
    }
    case 66: finsrc_(a[0], a[1], a[2], v, aux); return v < 0 ? kGenDomain : ok(v);
    case 67: vqrptd_(a[0], a[1], v, aux); return v <= -kTiny ? kGenDomain : ok(v);
    case 68: vqrpcx_(a[0], a[1], v, aux); return v <= -kTiny ? kGenDomain : ok(v);
    case 69: vqrpfd_(a[0], a[1], a[2], v, aux); return v < 0 ? kGenDomain : ok(v);
    case 70: logama_(a[0], v, aux); return aux != 0 ? kGenDomain : ok(v);
    case 71: return ok(a[0] > 0 ? 1 : (a[0] == 0 ? 0 : -1));
    case 72: return std::fabs(a[0]) > 2147483640.0 ? kGenDomain : ok(std::trunc(a[0]));
    case 73: cumhyg_(a[0], a[1], a[2], a[3], v, aux); return v < 0 ? kGenDomain : ok(v);
    case 74: {
      if (a[1] < kTiny) return kGenDomain;
      double w = std::fmod(a[0] - 1, a[1]) + 1;
      if (w < 1) w += a[1];
      return ok(w);
    }
    case 75: case 76: {
      if (n < 1) return kGenDomain;
      double m = a[0];
      for (int i = 1; i < n; ++i) m = opcode == 75 ? std::max(m, a[i]) : std::min(m, a[i]);
      return ok(m);
    }
    case 77: {
      double seed = a[0];
      randlf_(seed, v);
      return ok(v);
    }
    case 78: {
      std::lock_guard<std::mutex> guard(user_mutex());
      return ok(user_(wa, n, a));
    }
    case 80: return ok(a[0] != 0 ? a[1] : a[2]);
    case 81: return a[0] < 0 ? kGenDomain : ok(std::sqrt(a[0]));
    case 83: return ok(a[0] * a[0]);
    case 84: {
      // A divisor of 0 leaves no remainder to give.
      if (std::fabs(a[1]) < kTiny) return kGenDomain;
      return ok(a[0] - a[1] * std::floor(a[0] / a[1]));
    }
    case 107: {
      if (a[0] < 0 || a[0] > 1) return kGenDomain;
      double mean = 0, dev = 1;
      CalcNormInv(1, &a[0], &mean, &dev, nullptr, nullptr, nullptr, &v, nullptr);
      return ok(v);
    }
    case 108: return a[0] < kTiny ? kGenDomain : ok(std::log10(a[0]));
    case 109: return ok(3.141592653589793);
    case 110: return (a[0] == 0 && a[1] == 0) ? kGenDomain : ok(std::atan2(a[1], a[0]));
    case 111: return ok(std::atan(a[0]));
    case 112: return ok(std::asin(a[0]));
    case 113: return ok(std::acos(a[0]));
    case 114: CalcPSNrml(&a[0], nullptr, &v, nullptr); return ok(v);
    case 115: {
      // Probability, mean, standard deviation, as the evaluator takes them.
      if (a[0] < 0 || a[0] > 1 || a[2] < 0) return kGenDomain;
      if (CalcNormInv(1, &a[0], &a[1], &a[2], nullptr, nullptr, nullptr, &v, nullptr) != 0) return kGenDomain;
      return ok(v);
    }
    case 116:
      if (a[0] < 0 || a[0] > 1 || a[1] > a[2] || a[2] > a[3] || a[1] > a[3]) return kGenDomain;
      return CalcTriaInv(1, a[0], a[1], a[2], a[3], &v) != 0 ? kGenDomain : ok(v);
    case 117:
      if (a[0] < 0 || a[1] < 0) return kGenDomain;
      return CalcExpoInv(1, a[0], a[1], &v) != 0 ? kGenDomain : ok(v);
    case 118:
      if (a[2] < a[1] || a[0] < 0 || a[0] > 1) return kGenDomain;
      return CalcUnifInv(1, a[0], a[1], a[2], &v) != 0 ? kGenDomain : ok(v);
    case 119: {
      int m = (n - 1) / 2;
      if (m < 1) return kGenDomain;
      if (a[0] <= 0) return ok(a[1 + m]);
      double sum = 0;
      int k = 0;
      for (k = 1; k <= m; ++k) {
        double q = a[k];
        if (q < 0 || q > 1) return kGenDomain;
        sum += q;
        if (sum >= a[0]) break;
      }
      return ok(a[m + std::min(k, m)]);
    }
    case 120: return ok(std::sinh(a[0]));
    case 121: return ok(std::cosh(a[0]));
    case 122: return ok(std::tanh(a[0]));
    case 123: return ok(ASinh(a[0]));
    case 124: return a[0] <= 1 ? kGenDomain : ok(ACosh(a[0]));
    case 125: return std::fabs(a[0]) >= 1 ? kGenDomain : ok(ATanh(a[0]));
    case 126:
      if (a[0] <= 0 || a[1] <= 0 || a[1] == 1) return kGenDomain;
      return ok(std::log(a[0]) / std::log(a[1]));
    case 296: {
      double f = 0, x = a[0];
      CalcFloor(&x, &f, nullptr);
      return ok(x < 0 ? f - 1 : f);
    }
    case 297: return CalcRound(&v, a[0], a[1]) != 0 ? kGenDomain : ok(v);
    case 298: return CalcRoundUp(&v, a[0], a[1]) != 0 ? kGenDomain : ok(v);
    case 299: return CalcRoundDown(&v, a[0], a[1]) != 0 ? kGenDomain : ok(v);
    case 330: v = CalcLMTD(a[0], a[1]); return std::isfinite(v) ? ok(v) : kGenDomain;
    case 331: v = CalcRLMTD(a[0], a[1]); return std::isfinite(v) ? ok(v) : kGenDomain;
    default: break;
  }
  GenDistribution d;
  if (gen_distribution(opcode, d)) {
    int status = 0;
    {
      std::lock_guard<std::mutex> guard(sampler_mutex());
      v = evaldist_(wa, d.code, a, d.kind, a[d.params], status);
    }
    if (status != 0) return kGenDomain;
    return std::isfinite(v) ? ok(v) : kGenDomain;
  }
  return kGenUnsupported;
}
