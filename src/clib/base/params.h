// Parameters: the descriptor record par_list_t, the two blocks owned by this
// module (SolverPam, CommonPam), the block initialisers called by VQcreateEnv,
// the building of an environment's item list and the internal operations on
// item lists and parameters that other modules use.
//
// Block layout: every block is one calloc'd allocation with plain fields,
// freed with free(); a model takes byte copies of the environment's blocks
// (all but CommonPam).
#pragma once

#include <cstdint>

#include "varko.h"
#include "clib/simplex/splex_pam.h"
#include "bnb/bandb_pam.h"
#include "clib/nlp/nlp_pam.h"
#include "clib/nlp/gop_pam.h"
#include "clib/base/iis_pam.h"
#include "spex/sp_pam.h"

struct Env;
struct Model;

// One parameter descriptor. The stored table holds them with xxx_local null;
// item lists are heap copies bound to the owner's fields.
struct par_list_t {
  int32_t xxx_pos;        // 0; in the head item of a list the list class (1024 env, 2048 model)
  int32_t xxx_id;         // identifier, 0 only in the terminator
  const char *xxx_szid;   // macro name, null only in the terminator
  const char *xxx_name;   // short description
  const char *xxx_help;   // long description, lines ending in '\n'
  int32_t xxx_type;       // 4 integer, 8 double
  int32_t xxx_class;      // VQ_PARCLASS_* bits
  double xxx_min;
  double xxx_max;
  double xxx_dfl;
  double xxx_val;         // value of the item; a copy taken at binding time
  double xxx_step;        // tuning step, -99 when not tunable
  void *xxx_local;        // bound field, null while unbound
  int32_t xxx_ldbl;       // 1 when an integer item is bound to a double field
};

// SolverPam: solver-wide settings (environment and model).
struct SolverPam {
  double solver_timlmt;           // 1260 / 1252, -1 none
  int32_t tuner_print_level;      // 1057
  int32_t solver_method;          // 1265
};

// CommonPam: environment-only settings; never copied into a model.
struct CommonPam {
  int32_t samp_ncm_method;        // 7701
  int32_t samp_ncm_dstorage;      // 7703
  double samp_ncm_cutobj;         // 7702
  double samp_cdsinc;             // 7704
  int32_t samp_scale;             // 7705
  int32_t samp_ncm_iterlim;       // 7706
  double samp_ncm_opttol;         // 7707
  int32_t samp_num_threads;       // 7708
  int32_t samp_rg_buffer_size;    // 7709
  int32_t default_seed;           // 1058
  char grbLibPath[255];           // Gurobi library file
  char mskLibPath[255];           // MOSEK library file
  char coiLibPath[255];           // CONOPT library file (the loader fills its default)
  char exprLibName[255];          // expression-parser library file
  char xvarkoLibPath[255];        // file of the second solver-library copy
  char osiLibPath[255];           // OSI relay solver name or library file
};

// ---- The descriptor table -------------------------------------------------
// One row per parameter holds everything the library knows about it: the
// descriptor fields, the field it is bound to, the value rule of the
// environment and of the model setters, its conversion or side effect and its
// row in the range queries. The par_list_t table parlist, the item lists, the
// accept lists and the binding are all derived from these rows.

enum ParamBlockId : uint8_t {
  PB_NONE, PB_SOLVER, PB_SPLEX, PB_BANDB, PB_NLP, PB_GOP, PB_IIS, PB_COMMON, PB_SP, PB_MODEL
};
enum ParamFieldKind : uint8_t { FK_NONE, FK_INT, FK_DBL, FK_TEXT };
// Settings kept as fields of the Model record itself.
enum ModelParamField : uint16_t {
  MF_OBJSENSE, MF_STRINGLENLMT, MF_USENAMEDATA, MF_OBJPRINTMUL, MF_SOLREPORTSTYLE, MF_INSTRUCTLOADTYPE
};
// Conversions and side effects of the by-identifier setters and getters.
enum ParamSpecial : uint8_t {
  SPC_NONE,
  SPC_TIMLIM,          // any value, a negative one stored as -1; integer view -1 when negative
  SPC_NEGM1,           // >= -1, a value in [-1, 0) stored as -1
  SPC_INTMAX_M1,       // 2147483647 stored as -1; integer view 2147483647 when negative
  SPC_NEG_INTMAX,      // integer view 2147483647 when negative
  SPC_NEG_ZERO,        // a negative value stored as 0
  SPC_CUTOFF_LP,       // also sets the LP cutoff flag
  SPC_CUTOFF_LP_FLAG,  // 0 clears the flag, anything else changes nothing
  SPC_CUTOFF_MIP,      // also sets the MIP cutoff flag; readable only while it is set
  SPC_CUTOFF_MIP_FLAG,
  SPC_CNTRLBREAK,      // 1 resets the interrupt handler
  SPC_VERSION,         // read-only constant, the descriptor default
  SPC_LPINF,           // read-only, the simplex infinity
  SPC_NOTIMPL,         // described but not implemented: 2029
  SPC_OBJSENSE,        // model: 1 or -1, else 2007
  SPC_AUTODERIV,       // model: installs or removes the gradient routine
  SPC_AUTOHESS,        // model: installs or removes the Hessian routine
};
// Value rule: an interval with optional open ends, optionally also any
// negative value or exactly -1; or a set of small integers (bit v + 8).
enum : uint16_t {
  RF_LO = 1, RF_LO_OPEN = 2, RF_HI = 4, RF_HI_OPEN = 8, RF_OR_NEG = 16, RF_OR_M1 = 32,
  RF_SET = 64, RF_ANY = 128, RF_SAME = 256
};
struct ParamRule {
  uint16_t flags;  // 0: the level does not accept the identifier
  double lo, hi;
  uint64_t set;
};
// How the range queries answer: from the descriptor list, from the row, or
// only a lower bound.
enum ParamRangeKind : uint8_t { RNG_DESC, RNG_ROW, RNG_LOWER };

struct ParamDef {
  int32_t id;
  const char *szid;
  const char *name;
  const char *help;
  int32_t type;
  int32_t cls;
  double min, max, dfl, step;
  uint8_t block;       // ParamBlockId
  uint8_t fkind;       // ParamFieldKind
  uint16_t offset;     // byte offset in the block, or ModelParamField
  uint8_t special;     // ParamSpecial
  ParamRule env;       // rule of the environment setter
  ParamRule mod;       // rule of the model setter (RF_SAME: as env)
  uint8_t rng;         // ParamRangeKind
  double rlo, rhi;     // range row
};

// The rows in identifier order, and their count (454).
const ParamDef *vqi_param_defs(int *count);
// Row of an identifier, or null.
const ParamDef *vqi_param_def(int id);
// Model-level rule of a row.
const ParamRule &vqi_param_model_rule(const ParamDef *d);
// Whether the value passed at the API is a 32-bit int (macro name with IPARAM).
bool vqi_param_is_int(const ParamDef *d);
// True when the rule accepts v (NaN is never accepted).
bool vqi_rule_accepts(const ParamRule &r, double v);

// The process-wide descriptor table parlist in identifier order, followed by
// its terminator; built once, then only read.
par_list_t *vqi_parlist();
// The rename table: pairs of old and current macro name, ending in two nulls.
extern const char *const parrenamelist[][2];

// Accept lists of the by-identifier functions.
int int_par_ok(int id);
int dou_par_ok(int id);

// Binds the environment's item list to its blocks.
void VQI_SetParEnvRef(Env *env);

// ---- Item lists (gss_) ---------------------------------------------------
int parlist_cmp(const void *a, const void *b);
int gss_xxx_id_cmp(const void *a, const void *b);
int gss_copy_items(par_list_t *src, par_list_t **dst);
int gss_copy_items_mask(par_list_t *src, par_list_t **dst, int mask, int *count);
void gss_free_items(par_list_t **list);
int gss_count_items(par_list_t *list);
par_list_t *gss_getitem_by_id(par_list_t *list, int count, int id, int *err);
par_list_t *gss_getitem_by_szid(par_list_t *list, int count, const int *index, const char *name,
                                int *err);
// Sorts positions 0..count-1 of a list by case-insensitive macro name.
void gss_sort_index_by_szid(const par_list_t *list, int count, int *index);
const char *VQI_GetNamePar(par_list_t *list, int count, int id);
int VQI_GetDouParRange(par_list_t *list, int count, int id, double *mn, double *mx);
int VQI_GetIntParRange(par_list_t *list, int count, int id, int *mn, int *mx);
int VQI_SetIntPar(par_list_t *list, int count, int id, int value);
int VQI_SetDouPar(par_list_t *list, int count, int id, double value);
// Binds an item to a field; dblField marks an integer item stored in a double.
int VQI_SetLocalPtr(par_list_t *list, int count, int id, void *field, int dblField = 0);
// Value of an item: from the bound field, else xxx_val.
double VQI_GetItemValue(const par_list_t *item);
void VQI_PrintParSteps(par_list_t *list, int count);

// ---- Stochastic parameters ------------------------------------------------
int int_sp_par_ok(int id);
int dou_sp_par_ok(int id);
int string_sp_par_ok(int id);
int VQI_setStocParameter(SPPam *pam, int id, const void *value);
int VQI_getStocParameter(const SPPam *pam, int id, void *out);
int VQsetEnvStocParameter(Env *env, int id, const void *value);
int VQgetEnvStocParameter(Env *env, int id, void *out);
// On the SPData of a running stochastic solve only (the model's copy stays).
struct SPData;
int XSP_setModelStocIntParameter(SPData *sp, int id, int value);
int XSP_getModelStocIntParameter(SPData *sp, int id, int *value);
int XSP_setModelStocDouParameter(SPData *sp, int id, double value);
int XSP_getModelStocDouParameter(SPData *sp, int id, double *value);
// Binds a model's item list to the model's blocks and record fields.
void VQI_SetParModelRef(Model *model);

// ---- Shared by the environment and model functions ------------------------
// Base address of a block of the environment, or null.
void *vqi_env_block(Env *env, int block);
// Reads the value of a bound row from its block into out (int32 or double by
// the identifier's width), applying the integer views of double fields.
void vqi_param_read(const ParamDef *d, const void *base, void *out);
// Checks the value behind a pointer against a rule; 0 or 2024. The value is
// returned as a double in *v.
int vqi_param_check(const ParamDef *d, const ParamRule &r, const void *value, double *v);
// Stores an accepted value with the row's conversion; cutoff values also set
// their flag in the same block. Returns 0.
int vqi_param_store(const ParamDef *d, void *base, double v);

// ---- Block initialisers: allocate the block with its defaults into the Env
// field of the same name. 0, or 2001 when the allocation fails.
int VQloadSolverPam(Env *env);
int VQloadSplexPam(Env *env);
// Allocates a MIP parameter block with its defaults into *block; 0, or 1
// (with *block null) when it cannot be allocated.
int VQinitBandBPam(BandBPam **block);
int VQinitEnvBandBPam(Env *env);
int VQloadNLPPam(Env *env);
int VQinitGOPPam(Env *env);
int VQinitIISPam(Env *env);
int VQinitCommonPam(Env *env);
int VQinitSPPam(Env *env);
// Barrier part of a simplex block (MOSEK's own defaults when available).
int VQloadIPMPam(Env *env, SplexPam *pam);

// Default values of each block, written over every field (working fields too).
void VQI_default_SolverPam(SolverPam *pam);
void VQI_default_SplexPam(SplexPam *pam);
void VQI_default_BandBPam(BandBPam *pam);
void VQI_default_NLPPam(NLPPam *pam);
void VQI_default_GOPPam(GOPPam *pam);
void VQI_default_IISPam(IISPam *pam);
void VQI_default_CommonPam(CommonPam *pam);
void VQI_default_SPPam(SPPam *pam);
// Allocates a stochastic block with its defaults (used by SPData too).
int VQI_new_SPPam(SPPam **out);

// Builds the environment's item list: counts and sorts the descriptor table
// (once per process), copies it into AllPamItems, binds it to the
// environment's blocks and builds paramIndex. 0, 2001 or 2015.
int VQI_build_env_param_items(Env *env);
// Frees AllPamItems and paramIndex.
void VQI_free_env_param_items(Env *env);
// Frees the eight blocks in the environment's deletion order.
void VQI_free_env_param_blocks(Env *env);
