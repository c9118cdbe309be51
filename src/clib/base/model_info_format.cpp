// Formatted information: a header line of column labels and a line of values
// for a set of information items and parameters of a model, each column as
// wide as its printf format makes it. The set is one of the built-in tables
// chosen by a selector, the parameter list bapps_partable, or a format file
// of "label format key" lines supplied by the caller.
#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <new>
#include <string>
#include <vector>

#include "clib/base/model.h"
#include "clib/base/model_info.h"
#include "clib/base/model_info_format.h"
#include "clib/base/vq_internal.h"

namespace {

// Macro names of the information items the formatter resolves by key.
struct KeyLookup {
  int id;
  char name[60];
};
const KeyLookup key_lookup[] = {
    {11010, "VQ_IINFO_NUM_CONS"},
    {11011, "VQ_IINFO_NUM_VARS"},
    {11012, "VQ_IINFO_NUM_NONZ"},
    {11013, "VQ_IINFO_NUM_BIN"},
    {11014, "VQ_IINFO_NUM_INT"},
    {11015, "VQ_IINFO_NUM_CONT"},
    {11016, "VQ_IINFO_NUM_QC_NONZ"},
    {11017, "VQ_IINFO_NUM_NLP_NONZ"},
    {11018, "VQ_IINFO_NUM_NLPOBJ_NONZ"},
    {11019, "VQ_IINFO_NUM_RDCONS"},
    {11020, "VQ_IINFO_NUM_RDVARS"},
    {11021, "VQ_IINFO_NUM_RDNONZ"},
    {11022, "VQ_IINFO_NUM_RDINT"},
    {11023, "VQ_IINFO_LEN_VARNAMES"},
    {11024, "VQ_IINFO_LEN_CONNAMES"},
    {11025, "VQ_IINFO_NUM_NLP_CONS"},
    {11026, "VQ_IINFO_NUM_NLP_VARS"},
    {11027, "VQ_IINFO_NUM_SUF_ROWS"},
    {11028, "VQ_IINFO_NUM_IIS_ROWS"},
    {11029, "VQ_IINFO_NUM_SUF_BNDS"},
    {11030, "VQ_IINFO_NUM_IIS_BNDS"},
    {11031, "VQ_IINFO_NUM_SUF_COLS"},
    {11032, "VQ_IINFO_NUM_IUS_COLS"},
    {11033, "VQ_IINFO_NUM_CONES"},
    {11034, "VQ_IINFO_NUM_CONE_NONZ"},
    {11035, "VQ_IINFO_LEN_CONENAMES"},
    {11036, "VQ_DINFO_INST_VAL_MIN_COEF"},
    {11037, "VQ_IINFO_INST_VARNDX_MIN_COEF"},
    {11038, "VQ_IINFO_INST_CONNDX_MIN_COEF"},
    {11039, "VQ_DINFO_INST_VAL_MAX_COEF"},
    {11040, "VQ_IINFO_INST_VARNDX_MAX_COEF"},
    {11041, "VQ_IINFO_INST_CONNDX_MAX_COEF"},
    {11221, "VQ_IINFO_NLP_CALL_FUN"},
    {11222, "VQ_IINFO_NLP_CALL_DEV"},
    {11223, "VQ_IINFO_NLP_CALL_HES"},
    {11200, "VQ_IINFO_METHOD"},
    {11201, "VQ_DINFO_POBJ"},
    {11202, "VQ_DINFO_DOBJ"},
    {11203, "VQ_DINFO_PINFEAS"},
    {11204, "VQ_DINFO_DINFEAS"},
    {11205, "VQ_IINFO_MODEL_STATUS"},
    {11206, "VQ_IINFO_PRIMAL_STATUS"},
    {11207, "VQ_IINFO_DUAL_STATUS"},
    {11208, "VQ_IINFO_BASIC_STATUS"},
    {11209, "VQ_IINFO_BAR_ITER"},
    {11210, "VQ_IINFO_SIM_ITER"},
    {11211, "VQ_IINFO_NLP_ITER"},
    {11212, "VQ_IINFO_ELAPSED_TIME"},
    {11213, "VQ_DINFO_MSW_POBJ"},
    {11214, "VQ_IINFO_MSW_PASS"},
    {11215, "VQ_IINFO_MSW_NSOL"},
    {11216, "VQ_IINFO_IPM_STATUS"},
    {11217, "VQ_DINFO_IPM_POBJ"},
    {11218, "VQ_DINFO_IPM_DOBJ"},
    {11219, "VQ_DINFO_IPM_PINFEAS"},
    {11220, "VQ_DINFO_IPM_DINFEAS"},
    {11300, "VQ_IINFO_MIP_STATUS"},
    {11301, "VQ_DINFO_MIP_OBJ"},
    {11302, "VQ_DINFO_MIP_BESTBOUND"},
    {11303, "VQ_IINFO_MIP_SIM_ITER"},
    {11304, "VQ_IINFO_MIP_BAR_ITER"},
    {11305, "VQ_IINFO_MIP_NLP_ITER"},
    {11306, "VQ_IINFO_MIP_BRANCHCOUNT"},
    {11307, "VQ_IINFO_MIP_NEWIPSOL"},
    {11308, "VQ_IINFO_MIP_LPCOUNT"},
    {11309, "VQ_IINFO_MIP_ACTIVENODES"},
    {11310, "VQ_IINFO_MIP_LTYPE"},
    {11311, "VQ_IINFO_MIP_AOPTTIMETOSTOP"},
    {11312, "VQ_IINFO_MIP_NUM_TOTAL_CUTS"},
    {11313, "VQ_IINFO_MIP_GUB_COVER_CUTS"},
    {11314, "VQ_IINFO_MIP_FLOW_COVER_CUTS"},
    {11315, "VQ_IINFO_MIP_LIFT_CUTS"},
    {11316, "VQ_IINFO_MIP_PLAN_LOC_CUTS"},
    {11317, "VQ_IINFO_MIP_DISAGG_CUTS"},
    {11318, "VQ_IINFO_MIP_KNAPSUR_COVER_CUTS"},
    {11319, "VQ_IINFO_MIP_LATTICE_CUTS"},
    {11320, "VQ_IINFO_MIP_GOMORY_CUTS"},
    {11321, "VQ_IINFO_MIP_COEF_REDC_CUTS"},
    {11322, "VQ_IINFO_MIP_GCD_CUTS"},
    {11323, "VQ_IINFO_MIP_OBJ_CUT"},
    {11324, "VQ_IINFO_MIP_BASIS_CUTS"},
    {11325, "VQ_IINFO_MIP_CARDGUB_CUTS"},
    {11326, "VQ_IINFO_MIP_CLIQUE_CUTS"},
    {11327, "VQ_IINFO_MIP_CONTRA_CUTS"},
    {11328, "VQ_IINFO_MIP_GUB_CONS"},
    {11329, "VQ_IINFO_MIP_GLB_CONS"},
    {11330, "VQ_IINFO_MIP_PLANTLOC_CONS"},
    {11331, "VQ_IINFO_MIP_DISAGG_CONS"},
    {11332, "VQ_IINFO_MIP_SB_CONS"},
    {11333, "VQ_IINFO_MIP_IKNAP_CONS"},
    {11334, "VQ_IINFO_MIP_KNAP_CONS"},
    {11335, "VQ_IINFO_MIP_NLP_CONS"},
    {11336, "VQ_IINFO_MIP_CONT_CONS"},
    {11347, "VQ_DINFO_MIP_TOT_TIME"},
    {11348, "VQ_DINFO_MIP_OPT_TIME"},
    {11349, "VQ_DINFO_MIP_HEU_TIME"},
    {11350, "VQ_IINFO_MIP_SOLSTATUS_LAST_BRANCH"},
    {11351, "VQ_DINFO_MIP_SOLOBJVAL_LAST_BRANCH"},
    {11352, "VQ_IINFO_MIP_HEU_LEVEL"},
    {11353, "VQ_DINFO_MIP_PFEAS"},
    {11354, "VQ_DINFO_MIP_INTPFEAS"},
    {11374, "VQ_IINFO_MIP_STRATEGY_MASK"},
    {11600, "VQ_DINFO_GOP_OBJ"},
    {11601, "VQ_IINFO_GOP_SIM_ITER"},
    {11602, "VQ_IINFO_GOP_BAR_ITER"},
    {11603, "VQ_IINFO_GOP_NLP_ITER"},
    {11604, "VQ_DINFO_GOP_BESTBOUND"},
    {11605, "VQ_IINFO_GOP_STATUS"},
    {11606, "VQ_IINFO_GOP_LPCOUNT"},
    {11607, "VQ_IINFO_GOP_NLPCOUNT"},
    {11608, "VQ_IINFO_GOP_MIPCOUNT"},
    {11609, "VQ_IINFO_GOP_NEWSOL"},
    {11610, "VQ_IINFO_GOP_BOX"},
    {11611, "VQ_IINFO_GOP_BBITER"},
    {11612, "VQ_IINFO_GOP_SUBITER"},
    {11613, "VQ_IINFO_GOP_MIPBRANCH"},
    {11614, "VQ_IINFO_GOP_ACTIVEBOXES"},
    {11615, "VQ_IINFO_GOP_TOT_TIME"},
    {11616, "VQ_IINFO_GOP_MAXDEPTH"},
    {11619, "VQ_DINFO_GOP_SIM_ITER"},
    {11620, "VQ_DINFO_GOP_BAR_ITER"},
    {11621, "VQ_DINFO_GOP_NLP_ITER"},
    {11622, "VQ_DINFO_GOP_LPCOUNT"},
    {11623, "VQ_DINFO_GOP_NLPCOUNT"},
    {11624, "VQ_DINFO_GOP_MIPCOUNT"},
    {11625, "VQ_DINFO_GOP_BBITER"},
    {11626, "VQ_DINFO_GOP_SUBITER"},
    {11627, "VQ_DINFO_GOP_MIPBRANCH"},
    {11628, "VQ_DINFO_GOP_FIRST_TIME"},
    {11629, "VQ_DINFO_GOP_BEST_TIME"},
    {11700, "VQ_DINFO_SUB_OBJ"},
    {11701, "VQ_DINFO_SUB_PINF"},
    {11702, "VQ_DINFO_CUR_OBJ"},
    {11703, "VQ_IINFO_CUR_ITER"},
    {11712, "VQ_DINFO_CUR_ITER"},
    {11713, "VQ_DINFO_CUR_TIME"},
    {11704, "VQ_DINFO_CUR_BEST_BOUND"},
    {11705, "VQ_IINFO_CUR_STATUS"},
    {11706, "VQ_IINFO_CUR_LP_COUNT"},
    {11707, "VQ_IINFO_CUR_BRANCH_COUNT"},
    {11708, "VQ_IINFO_CUR_ACTIVE_COUNT"},
    {11709, "VQ_IINFO_CUR_NLP_COUNT"},
    {11710, "VQ_IINFO_CUR_MIP_COUNT"},
    {11711, "VQ_IINFO_CUR_CUT_COUNT"},
    {11800, "VQ_DINFO_GEN_PERCENT"},
    {11801, "VQ_IINFO_GEN_NONZ_TTL"},
    {11802, "VQ_IINFO_GEN_NONZ_NL"},
    {11803, "VQ_IINFO_GEN_ROW_NL"},
    {11804, "VQ_IINFO_GEN_VAR_NL"},
    {11850, "VQ_IINFO_IIS_BAR_ITER"},
    {11851, "VQ_IINFO_IIS_SIM_ITER"},
    {11856, "VQ_IINFO_IIS_TOT_TIME"},
    {11857, "VQ_IINFO_IIS_ACT_NODE"},
    {11858, "VQ_IINFO_IIS_LPCOUNT"},
    {11859, "VQ_IINFO_IIS_NLPCOUNT"},
    {11860, "VQ_IINFO_IIS_MIPCOUNT"},
    {11875, "VQ_IINFO_IUS_BAR_ITER"},
    {11876, "VQ_IINFO_IUS_SIM_ITER"},
    {11881, "VQ_IINFO_IUS_TOT_TIME"},
    {11882, "VQ_IINFO_IUS_ACT_NODE"},
    {11883, "VQ_IINFO_IUS_LPCOUNT"},
    {11884, "VQ_IINFO_IUS_NLPCOUNT"},
    {11885, "VQ_IINFO_IUS_MIPCOUNT"},
    {1022, "VQ_IINFO_OBJSENSE"},
    {990, "VQ_IINFO_VER_MAJOR"},
    {991, "VQ_IINFO_VER_MINOR"},
    {992, "VQ_IINFO_VER_BUILD"},
    {993, "VQ_IINFO_VER_REVISION"},
    {11999, "VQ_IINFO_ERR_OPTIM"},
    {11059, "VQ_IINFO_NUM_SPARS"},
    {13222, "VQ_IINFO_STOC_NUM_STAGES"},
    {13201, "VQ_DINFO_STOC_EVOBJ"},
    {13202, "VQ_DINFO_STOC_EVPI"},
    {13221, "VQ_DINFO_STOC_NUM_SCENARIOS"},
    {13231, "VQ_DINFO_STOC_NUM_COLS_DETEQI"},
    {13233, "VQ_DINFO_STOC_NUM_ROWS_DETEQI"},
    {0, ""}};

// Built-in tables, by selector of VQgetFormattedInfo.
const info_fmt_t lp_fmt[] = {
    {VQ_IINFO_NUM_CONS, "VQ_IINFO_NUM_CONS", "n_cons", "%8d,", " ? "},
    {VQ_IINFO_NUM_VARS, "VQ_IINFO_NUM_VARS", "n_vars", "%8d,", " ? "},
    {VQ_IINFO_NUM_NONZ, "VQ_IINFO_NUM_NONZ", "nonz", "%8d,", " ? "},
    {VQ_DINFO_POBJ, "VQ_DINFO_POBJ", "pobj", "%22.12g,", " ? "},
    {VQ_IINFO_SIM_ITER, "VQ_IINFO_SIM_ITER", "sim_iter", "%11d,", " ? "},
    {VQ_IINFO_BAR_ITER, "VQ_IINFO_BAR_ITER", "bar_iter", "%11d,", " ? "},
    {VQ_IINFO_NLP_ITER, "VQ_IINFO_NLP_ITER", "nlp_iter", "%11d,", " ? "},
    {VQ_IINFO_ELAPSED_TIME, "VQ_IINFO_ELAPSED_TIME", "etime", "%11d,", " ? "},
    {VQ_IINFO_METHOD, "VQ_IINFO_METHOD", "method", "%5d,", " ? "},
    {VQ_IINFO_MODEL_STATUS, "VQ_IINFO_MODEL_STATUS", "status", "%5d,", " ? "},
    {VQ_IINFO_ERR_OPTIM, "VQ_IINFO_ERR_OPTIM", "nerr", "%5d,", " ? "},
    {VQ_IINFO_ARCH_ID, "VQ_IINFO_ARCH_ID", "narch", "%5d,", " ? "},
    {VQ_IINFO_LPTOOL, "VQ_IINFO_LPTOOL", "nLPtool", "%5d ", " ? "},
    {0, "", "", "", ""}};

const info_fmt_t nlp_fmt[] = {
    {VQ_IINFO_NUM_CONS, "VQ_IINFO_NUM_CONS", "n_cons", "%8d,", " ? "},
    {VQ_IINFO_NUM_VARS, "VQ_IINFO_NUM_VARS", "n_vars", "%8d,", " ? "},
    {VQ_IINFO_NUM_NONZ, "VQ_IINFO_NUM_NONZ", "nonz", "%8d,", " ? "},
    {VQ_DINFO_POBJ, "VQ_DINFO_POBJ", "pobj", "%22.12g,", " ? "},
    {VQ_DINFO_PINFEAS, "VQ_DINFO_PINFEAS", "pinf", "%22.12g,", " ? "},
    {VQ_IINFO_SIM_ITER, "VQ_IINFO_SIM_ITER", "sim_iter", "%11d,", " ? "},
    {VQ_IINFO_BAR_ITER, "VQ_IINFO_BAR_ITER", "bar_iter", "%11d,", " ? "},
    {VQ_IINFO_NLP_ITER, "VQ_IINFO_NLP_ITER", "nlp_iter", "%11d,", " ? "},
    {VQ_IINFO_NLP_CALL_FUN, "VQ_IINFO_NLP_CALL_FUN", "ncalfun", "%11d,", " ? "},
    {VQ_IINFO_NLP_CALL_DEV, "VQ_IINFO_NLP_CALL_DEV", "ncaldev", "%11d,", " ? "},
    {VQ_IINFO_NLP_CALL_HES, "VQ_IINFO_NLP_CALL_HES", "ncalhes", "%11d,", " ? "},
    {VQ_IINFO_ELAPSED_TIME, "VQ_IINFO_ELAPSED_TIME", "etime", "%11d,", " ? "},
    {VQ_IINFO_METHOD, "VQ_IINFO_METHOD", "method", "%5d,", " ? "},
    {VQ_IINFO_MODEL_STATUS, "VQ_IINFO_MODEL_STATUS", "status", "%5d,", " ? "},
    {VQ_IINFO_ERR_OPTIM, "VQ_IINFO_ERR_OPTIM", "nerr", "%5d,", " ? "},
    {VQ_IINFO_NLP_THREADS, "VQ_IINFO_NLP_THREADS", "nTHREADS", "%5d,", " ? "},
    {VQ_SINFO_NLP_THREAD_LOAD, "VQ_SINFO_NLP_THREAD_LOAD", "sTHRLOAD", " %s,", " '%s' "},
    {VQ_IINFO_ARCH_ID, "VQ_IINFO_ARCH_ID", "narch", "%5d ", " ? "},
    {0, "", "", "", ""}};

const info_fmt_t gop_fmt[] = {
    {VQ_IINFO_GOP_STATUS, "VQ_IINFO_GOP_STATUS", "status", " %u,", " ? "},
    {VQ_IINFO_GOP_TOT_TIME, "VQ_IINFO_GOP_TOT_TIME", "goptime", " %u,", " ? "},
    {VQ_DINFO_GOP_FIRST_TIME, "VQ_DINFO_GOP_FIRST_TIME", "firsttime", " %22.3f,", " ? "},
    {VQ_DINFO_GOP_BEST_TIME, "VQ_DINFO_GOP_BEST_TIME", "besttime", " %22.3f,", " ? "},
    {VQ_IINFO_ERR_OPTIM, "VQ_IINFO_ERR_OPTIM", "err", " %u,", " ? "},
    {VQ_IINFO_GOP_BBITER, "VQ_IINFO_GOP_BBITER", "niter", " %u,", " ? "},
    {VQ_DINFO_GOP_OBJ, "VQ_DINFO_GOP_OBJ", "gopobj", " %22.12g,", " ? "},
    {VQ_DINFO_GOP_BESTBOUND, "VQ_DINFO_GOP_BESTBOUND", "bestbnd", " %22.12g,", " ? "},
    {VQ_IINFO_NUM_NLP_VARS, "VQ_IINFO_NUM_NLP_VARS", "nl_vars", " %u,", " ? "},
    {VQ_IINFO_NUM_NLP_CONS, "VQ_IINFO_NUM_NLP_CONS", "nl_cons", " %u,", " ? "},
    {VQ_IINFO_NUM_INT, "VQ_IINFO_NUM_INT", "int_vars", " %u,", " ? "},
    {VQ_IINFO_NUM_VARS, "VQ_IINFO_NUM_VARS", "n_vars", " %u,", " ? "},
    {VQ_IINFO_NUM_CONS, "VQ_IINFO_NUM_CONS", "n_cons", " %u,", " ? "},
    {VQ_IINFO_NUM_NONZ, "VQ_IINFO_NUM_NONZ", "Annz", " %u,", " ? "},
    {VQ_IINFO_GOP_BOX, "VQ_IINFO_GOP_BOX", "nbox", " %u,", " ? "},
    {VQ_IINFO_GOP_MAXDEPTH, "VQ_IINFO_GOP_MAXDEPTH", "maxdepth", " %u,", " ? "},
    {VQ_IINFO_GOP_ACTIVEBOXES, "VQ_IINFO_GOP_ACTIVEBOXES", "act_box", " %u,", " ? "},
    {VQ_IINFO_GOP_NEWSOL, "VQ_IINFO_GOP_NEWSOL", "it_newsol", " %u,", " ? "},
    {VQ_IINFO_GOP_SUBITER, "VQ_IINFO_GOP_SUBITER", "subiter", " %u,", " ? "},
    {VQ_IINFO_GOP_THREADS, "VQ_IINFO_GOP_THREADS", "nTHREADS", " %d,", " ? "},
    {VQ_SINFO_GOP_THREAD_LOAD, "VQ_SINFO_GOP_THREAD_LOAD", "sTHRLOAD", " %s,", " '%s' "},
    {VQ_IINFO_ARCH_ID, "VQ_IINFO_ARCH_ID", "narch", "%5d ", " ? "},
    {0, "", "", "", ""}};

// The MIP summary and the MIP run table share the result and counter rows.
template <std::size_t... N>
constexpr std::array<info_fmt_t, (N + ... + 1)> join_rows(const std::array<info_fmt_t, N> &...parts) {
  std::array<info_fmt_t, (N + ... + 1)> out{};  // the last row stays empty and ends the table
  std::size_t at = 0;
  ((std::copy(parts.begin(), parts.end(), out.begin() + at), at += N), ...);
  return out;
}

constexpr std::array<info_fmt_t, 3> kMipResultRows = {{
    {VQ_IINFO_MIP_STATUS, "VQ_IINFO_MIP_STATUS", "MIPstatus", " %u,", " ? "},
    {VQ_DINFO_MIP_BESTBOUND, "VQ_DINFO_MIP_BESTBOUND", "bestbound", " %22.12g,", " ? "},
    {VQ_DINFO_MIP_OBJ, "VQ_DINFO_MIP_OBJ", "MIPobjval", " %22.12g,", " ? "}}};

constexpr std::array<info_fmt_t, 12> kMipCountRows = {{
    {VQ_IINFO_MIP_LPCOUNT, "VQ_IINFO_MIP_LPCOUNT", "LP_count", " %u,", " ? "},
    {VQ_IINFO_MIP_BRANCHCOUNT, "VQ_IINFO_MIP_BRANCHCOUNT", "Branch_count", " %u,", " ? "},
    {VQ_IINFO_MIP_SIM_ITER, "VQ_IINFO_MIP_SIM_ITER", "sim_iter", " %u,", " ? "},
    {VQ_IINFO_MIP_BAR_ITER, "VQ_IINFO_MIP_BAR_ITER", "bar_iter", " %u,", " ? "},
    {VQ_IINFO_MIP_NLP_ITER, "VQ_IINFO_MIP_NLP_ITER", "nlp_iter", " %u,", " ? "},
    {VQ_IINFO_MIP_NUM_TOTAL_CUTS, "VQ_IINFO_MIP_NUM_TOTAL_CUTS", "totcuts", " %u,", " ? "},
    {VQ_DINFO_MIP_TOT_TIME, "VQ_DINFO_MIP_TOT_TIME", "tottime", " %.2f,", " ? "},
    {VQ_DINFO_MIP_OPT_TIME, "VQ_DINFO_MIP_OPT_TIME", "opttime", " %.2f,", " ? "},
    {VQ_DINFO_MIP_HEU_TIME, "VQ_DINFO_MIP_HEU_TIME", "heutime", " %.2f,", " ? "},
    {VQ_IINFO_ERR_OPTIM, "VQ_IINFO_ERR_OPTIM", "nerr", " %u,", " ? "},
    {VQ_IINFO_MIP_THREADS, "VQ_IINFO_MIP_THREADS", "nTHREADS", " %d,", " ? "},
    {VQ_SINFO_MIP_THREAD_LOAD, "VQ_SINFO_MIP_THREAD_LOAD", "sTHRLOAD", " %s,", " '%s' "}}};

constexpr auto mip_fmt = join_rows(std::array<info_fmt_t, 8>{{
    {VQ_IINFO_NUM_VARS, "VQ_IINFO_NUM_VARS", "n_vars", " %u,", " ? "},
    {VQ_IINFO_NUM_CONS, "VQ_IINFO_NUM_CONS", "n_cons", " %u,", " ? "},
    {VQ_IINFO_NUM_NONZ, "VQ_IINFO_NUM_NONZ", "nonz", " %u,", " ? "},
    {VQ_IINFO_NUM_INT, "VQ_IINFO_NUM_INT", "int_vars", " %u,", " ? "},
    {VQ_IINFO_NUM_RDVARS, "VQ_IINFO_NUM_RDVARS", "n_vars_red", " %u,", " ? "},
    {VQ_IINFO_NUM_RDCONS, "VQ_IINFO_NUM_RDCONS", "n_cons_red", " %u,", " ? "},
    {VQ_IINFO_NUM_RDNONZ, "VQ_IINFO_NUM_RDNONZ", "nonzeros_red", " %u,", " ? "},
    {VQ_IINFO_NUM_RDINT, "VQ_IINFO_NUM_RDINT", "n_int_red", " %u,", " ? "}}},
                                   kMipResultRows, kMipCountRows, std::array<info_fmt_t, 1>{{
    {VQ_IINFO_ARCH_ID, "VQ_IINFO_ARCH_ID", "narch", " %d ", " ? "}}});

constexpr auto miprun_fmt = join_rows(kMipResultRows, std::array<info_fmt_t, 2>{{
    {VQ_DINFO_MIP_PFEAS, "VQ_DINFO_MIP_PFEAS", "PFEAS", " %.2e,", " ? "},
    {VQ_DINFO_MIP_INTPFEAS, "VQ_DINFO_MIP_INTPFEAS", "INTFEAS", " %.2e,", " ? "}}},
                                      kMipCountRows, std::array<info_fmt_t, 2>{{
    {VQ_IINFO_ARCH_ID, "VQ_IINFO_ARCH_ID", "narch", " %d,", " ? "},
    {VQ_IINFO_MIP_STRATEGY_MASK, "VQ_IINFO_MIP_STRATEGY_MASK", "strategy", " %d ", " ? "}}});

const info_fmt_t db_lp_fmt[] = {
    {VQ_SINFO_MODEL_FILENAME, "VQ_SINFO_MODEL_FILENAME", "sNAME", " %-16s ,", " '%s',"},
    {VQ_IPARAM_VER_MAJOR, "VQ_IPARAM_VER_MAJOR", "nMAJ", "%5d,", " ? "},
    {VQ_IPARAM_VER_MINOR, "VQ_IPARAM_VER_MINOR", "nMIN", "%5d,", " ? "},
    {VQ_IPARAM_VER_BUILD, "VQ_IPARAM_VER_BUILD", "nBLD", "%5d,", " ? "},
    {VQ_IPARAM_VER_REVISION, "VQ_IPARAM_VER_REVISION", "nREV", "%5d,", " ? "},
    {VQ_IINFO_METHOD, "VQ_IINFO_METHOD", "nMETH", "%5d,", " ? "},
    {VQ_DINFO_POBJ, "VQ_DINFO_POBJ", "dBEST_OBJ", "%22.12g,", " ? "},
    {VQ_DINFO_PINFEAS, "VQ_DINFO_PINFEAS", "dPFEAS", "%12g,", " ? "},
    {VQ_DINFO_DINFEAS, "VQ_DINFO_DINFEAS", "dDFEAS", "%12g,", " ? "},
    {VQ_IINFO_ELAPSED_TIME, "VQ_IINFO_ELAPSED_TIME", "fTIME_TOT", "%9d,", " ? "},
    {VQ_IINFO_SIM_ITER, "VQ_IINFO_SIM_ITER", "nSIM_ITER", "%9d,", " ? "},
    {VQ_IINFO_BAR_ITER, "VQ_IINFO_BAR_ITER", "nBAR_ITER", "%9d,", " ? "},
    {VQ_IINFO_MODEL_STATUS, "VQ_IINFO_MODEL_STATUS", "nSTAT", "%5d,", " ? "},
    {VQ_IINFO_ERR_OPTIM, "VQ_IINFO_ERR_OPTIM", "nERR", "%5d,", " ? "},
    {VQ_IINFO_SIM_THREADS, "VQ_IINFO_SIM_THREADS", "nTHREADSim", "%5d,", " ? "},
    {VQ_IINFO_BAR_THREADS, "VQ_IINFO_BAR_THREADS", "nTHREADBar", "%5d,", " ? "},
    {VQ_IINFO_ARCH_ID, "VQ_IINFO_ARCH_ID", "narch", "%5d,", " ? "},
    {VQ_IINFO_LPTOOL, "VQ_IINFO_LPTOOL", "nLPtool", "%5d ", " ? "},
    {0, "", "", "", ""}};

const info_fmt_t db_nlp_fmt[] = {
    {VQ_SINFO_MODEL_FILENAME, "VQ_SINFO_MODEL_FILENAME", "sNAME", " %-16s ,", " '%s', "},
    {VQ_IPARAM_VER_MAJOR, "VQ_IPARAM_VER_MAJOR", "nMAJ", "%5d,", " ? "},
    {VQ_IPARAM_VER_MINOR, "VQ_IPARAM_VER_MINOR", "nMIN", "%5d,", " ? "},
    {VQ_IPARAM_VER_BUILD, "VQ_IPARAM_VER_BUILD", "nBLD", "%5d,", " ? "},
    {VQ_IPARAM_VER_REVISION, "VQ_IPARAM_VER_REVISION", "nREV", "%5d,", " ? "},
    {VQ_IINFO_METHOD, "VQ_IINFO_METHOD", "nMETH", "%5d,", " ? "},
    {VQ_DINFO_POBJ, "VQ_DINFO_POBJ", "dBEST_OBJ", "%22.12g,", " ? "},
    {VQ_DINFO_PINFEAS, "VQ_DINFO_PINFEAS", "dPFEAS", "%12g,", " ? "},
    {VQ_DINFO_DINFEAS, "VQ_DINFO_DINFEAS", "dDFEAS", "%12g,", " ? "},
    {VQ_IINFO_ELAPSED_TIME, "VQ_IINFO_ELAPSED_TIME", "fTOT_TIME", "%9d,", " ? "},
    {VQ_IINFO_SIM_ITER, "VQ_IINFO_SIM_ITER", "nSIM_ITER", "%9d,", " ? "},
    {VQ_IINFO_BAR_ITER, "VQ_IINFO_BAR_ITER", "nBAR_ITER", "%9d,", " ? "},
    {VQ_IINFO_NLP_ITER, "VQ_IINFO_NLP_ITER", "nNLP_ITER", "%9d,", " ? "},
    {VQ_IINFO_MODEL_STATUS, "VQ_IINFO_MODEL_STATUS", "nSTAT", "%5d,", " ? "},
    {VQ_IINFO_ERR_OPTIM, "VQ_IINFO_ERR_OPTIM", "nERR", "%5d,", " ? "},
    {VQ_IINFO_NLP_THREADS, "VQ_IINFO_NLP_THREADS", "nTHREADS", "%5d,", " ? "},
    {VQ_SINFO_NLP_THREAD_LOAD, "VQ_SINFO_NLP_THREAD_LOAD", "sTHRLOAD", "%s, ", " '%s' "},
    {VQ_IINFO_ARCH_ID, "VQ_IINFO_ARCH_ID", "narch", "%5d ", " ? "},
    {0, "", "", "", ""}};

const info_fmt_t db_gop_fmt[] = {
    {VQ_SINFO_MODEL_FILENAME, "VQ_SINFO_MODEL_FILENAME", "sNAME", " %-16s ,", " '%s', "},
    {VQ_IPARAM_VER_MAJOR, "VQ_IPARAM_VER_MAJOR", "nMAJ", "%5d,", " ? "},
    {VQ_IPARAM_VER_MINOR, "VQ_IPARAM_VER_MINOR", "nMIN", "%5d,", " ? "},
    {VQ_IPARAM_VER_BUILD, "VQ_IPARAM_VER_BUILD", "nBLD", "%5d,", " ? "},
    {VQ_IPARAM_VER_REVISION, "VQ_IPARAM_VER_REVISION", "nREV", "%5d,", " ? "},
    {VQ_DINFO_GOP_OBJ, "VQ_DINFO_GOP_OBJ", "dBEST_OBJ", "%22.12g,", " ? "},
    {VQ_DINFO_GOP_BESTBOUND, "VQ_DINFO_GOP_BESTBOUND", "dBEST_BND", "%22.12g,", " ? "},
    {VQ_IINFO_GOP_TOT_TIME, "VQ_IINFO_GOP_TOT_TIME", "fTIME_TOT", "%9u,", " ? "},
    {VQ_DINFO_GOP_FIRST_TIME, "VQ_DINFO_GOP_FIRST_TIME", "fTIME_FIRST", "%9.3f,", " ? "},
    {VQ_IINFO_GOP_SIM_ITER, "VQ_IINFO_GOP_SIM_ITER", "nSIM_ITER", "%9d,", " ? "},
    {VQ_IINFO_GOP_BAR_ITER, "VQ_IINFO_GOP_BAR_ITER", "nBAR_ITER", "%9d,", " ? "},
    {VQ_IINFO_GOP_NLP_ITER, "VQ_IINFO_GOP_NLP_ITER", "nNLP_ITER", "%9d,", " ? "},
    {VQ_IINFO_GOP_LPCOUNT, "VQ_IINFO_GOP_LPCOUNT", "nLP_TOT", "%9d,", " ? "},
    {VQ_IINFO_GOP_NLPCOUNT, "VQ_IINFO_GOP_NLPCOUNT", "nNLP_TOT", "%9d,", " ? "},
    {VQ_IINFO_GOP_MIPCOUNT, "VQ_IINFO_GOP_MIPCOUNT", "nMIP_TOT", "%9d,", " ? "},
    {VQ_IINFO_GOP_MIPBRANCH, "VQ_IINFO_GOP_MIPBRANCH", "nBRAN_TOT", "%9u,", " ? "},
    {VQ_IINFO_GOP_BOX, "VQ_IINFO_GOP_BOX", "nBOX_TOT", "%9u,", " ? "},
    {VQ_IINFO_GOP_ACTIVEBOXES, "VQ_IINFO_GOP_ACTIVEBOXES", "nACT_BOX", "%9u,", " ? "},
    {VQ_IINFO_GOP_MAXDEPTH, "VQ_IINFO_GOP_MAXDEPTH", "nDEP_MAX", "%9u,", " ? "},
    {VQ_IINFO_GOP_BBITER, "VQ_IINFO_GOP_BBITER", "nBB_ITER", "%9u,", " ? "},
    {VQ_IINFO_GOP_SUBITER, "VQ_IINFO_GOP_SUBITER", "nSUB_ITER", "%9u,", " ? "},
    {VQ_IINFO_GOP_NEWSOL, "VQ_IINFO_GOP_NEWSOL", "nNEW_SOL", "%9u,", " ? "},
    {VQ_IINFO_GOP_STATUS, "VQ_IINFO_GOP_STATUS", "nSTAT", "%5u,", " ? "},
    {VQ_IINFO_ERR_OPTIM, "VQ_IINFO_ERR_OPTIM", "nERR", "%5d,", " ? "},
    {VQ_IINFO_GOP_THREADS, "VQ_IINFO_GOP_THREADS", "nTHREADS", "%5d,", " ? "},
    {VQ_SINFO_GOP_THREAD_LOAD, "VQ_SINFO_GOP_THREAD_LOAD", "sTHRLOAD", "%s, ", " '%s' "},
    {VQ_IINFO_ARCH_ID, "VQ_IINFO_ARCH_ID", "narch", "%5d ", " ? "},
    {0, "", "", "", ""}};

const info_fmt_t db_milp_fmt[] = {
    {VQ_SINFO_MODEL_FILENAME, "VQ_SINFO_MODEL_FILENAME", "sNAME", " %-16s ,", " '%s', "},
    {VQ_IPARAM_VER_MAJOR, "VQ_IPARAM_VER_MAJOR", "nMAJ", "%5d,", " ? "},
    {VQ_IPARAM_VER_MINOR, "VQ_IPARAM_VER_MINOR", "nMIN", "%5d,", " ? "},
    {VQ_IPARAM_VER_BUILD, "VQ_IPARAM_VER_BUILD", "nBLD", "%5d,", " ? "},
    {VQ_IPARAM_VER_REVISION, "VQ_IPARAM_VER_REVISION", "nREV", "%5d,", " ? "},
    {VQ_DINFO_MIP_OBJ, "VQ_DINFO_MIP_OBJ", "dBEST_OBJ", "%22.12g,", " ? "},
    {VQ_DINFO_MIP_BESTBOUND, "VQ_DINFO_MIP_BESTBOUND", "dBEST_BND", "%22.12g,", " ? "},
    {VQ_DINFO_MIP_PFEAS, "VQ_DINFO_MIP_PFEAS", "dPFEAS", "%12g,", " ? "},
    {VQ_DINFO_MIP_INTPFEAS, "VQ_DINFO_MIP_INTPFEAS", "dINT_PFEAS", "%12g,", " ? "},
    {VQ_DINFO_MIP_TOT_TIME, "VQ_DINFO_MIP_TOT_TIME", "fTIME_TOT", "%9g,", " ? "},
    {VQ_DINFO_MIP_HEU_TIME, "VQ_DINFO_MIP_HEU_TIME", "fTIME_HEU", "%9g,", " ? "},
    {VQ_DINFO_MIP_OPT_TIME, "VQ_DINFO_MIP_OPT_TIME", "fTIME_OPT", "%9g,", " ? "},
    {VQ_IINFO_MIP_SIM_ITER, "VQ_IINFO_MIP_SIM_ITER", "nSIM_ITER", "%9d,", " ? "},
    {VQ_IINFO_MIP_BAR_ITER, "VQ_IINFO_MIP_BAR_ITER", "nBAR_ITER", "%9d,", " ? "},
    {VQ_IINFO_MIP_LPCOUNT, "VQ_IINFO_MIP_LPCOUNT", "nLP_TOT", "%9u,", " ? "},
    {VQ_IINFO_MIP_BRANCHCOUNT, "VQ_IINFO_MIP_BRANCHCOUNT", "nBRAN_TOT", "%9u,", " ? "},
    {VQ_IINFO_MIP_NUM_TOTAL_CUTS, "VQ_IINFO_MIP_NUM_TOTAL_CUTS", "nCUTS_TOT", "%9u,", " ? "},
    {VQ_IINFO_MIP_STATUS, "VQ_IINFO_MIP_STATUS", "nSTAT", "%5d,", " ? "},
    {VQ_IINFO_ERR_OPTIM, "VQ_IINFO_ERR_OPTIM", "nERR", "%5d,", " ? "},
    {VQ_IINFO_MIP_THREADS, "VQ_IINFO_MIP_THREADS", "nTHREADS", "%5d,", " ? "},
    {VQ_SINFO_MIP_THREAD_LOAD, "VQ_SINFO_MIP_THREAD_LOAD", "sTHRLOAD", "%s, ", " '%s' "},
    {VQ_IINFO_ARCH_ID, "VQ_IINFO_ARCH_ID", "narch", "%5d ", " ? "},
    {0, "", "", "", ""}};

const info_fmt_t db_minlp_fmt[] = {
    {VQ_SINFO_MODEL_FILENAME, "VQ_SINFO_MODEL_FILENAME", "sNAME", " %-16s ,", " '%s', "},
    {VQ_IPARAM_VER_MAJOR, "VQ_IPARAM_VER_MAJOR", "nMAJ", "%5d,", " ? "},
    {VQ_IPARAM_VER_MINOR, "VQ_IPARAM_VER_MINOR", "nMIN", "%5d,", " ? "},
    {VQ_IPARAM_VER_BUILD, "VQ_IPARAM_VER_BUILD", "nBLD", "%5d,", " ? "},
    {VQ_IPARAM_VER_REVISION, "VQ_IPARAM_VER_REVISION", "nREV", "%5d,", " ? "},
    {VQ_IINFO_MIP_STATUS, "VQ_IINFO_MIP_STATUS", "nSTAT", "%5d,", " ? "},
    {VQ_IINFO_ERR_OPTIM, "VQ_IINFO_ERR_OPTIM", "nERR", "%5d,", " ? "},
    {VQ_DINFO_MIP_OBJ, "VQ_DINFO_MIP_OBJ", "dBEST_OBJ", "%22.12g,", " ? "},
    {VQ_DINFO_MIP_BESTBOUND, "VQ_DINFO_MIP_BESTBOUND", "dBEST_BND", "%22.12g,", " ? "},
    {VQ_DINFO_MIP_PFEAS, "VQ_DINFO_MIP_PFEAS", "dPFEAS", "%12g,", " ? "},
    {VQ_DINFO_MIP_INTPFEAS, "VQ_DINFO_MIP_INTPFEAS", "dINT_PFEAS", "%12g,", " ? "},
    {VQ_DINFO_MIP_TOT_TIME, "VQ_DINFO_MIP_TOT_TIME", "fTIME_TOT", "%9g,", " ? "},
    {VQ_DINFO_MIP_HEU_TIME, "VQ_DINFO_MIP_HEU_TIME", "fTIME_HEU", "%9g,", " ? "},
    {VQ_DINFO_MIP_OPT_TIME, "VQ_DINFO_MIP_OPT_TIME", "fTIME_OPT", "%9g,", " ? "},
    {VQ_IINFO_MIP_SIM_ITER, "VQ_IINFO_MIP_SIM_ITER", "nSIM_ITER", "%9d,", " ? "},
    {VQ_IINFO_MIP_BAR_ITER, "VQ_IINFO_MIP_BAR_ITER", "nBAR_ITER", "%9d,", " ? "},
    {VQ_IINFO_MIP_NLP_ITER, "VQ_IINFO_MIP_NLP_ITER", "nNLP_ITER", "%9d,", " ? "},
    {VQ_IINFO_MIP_LPCOUNT, "VQ_IINFO_MIP_LPCOUNT", "nNLP_TOT", "%9u,", " ? "},
    {VQ_IINFO_MIP_BRANCHCOUNT, "VQ_IINFO_MIP_BRANCHCOUNT", "nBRAN_TOT", "%9u,", " ? "},
    {VQ_IINFO_MIP_NUM_TOTAL_CUTS, "VQ_IINFO_MIP_NUM_TOTAL_CUTS", "nCUTS_TOT", "%9u,", " ? "},
    {VQ_IINFO_MIP_THREADS, "VQ_IINFO_MIP_THREADS", "nTHREADS", "%5d,", " ? "},
    {VQ_SINFO_MIP_THREAD_LOAD, "VQ_SINFO_MIP_THREAD_LOAD", "sTHRLOAD", "%s, ", " '%s' "},
    {VQ_IINFO_ARCH_ID, "VQ_IINFO_ARCH_ID", "narch", "%5d ", " ? "},
    {0, "", "", "", ""}};

const info_fmt_t model_fmt[] = {
    {VQ_SINFO_MODEL_FILENAME, "VQ_SINFO_MODEL_FILENAME", "sNAME", " %s ,", " '%s', "},
    {VQ_SINFO_MODEL_SOURCE, "VQ_SINFO_MODEL_SOURCE", "sSOURCE", " %s ,", " '%s', "},
    {VQ_IINFO_OBJSENSE, "VQ_IINFO_OBJSENSE", "nOBJDIR", "%d,", " ? "},
    {VQ_IINFO_NUM_CONS, "VQ_IINFO_NUM_CONS", "nCONS", "%d,", " ? "},
    {VQ_IINFO_NUM_CONS_N, "VQ_IINFO_NUM_CONS_N", "nCONS_N", "%d,", " ? "},
    {VQ_IINFO_NUM_CONS_L, "VQ_IINFO_NUM_CONS_L", "nCONS_L", "%d,", " ? "},
    {VQ_IINFO_NUM_CONS_G, "VQ_IINFO_NUM_CONS_G", "nCONS_G", "%d,", " ? "},
    {VQ_IINFO_NUM_CONS_E, "VQ_IINFO_NUM_CONS_E", "nCONS_E", "%d,", " ? "},
    {VQ_IINFO_NUM_CONS_R, "VQ_IINFO_NUM_CONS_R", "nCONS_R", "%d,", " ? "},
    {VQ_IINFO_NUM_NLP_CONS, "VQ_IINFO_NUM_NLP_CONS", "nCONS_NL", "%d,", " ? "},
    {VQ_IINFO_NUM_VARS, "VQ_IINFO_NUM_VARS", "nVARS", "%d,", " ? "},
    {VQ_IINFO_NUM_VARS_LB, "VQ_IINFO_NUM_VARS_LB", "nVARS_L", "%d,", " ? "},
    {VQ_IINFO_NUM_VARS_UB, "VQ_IINFO_NUM_VARS_UB", "nVARS_U", "%d,", " ? "},
    {VQ_IINFO_NUM_VARS_LUB, "VQ_IINFO_NUM_VARS_LUB", "nVARS_LU", "%d,", " ? "},
    {VQ_IINFO_NUM_VARS_FR, "VQ_IINFO_NUM_VARS_FR", "nVARS_FR", "%d,", " ? "},
    {VQ_IINFO_NUM_VARS_FX, "VQ_IINFO_NUM_VARS_FX", "nVARS_FX", "%d,", " ? "},
    {VQ_IINFO_NUM_INT, "VQ_IINFO_NUM_INT", "nVARS_GI", "%d,", " ? "},
    {VQ_IINFO_NUM_BIN, "VQ_IINFO_NUM_BIN", "nVARS_BI", "%d,", " ? "},
    {VQ_IINFO_NUM_VARS_CARD, "VQ_IINFO_NUM_VARS_CARD", "nVARS_CR", "%d,", " ? "},
    {VQ_IINFO_NUM_VARS_SOS1, "VQ_IINFO_NUM_VARS_SOS1", "nVARS_S1", "%d,", " ? "},
    {VQ_IINFO_NUM_VARS_SOS2, "VQ_IINFO_NUM_VARS_SOS2", "nVARS_S2", "%d,", " ? "},
    {VQ_IINFO_NUM_VARS_SOS3, "VQ_IINFO_NUM_VARS_SOS3", "nVARS_S3", "%d,", " ? "},
    {VQ_IINFO_NUM_VARS_SCONT, "VQ_IINFO_NUM_VARS_SCONT", "nVARS_SC", "%d,", " ? "},
    {VQ_IINFO_NUM_NLP_VARS, "VQ_IINFO_NUM_NLP_VARS", "nVARS_NL", "%d,", " ? "},
    {VQ_IINFO_NUM_CONES, "VQ_IINFO_NUM_CONES", "nCONES", "%d,", " ? "},
    {VQ_IINFO_NUM_NONZ, "VQ_IINFO_NUM_NONZ", "nNNZ_LP", "%d,", " ? "},
    {VQ_IINFO_NUM_NLP_NONZ, "VQ_IINFO_NUM_NLP_NONZ", "nNNZ_NL", "%d,", " ? "},
    {VQ_IINFO_NUM_NLPOBJ_NONZ, "VQ_IINFO_NUM_NLPOBJ_NONZ", "nNNZ_NLO", "%d,", " ? "},
    {VQ_IINFO_NUM_QC_NONZ, "VQ_IINFO_NUM_QC_NONZ", "nNNZ_QC", "%d,", " ? "},
    {VQ_IINFO_NUM_CONE_NONZ, "VQ_IINFO_NUM_CONE_NONZ", "nNNZ_CONE", "%d,", " ? "},
    {VQ_IINFO_STOC_NUM_STAGES, "VQ_IINFO_STOC_NUM_STAGES", "nSTAGES", "%d,", " ? "},
    {VQ_IINFO_NUM_SPARS, "VQ_IINFO_NUM_SPARS", "nSPARS", "%d,", " ? "},
    {VQ_DINFO_STOC_NUM_SCENARIOS, "VQ_DINFO_STOC_NUM_SCENARIOS", "nSCENS", "%g,", " ? "},
    {VQ_DINFO_STOC_NUM_ROWS_DETEQI, "VQ_DINFO_STOC_NUM_ROWS_DETEQI", "nCONSDEQ", "%g,", " ? "},
    {VQ_DINFO_STOC_NUM_COLS_DETEQI, "VQ_DINFO_STOC_NUM_COLS_DETEQI", "nVARSDEQ", "%g", " ? "},
    {0, "", "", "", ""}};

const info_fmt_t db_iis_fmt[] = {
    {VQ_SINFO_MODEL_FILENAME, "VQ_SINFO_MODEL_FILENAME", "sNAME", " %s ,", " '%s', "},
    {VQ_IPARAM_VER_MAJOR, "VQ_IPARAM_VER_MAJOR", "nMAJ", "%d,", " ? "},
    {VQ_IPARAM_VER_MINOR, "VQ_IPARAM_VER_MINOR", "nMIN", "%d,", " ? "},
    {VQ_IPARAM_VER_BUILD, "VQ_IPARAM_VER_BUILD", "nBLD", "%d,", " ? "},
    {VQ_IPARAM_VER_REVISION, "VQ_IPARAM_VER_REVISION", "nREV", "%d,", " ? "},
    {VQ_IPARAM_IIS_INFEAS_NORM, "VQ_IPARAM_IIS_INFEAS_NORM", "nNORM", "%d,", " ? "},
    {VQ_IPARAM_IIS_METHOD, "VQ_IPARAM_IIS_METHOD", "nMETH", "%d,", " ? "},
    {VQ_IINFO_IIS_TOT_TIME, "VQ_IINFO_IIS_TOT_TIME", "fTIME_TOT", "%d,", " ? "},
    {VQ_IINFO_NUM_SUF_ROWS, "VQ_IINFO_NUM_SUF_ROWS", "nROWS_SUF", "%d,", " ? "},
    {VQ_IINFO_NUM_IIS_ROWS, "VQ_IINFO_NUM_IIS_ROWS", "nROWS_IIS", "%d,", " ? "},
    {VQ_IINFO_NUM_SUF_BNDS, "VQ_IINFO_NUM_SUF_BNDS", "nBNDS_SUF", "%d,", " ? "},
    {VQ_IINFO_NUM_IIS_BNDS, "VQ_IINFO_NUM_IIS_BNDS", "nBNDS_IIS", "%d,", " ? "},
    {VQ_IINFO_IIS_SIM_ITER, "VQ_IINFO_IIS_SIM_ITER", "nSIM_ITER", "%d,", " ? "},
    {VQ_IINFO_IIS_BAR_ITER, "VQ_IINFO_IIS_BAR_ITER", "nBAR_ITER", "%d,", " ? "},
    {VQ_IINFO_IIS_NLP_ITER, "VQ_IINFO_IIS_NLP_ITER", "nNLP_ITER", "%d,", " ? "},
    {VQ_IINFO_IIS_LPCOUNT, "VQ_IINFO_IIS_LPCOUNT", "nLP_TOT", "%d,", " ? "},
    {VQ_IINFO_IIS_MIPCOUNT, "VQ_IINFO_IIS_MIPCOUNT", "nMIP_TOT", "%d,", " ? "},
    {VQ_IINFO_IIS_NLPCOUNT, "VQ_IINFO_IIS_NLPCOUNT", "nNLP_TOT", "%d,", " ? "},
    {VQ_IINFO_ERR_OPTIM, "VQ_IINFO_ERR_OPTIM", "nERR", "%d,", " ? "},
    {VQ_IINFO_IIS_THREADS, "VQ_IINFO_IIS_THREADS", "nTHREADS", "%d,", " ? "},
    {VQ_IINFO_ARCH_ID, "VQ_IINFO_ARCH_ID", "narch", "%d ", " ? "},
    {VQ_IINFO_NUM_SUF_INTS, "VQ_IINFO_NUM_SUF_INTS", "nINTS_SUF", "%d,", " ? "},
    {VQ_IINFO_NUM_IIS_INTS, "VQ_IINFO_NUM_IIS_INTS", "nINTS_IIS", "%d,", " ? "},
    {0, "", "", "", ""}};

const info_fmt_t db_ius_fmt[] = {
    {VQ_SINFO_MODEL_FILENAME, "VQ_SINFO_MODEL_FILENAME", "sNAME", " %s ,", " '%s', "},
    {VQ_IPARAM_VER_MAJOR, "VQ_IPARAM_VER_MAJOR", "nMAJ", "%d,", " ? "},
    {VQ_IPARAM_VER_MINOR, "VQ_IPARAM_VER_MINOR", "nMIN", "%d,", " ? "},
    {VQ_IPARAM_VER_BUILD, "VQ_IPARAM_VER_BUILD", "nBLD", "%d,", " ? "},
    {VQ_IPARAM_VER_REVISION, "VQ_IPARAM_VER_REVISION", "nREV", "%d,", " ? "},
    {VQ_IINFO_IUS_TOT_TIME, "VQ_IINFO_IUS_TOT_TIME", "fTIME_TOT", "%d,", " ? "},
    {VQ_IINFO_NUM_SUF_COLS, "VQ_IINFO_NUM_SUF_COLS", "nCOLS_SUF", "%d,", " ? "},
    {VQ_IINFO_NUM_IUS_COLS, "VQ_IINFO_NUM_IUS_COLS", "nCOLS_IUS", "%d,", " ? "},
    {VQ_IINFO_IUS_SIM_ITER, "VQ_IINFO_IUS_SIM_ITER", "nSIM_ITER", "%d,", " ? "},
    {VQ_IINFO_IUS_BAR_ITER, "VQ_IINFO_IUS_BAR_ITER", "nBAR_ITER", "%d,", " ? "},
    {VQ_IINFO_IUS_NLP_ITER, "VQ_IINFO_IUS_NLP_ITER", "nNLP_ITER", "%d,", " ? "},
    {VQ_IINFO_IUS_LPCOUNT, "VQ_IINFO_IUS_LPCOUNT", "nLP_TOT", "%d,", " ? "},
    {VQ_IINFO_IUS_MIPCOUNT, "VQ_IINFO_IUS_MIPCOUNT", "nMIP_TOT", "%d,", " ? "},
    {VQ_IINFO_IUS_NLPCOUNT, "VQ_IINFO_IUS_NLPCOUNT", "nNLP_TOT", "%d,", " ? "},
    {VQ_IINFO_ERR_OPTIM, "VQ_IINFO_ERR_OPTIM", "nERR", "%d,", " ? "},
    {VQ_IINFO_IUS_THREADS, "VQ_IINFO_IUS_THREADS", "nTHREADS", "%d,", " ? "},
    {VQ_IINFO_ARCH_ID, "VQ_IINFO_ARCH_ID", "narch", "%d ", " ? "},
    {0, "", "", "", ""}};

const info_fmt_t sp_fmt[] = {
    {VQ_SINFO_STOC_FILENAME, "VQ_SINFO_STOC_FILENAME", "sNAME", " %-18s ,", " '%s', "},
    {VQ_IPARAM_STOC_METHOD, "VQ_IPARAM_STOC_METHOD", "nMETHOD", "%8d,", " ? "},
    {VQ_DINFO_STOC_EVOBJ, "VQ_DINFO_STOC_EVOBJ", "dEVOBJ", "%22g,", " ? "},
    {VQ_DINFO_STOC_EVPI, "VQ_DINFO_STOC_EVPI", "dEVPI", "%13g,", " ? "},
    {VQ_DINFO_STOC_EVMU, "VQ_DINFO_STOC_EVMU", "dEVMU", "%13g,", " ? "},
    {VQ_DINFO_STOC_PINFEAS, "VQ_DINFO_STOC_PINFEAS", "dPFEAS", "%13g,", " ? "},
    {VQ_DINFO_STOC_DINFEAS, "VQ_DINFO_STOC_DINFEAS", "dDFEAS", "%13g,", " ? "},
    {VQ_IINFO_STOC_SIM_ITER, "VQ_IINFO_STOC_SIM_ITER", "nSIM_ITER", "%9d,", " ? "},
    {VQ_IINFO_STOC_BAR_ITER, "VQ_IINFO_STOC_BAR_ITER", "nBAR_ITER", "%9d,", " ? "},
    {VQ_IINFO_STOC_NLP_ITER, "VQ_IINFO_STOC_NLP_ITER", "nNLP_ITER", "%9d,", " ? "},
    {VQ_IINFO_STOC_NUM_NBF_CUTS, "VQ_IINFO_STOC_NUM_NBF_CUTS", "nNBF_CUTS", "%9d,", " ? "},
    {VQ_IINFO_STOC_NUM_NBO_CUTS, "VQ_IINFO_STOC_NUM_NBO_CUTS", "nNBO_CUTS", "%9d,", " ? "},
    {VQ_DINFO_STOC_TOTAL_TIME, "VQ_DINFO_STOC_TOTAL_TIME", "fTIME_TOT", "%9.2f,", " ? "},
    {VQ_IINFO_STOC_STATUS, "VQ_IINFO_STOC_STATUS", "nSTAT", "%5d,", " ? "},
    {VQ_IINFO_ERR_OPTIM, "VQ_IINFO_ERR_OPTIM", "nERR", "%6d,", " ? "},
    {VQ_IINFO_STOC_NUM_SCENARIOS, "VQ_IINFO_STOC_NUM_SCENARIOS", "nSCENS", "%6d,", " ? "},
    {VQ_IINFO_STOC_NUM_BUCKETS, "VQ_IINFO_STOC_NUM_BUCKETS", "nBUCKETS", "%8d,", " ? "},
    {VQ_IINFO_STOC_THREADS, "VQ_IINFO_STOC_THREADS", "nTHREADS", "%8d,", " ? "},
    {VQ_SINFO_STOC_THREAD_LOAD, "VQ_SINFO_STOC_THREAD_LOAD", "sTHRLOAD", " %s, ", " '%s' "},
    {VQ_IINFO_ARCH_ID, "VQ_IINFO_ARCH_ID", "narch", "%5d ", " ? "},
    {0, "", "", "", ""}};

const info_fmt_t db_cur_fmt[] = {
    {VQ_SINFO_MODEL_FILENAME, "VQ_SINFO_MODEL_FILENAME", "sNAME", " %-16s ,", " '%s', "},
    {VQ_IPARAM_VER_MAJOR, "VQ_IPARAM_VER_MAJOR", "nMAJ", "%5d,", " ? "},
    {VQ_IPARAM_VER_MINOR, "VQ_IPARAM_VER_MINOR", "nMIN", "%5d,", " ? "},
    {VQ_IPARAM_VER_REVISION, "VQ_IPARAM_VER_REVISION", "nREV", "%5d,", " ? "},
    {VQ_IPARAM_SOLVER_METHOD, "VQ_IPARAM_SOLVER_METHOD", "nSOLVER", "%7d,", " ? "},
    {VQ_DINFO_CUR_OBJ, "VQ_DINFO_CUR_OBJ", "dBEST_OBJ", "%22.12g,", " ? "},
    {VQ_DINFO_CUR_BEST_BOUND, "VQ_DINFO_CUR_BEST_BOUND", "dBEST_BND", "%22.12g,", " ? "},
    {VQ_DINFO_SUB_PINF, "VQ_DINFO_SUB_PINF", "dPFEAS", "%12g,", " ? "},
    {VQ_DINFO_CUR_TIME, "VQ_DINFO_CUR_TIME", "fTIME_TOT", "%9g,", " ? "},
    {VQ_DINFO_CUR_ITER, "VQ_DINFO_CUR_ITER", "fITER_TOT", "%9g,", " ? "},
    {VQ_IINFO_CUR_LP_COUNT, "VQ_IINFO_CUR_LP_COUNT", "nLP_TOT", "%9d,", " ? "},
    {VQ_IINFO_CUR_NLP_COUNT, "VQ_IINFO_CUR_NLP_COUNT", "nNLP_TOT", "%9d,", " ? "},
    {VQ_IINFO_CUR_MIP_COUNT, "VQ_IINFO_CUR_MIP_COUNT", "nMIP_TOT", "%9d,", " ? "},
    {VQ_IINFO_CUR_BRANCH_COUNT, "VQ_IINFO_CUR_BRANCH_COUNT", "nBRAN_TOT", "%9d,", " ? "},
    {VQ_IINFO_CUR_ACTIVE_COUNT, "VQ_IINFO_CUR_ACTIVE_COUNT", "nACTV_TOT", "%9d,", " ? "},
    {VQ_IINFO_CUR_CUT_COUNT, "VQ_IINFO_CUR_CUT_COUNT", "nCUT_TOT", "%9d,", " ? "},
    {VQ_IINFO_CUR_STATUS, "VQ_IINFO_CUR_STATUS", "nSTAT", "%5d,", " ? "},
    {VQ_IINFO_ERR_OPTIM, "VQ_IINFO_ERR_OPTIM", "nERR", "%5d,", " ? "},
    {VQ_IINFO_ARCH_ID, "VQ_IINFO_ARCH_ID", "narch", "%5d ", " ? "},
    {0, "", "", "", ""}};

const int bapps_partable[] = {
    VQ_IPARAM_DECOMPOSITION_TYPE, VQ_IPARAM_LP_SCALE, VQ_IPARAM_SPLEX_PPRICING,
    VQ_IPARAM_SPLEX_REFACFRQ, VQ_IPARAM_BARRIER_SOLVER, VQ_IPARAM_PROB_TO_SOLVE,
    VQ_IPARAM_SPLEX_DPRICING, VQ_IPARAM_SPLEX_DUAL_PHASE, VQ_IPARAM_LP_PRELEVEL,
    VQ_IPARAM_SOLVER_PRE_ELIM_FILL, VQ_IPARAM_MIP_PRE_ELIM_FILL, VQ_IPARAM_SOLVER_IUSOL,
    VQ_DPARAM_SOLVER_CUTOFFVAL, VQ_DPARAM_SOLVER_FEASTOL, VQ_IPARAM_SOLVER_RESTART,
    VQ_IPARAM_SOLVER_IPMSOL, VQ_DPARAM_SOLVER_OPTTOL, VQ_IPARAM_SOLVER_USECUTOFFVAL,
    VQ_IPARAM_NLP_SOLVE_AS_LP, VQ_IPARAM_NLP_SOLVER, VQ_IPARAM_NLP_SUBSOLVER,
    VQ_DPARAM_NLP_PSTEP_FINITEDIFF, VQ_IPARAM_NLP_DERIV_DIFFTYPE, VQ_DPARAM_NLP_FEASTOL,
    VQ_DPARAM_NLP_REDGTOL, VQ_DPARAM_NLP_INF, VQ_IPARAM_NLP_USE_CRASH,
    VQ_IPARAM_NLP_USE_STEEPEDGE, VQ_IPARAM_NLP_USE_SLP, VQ_IPARAM_NLP_USE_SELCONEVAL,
    VQ_IPARAM_NLP_LINEARZ, VQ_IPARAM_NLP_STARTPOINT, VQ_IPARAM_NLP_CONVEXRELAX,
    VQ_IPARAM_NLP_CR_ALG_REFORM, VQ_IPARAM_NLP_QUADCHK, VQ_IPARAM_NLP_AUTODERIV,
    VQ_IPARAM_NLP_AUTOHESS, VQ_IPARAM_NLP_MAXLOCALSEARCH, VQ_IPARAM_NLP_CONOPT_VER,
    VQ_IPARAM_NLP_USE_VARKO_CRASH, VQ_IPARAM_MIP_PRELEVEL, VQ_IPARAM_MIP_NODESELRULE,
    VQ_DPARAM_MIP_BIGM_FOR_INTTOL, VQ_DPARAM_MIP_INTTOL, VQ_DPARAM_MIP_RELINTTOL,
    VQ_DPARAM_MIP_RELOPTTOL, VQ_DPARAM_MIP_PEROPTTOL, VQ_IPARAM_MIP_MAXCUTPASS_TOP,
    VQ_IPARAM_MIP_MAXCUTPASS_TREE, VQ_DPARAM_MIP_ADDCUTPER, VQ_DPARAM_MIP_ADDCUTPER_TREE,
    VQ_IPARAM_MIP_MAXNONIMP_CUTPASS, VQ_IPARAM_MIP_CUTLEVEL_TOP, VQ_IPARAM_MIP_CUTLEVEL_TREE,
    VQ_IPARAM_MIP_CUTDEPTH, VQ_IPARAM_MIP_CUTFREQ, VQ_IPARAM_MIP_HEULEVEL,
    VQ_IPARAM_MIP_STRONGBRANCHLEVEL, VQ_IPARAM_MIP_STRONGBRANCHDONUM, VQ_IPARAM_MIP_MAKECUT_INACTIVE_COUNT,
    VQ_IPARAM_MIP_TREEREORDERLEVEL, VQ_IPARAM_MIP_BRANCHDIR, VQ_IPARAM_MIP_TOPOPT,
    VQ_IPARAM_MIP_REOPT, VQ_IPARAM_MIP_SOLVERTYPE, VQ_IPARAM_MIP_BRANCHRULE,
    VQ_DPARAM_MIP_REDCOSTFIX_CUTOFF, VQ_DPARAM_MIP_ADDCUTOBJTOL, VQ_IPARAM_MIP_BRANCH_PRIO,
    VQ_IPARAM_MIP_SCALING_BOUND, VQ_DPARAM_MIP_PSEUDOCOST_WEIGT, VQ_DPARAM_MIP_LBIGM,
    VQ_DPARAM_MIP_DELTA, VQ_IPARAM_MIP_DUAL_SOLUTION, VQ_IPARAM_MIP_AGGCUTLIM_TOP,
    VQ_IPARAM_MIP_AGGCUTLIM_TREE, VQ_DPARAM_MIP_SWITCHFAC_SIM_IPM_ITER, VQ_DPARAM_MIP_SWITCHFAC_SIM_IPM_TIME,
    VQ_IPARAM_MIP_ANODES_SWITCH_DF, VQ_IPARAM_MIP_USE_INT_ZERO_TOL, VQ_DPARAM_MIP_ABSOPTTOL,
    VQ_DPARAM_MIP_MINABSOBJSTEP, VQ_IPARAM_MIP_PSEUDOCOST_RULE, VQ_IPARAM_MIP_ENUM_HEUMODE,
    VQ_IPARAM_MIP_PRELEVEL_TREE, VQ_IPARAM_MIP_USE_CUTS_HEU, VQ_DPARAM_MIP_REDCOSTFIX_CUTOFF_TREE,
    VQ_DPARAM_GOP_RELOPTTOL, VQ_DPARAM_GOP_ABSOPTTOL, VQ_DPARAM_GOP_PEROPTTOL,
    VQ_DPARAM_GOP_FLTTOL, VQ_DPARAM_GOP_BOXTOL, VQ_DPARAM_GOP_WIDTOL,
    VQ_DPARAM_GOP_DELTATOL, VQ_DPARAM_GOP_BNDLIM, VQ_DPARAM_GOP_OBJ_THRESHOLD,
    VQ_IPARAM_GOP_OPTCHKMD, VQ_IPARAM_GOP_BRANCHMD, VQ_IPARAM_GOP_MAXWIDMD,
    VQ_IPARAM_GOP_PRELEVEL, VQ_IPARAM_GOP_POSTLEVEL, VQ_IPARAM_GOP_BBSRCHMD,
    VQ_IPARAM_GOP_DECOMPPTMD, VQ_IPARAM_GOP_ALGREFORMMD, VQ_IPARAM_GOP_RELBRNDMD,
    VQ_IPARAM_GOP_BNDLIM_MODE, VQ_IPARAM_GOP_CORELEVEL, VQ_IPARAM_GOP_OPT_MODE,
    VQ_IPARAM_GOP_HEU_MODE, VQ_IPARAM_GOP_SUBOUT_MODE, VQ_IPARAM_GOP_USE_NLPSOLVE,
    VQ_IPARAM_GOP_LSOLBRANLIM, VQ_IPARAM_GOP_LPSOPT, VQ_IPARAM_GOP_QUADMD,
    VQ_IPARAM_GOP_QUAD_METHOD, VQ_IPARAM_GOP_MULTILINEAR, VQ_IPARAM_IIS_ANALYZE_LEVEL,
    VQ_IPARAM_IUS_ANALYZE_LEVEL, VQ_IPARAM_IIS_TOPOPT, VQ_IPARAM_IIS_REOPT,
    VQ_IPARAM_IIS_USE_SFILTER, VQ_IPARAM_IIS_USE_EFILTER, VQ_IPARAM_IIS_USE_GOP,
    VQ_IPARAM_IIS_GETMODE, VQ_IPARAM_IIS_INFEAS_NORM, VQ_IPARAM_IIS_METHOD,
    VQ_DPARAM_LP_AIJ_ZEROTOL, VQ_DPARAM_LP_PIV_ZEROTOL,
    -1};

const info_fmt_t *builtin_table(int selector) {
  static const info_fmt_t *const tables[17] = {lp_fmt,      nlp_fmt,      gop_fmt,     mip_fmt.data(), miprun_fmt.data(),
                                               db_lp_fmt,   db_nlp_fmt,   db_gop_fmt,  db_milp_fmt, db_minlp_fmt,
                                               nullptr,     model_fmt,    model_fmt,   db_iis_fmt, db_ius_fmt,
                                               sp_fmt,      db_cur_fmt};
  return selector >= 0 && selector <= 16 ? tables[selector] : nullptr;
}

enum Kind { K_DOU, K_INT, K_STR, K_NONE };

Kind kind_of(const char *key, bool *param) {
  *param = strstr(key, "DPARAM") || strstr(key, "IPARAM");
  if (strstr(key, "DINFO") || strstr(key, "DPARAM")) return K_DOU;
  if (strstr(key, "IINFO") || strstr(key, "IPARAM")) return K_INT;
  if (strstr(key, "SINFO")) return K_STR;
  return K_NONE;
}

// Checks that a format holds exactly one conversion, of the item's kind,
// with a bounded width and precision and no %n or '*'; `conv` receives the
// position of the conversion letter.
bool format_ok(const char *fmt, Kind kind, size_t *conv) {
  int found = 0;
  for (size_t i = 0; fmt[i]; ++i) {
    if (fmt[i] != '%') continue;
    if (fmt[i + 1] == '%') {
      ++i;
      continue;
    }
    size_t j = i + 1;
    while (fmt[j] && strchr("-+ #0", fmt[j])) ++j;
    int width = 0, prec = 0;
    while (isdigit((unsigned char)fmt[j])) width = width * 10 + (fmt[j++] - '0');
    if (fmt[j] == '.') {
      ++j;
      while (isdigit((unsigned char)fmt[j])) prec = prec * 10 + (fmt[j++] - '0');
    }
    if (width > 200 || prec > 200) return false;
    char c = fmt[j];
    bool ok = (kind == K_DOU && c && strchr("eEfFgG", c)) || (kind == K_INT && c && strchr("diuxXo", c)) ||
              (kind == K_STR && c == 's');
    if (!ok || ++found > 1) return false;
    *conv = j;
    i = j;
  }
  return found == 1;
}

// The format with its conversion letter turned into 's' (precision kept).
std::string as_text_format(const char *fmt, size_t conv) {
  std::string f = fmt;
  f[conv] = 's';
  return f;
}

void put(char *out, bool first, const char *text) {
  if (!out) return;
  if (first) out[0] = 0;
  strcat(out, text);
}

int resolve_id(const info_fmt_t &row) {
  for (const KeyLookup *k = key_lookup; k->name[0]; ++k)
    if (strncmp(k->name, row.key, 60) == 0) return k->id;
  return row.id;
}

}  // namespace

int VQI_get_info_byfmt(Model *m, const info_fmt_t *items, char *values, char *header) {
  if (!m || !items) return 2010;
  if (values) values[0] = 0;
  if (header) header[0] = 0;
  int rc = 0;
  bool first = true;
  for (const info_fmt_t *row = items; row->key[0]; ++row) {
    bool param = false;
    Kind kind = kind_of(row->key, &param);
    if (kind == K_NONE) continue;
    size_t conv = 0;
    if (!format_ok(row->fmt, kind, &conv)) {
      rc = 2025;
      continue;
    }
    const int id = resolve_id(*row);
    char val[256], lab[256];
    if (kind == K_DOU) {
      double d = -1.0;
      rc = param ? VQgetModelDouParameter(m, id, &d)
                 : (id >= 11700 && id <= 11713 ? VQgetFinalInfo(m, id, &d) : VQgetInfo(m, id, &d));
      snprintf(val, sizeof val, row->fmt, d);
    } else if (kind == K_INT) {
      int v = -1;
      rc = param ? VQgetModelIntParameter(m, id, &v)
                 : (id >= 11700 && id <= 11713 ? VQgetFinalInfo(m, id, &v) : VQgetInfo(m, id, &v));
      if (!param && id == 11200) {
        int ext = 0;
        VQgetModelIntParameter(m, VQ_IPARAM_SPLEX_USE_EXTERNAL, &ext);
        v = ext * 1000 + v;
      }
      snprintf(val, sizeof val, row->fmt, v);
    } else {
      char text[1024] = "";
      rc = VQgetInfo(m, id, text);
      if (rc == 0) {
        int sql = 0;
        VQgetModelIntParameter(m, VQ_IPARAM_FMT_ISSQL, &sql);
        size_t sconv = 0;
        const char *f = (sql == 1 && format_ok(row->fmt_sql, K_STR, &sconv)) ? row->fmt_sql : row->fmt;
        snprintf(val, sizeof val, f, text);
      } else {
        snprintf(val, sizeof val, as_text_format(row->fmt, conv).c_str(), " ");
      }
    }
    snprintf(lab, sizeof lab, as_text_format(row->fmt, conv).c_str(), row->label);
    put(values, first, val);
    put(header, first, lab);
    first = false;
  }
  return rc;
}

int VQI_get_param_byfmt(Model *m, char *header, char *values) {
  if (!m) return 2010;
  if (values) values[0] = 0;
  if (header) header[0] = 0;
  int rc = 0;
  bool first = true;
  for (const int *p = bapps_partable; *p != -1; ++p) {
    const char *name = VQgetParamMacroNamePtr(m->env, *p);
    int type = 0, id = 0;
    if (!name || VQgetParamMacroID(m->env, name, &type, &id) != 0) continue;
    char val[64];
    if (type == VQ_DOUBLE_PARAMETER_TYPE) {
      double d = 0;
      rc = VQgetModelDouParameter(m, *p, &d);
      if (rc) continue;
      snprintf(val, sizeof val, "%g, ", d);
    } else {
      int v = 0;
      rc = VQgetModelIntParameter(m, *p, &v);
      if (rc) continue;
      snprintf(val, sizeof val, "%d, ", v);
    }
    std::string lab = std::string(name) + ", ";
    put(values, first, val);
    put(header, first, lab.c_str());
    first = false;
  }
  for (char *out : {values, header}) {
    if (!out) continue;
    char *comma = strrchr(out, ',');
    if (comma) *comma = 0;
  }
  return rc;
}

namespace {

// Rows of a format file: "label format key" per line, tokens split at
// blanks, tabs, commas and semicolons; a line with fewer than three tokens
// ends the list, one with more answers 2015. At most 175 rows are read.
int read_format_file(const char *path, std::vector<info_fmt_t> &rows) {
  std::ifstream in(path);
  if (!in) return 2002;
  rows.assign(176, info_fmt_t{});
  std::string line;
  for (int r = 0; r < 175 && std::getline(in, line); ++r) {
    std::vector<std::string> tok;
    size_t i = 0;
    const char *sep = " \t,;\r\n";
    while (i < line.size()) {
      while (i < line.size() && strchr(sep, line[i])) ++i;
      size_t j = i;
      while (j < line.size() && !strchr(sep, line[j])) ++j;
      if (j > i) tok.emplace_back(line, i, j - i);
      i = j;
    }
    if (tok.size() > 3) return 2015;
    if (tok.size() < 3) break;
    info_fmt_t &row = rows[r];
    snprintf(row.label, sizeof row.label, "%s", tok[0].c_str());
    snprintf(row.fmt, sizeof row.fmt, "%s", tok[1].c_str());
    snprintf(row.key, sizeof row.key, "%s", tok[2].c_str());
    snprintf(row.fmt_sql, sizeof row.fmt_sql, "%s", " ? ");
  }
  return 0;
}

}  // namespace

extern "C" VQ_API int VQgetFormattedInfo(pVQmodel model, const char *pszFmtFile, char *pszHeader, char *pszValues,
                                         int nSelector) try {
  if (!model) return 2010;
  try {
    if (pszFmtFile) {
      std::vector<info_fmt_t> rows;
      int rc = read_format_file(pszFmtFile, rows);
      if (rc) return rc;
      return VQI_get_info_byfmt(model, rows.data(), pszValues, pszHeader);
    }
    if (nSelector == 10) return VQI_get_param_byfmt(model, pszHeader, pszValues);
    const info_fmt_t *t = builtin_table(nSelector);
    if (!t) return 2024;
    return VQI_get_info_byfmt(model, t, pszValues, pszHeader);
  } catch (const std::bad_alloc &) {
    return 2001;
  }
} VQI_API_CATCH(int)
