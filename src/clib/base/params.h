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

// ---- Block initialisers: allocate the block with its defaults into the Env
// field of the same name. 0, or 2001 when the allocation fails.
int VQloadSolverPam(Env *env);
int VQloadSplexPam(Env *env);
int VQinitBandBPam(Env *env);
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
