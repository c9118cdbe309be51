// Building and freeing the simplex working instance `glp`: allocation of its
// arrays, filling it from a model's column arrays or from a parent instance
// (sifting sub-instances), and the name tables of its status codes.
#include "clib/simplex/glp.h"

#include "clib/simplex/simplex.h"

const char *const szXSTAT_[XSTAT_COUNT] = {
    "XSTAT_NA",      "XSTAT_CONT",    "XSTAT_OPT",    "XSTAT_INF",
    "XSTAT_INFORUNB", "XSTAT_UNB",    "XSTAT_ITERLIM", "XSTAT_SWITCH",
    "XSTAT_TIMELIM", "XSTAT_CTRLC",   "XSTAT_CUTOFF"};

const char *const szWFACT_[WFACT_COUNT] = {
    "WFACT_NO",       "WFACT_INIT",    "WFACT_REFACT",   "WFACT_MAXDMERGE",
    "WFACT_CHKOPT",   "WFACT_CHKFSB",  "WFACT_NUMERR",   "WFACT_CHKUNB",
    "WFACT_PHASECHG", "WFACT_ENDPERT", "WFACT_DENSETA",  "WFACT_LUSPACE",
    "WFACT_BUPERR",   "WFACT_CYCLING"};
