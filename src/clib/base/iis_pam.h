// IISPam: the parameter block of the infeasibility and unboundedness
// analysis. The environment holds one, each model a byte copy. Bound fields
// are named after the macro name without the VQ_IPARAM_ / VQ_DPARAM_ prefix,
// in lower case.
#pragma once

#include <cstdint>

struct IISPam {
  int32_t iis_topopt;             // 1552
  int32_t iis_reopt;              // 1553
  int32_t iis_print_level;        // 1555
  int32_t iis_use_sfilter;        // 1554
  int32_t iis_use_efilter;        // 1561
  int32_t iis_infeas_norm;        // 1556
  double iis_iter_limit;          // 1557 / 1558, -1 none
  int32_t iis_time_limit;         // 1559
  int32_t iis_analyze_level;      // 1550
  int32_t ius_analyze_level;      // 1551
  int32_t iis_method;             // 1560
  int32_t iis_use_gop;            // 1562
  int32_t iis_running;            // set by VQfindIIS for the length of a run
  int32_t iis_getmode;            // 1564
};
