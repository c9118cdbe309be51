// The parametric distributions of the language by type code (2 .. 27): the
// keyword that declares one and its parameter count. The solver library's
// code of each is the work area's distribution_codes[code - 1].
#pragma once

struct DistributionKind {
  const char *keyword;
  int parameters;
};

inline const DistributionKind *distribution_kind(int code) {
  static const DistributionKind kKinds[26] = {
      {"SPDISTNORM", 2}, {"SPDISTUNIF", 2}, {"SPDISTTRIA", 3}, {"SPDISTBINO", 2}, {"SPDISTPOIS", 1},
      {"SPDISTCHIS", 1}, {"SPDISTEXPO", 1}, {"SPDISTFDST", 2}, {"SPDISTGEOM", 1}, {"SPDISTHYPG", 3},
      {"SPDISTSTUT", 1}, {"SPDISTNEGB", 2}, {"SPDISTLOGR", 1}, {"SPDISTBETA", 2}, {"SPDISTCACY", 2},
      {"SPDISTGAMM", 2}, {"SPDISTGMBL", 2}, {"SPDISTLAPL", 2}, {"SPDISTLOGN", 2}, {"SPDISTLGST", 2},
      {"SPDISTPRTO", 2}, {"SPDISTSTPA", 1}, {"SPDISTWEIB", 2}, {"SPDISTWLCX", 1}, {"SPDISTBTBN", 3},
      {"SPDISTSMST", 1}};
  return code >= 2 && code <= 27 ? &kKinds[code - 2] : nullptr;
}
