// Block-by-block solve of a totally decomposable model: blocks are found,
// extracted as sub-models, solved serially or in an OpenMP region, copied
// back into the model's records and, for a linear model, the whole model is
// re-solved once from the consolidated basis.
#pragma once

struct Model;

// Statistics of one block's solution that the consolidation reads; zero
// until the block's solution is copied.
struct DecompBlockRecord {
  int stored;
  int primalStatus;
  double simplexIters, barrierIters, nlpIters;
};

// Runs the decomposition when the model's decomposition type is 2; *done is
// 1 when the model was solved here (the caller then skips its own solve).
int vqi_solvelp_decomp(Model *model, int method, int *done);
// 2010 null model, 2040 type other than 2, else the solve's code.
int solve_lp_decompose(Model *model, int method, int type);
// Copy of one block's solution into the model (LP/NLP, global, MIP records).
// `records` is the caller's array of per-block statistics; may be null.
int vqi_block_copy_sol(Model *model, int block, int printLevel, Model *sub, DecompBlockRecord *records);
int vqi_block_copy_gopsol(Model *model, int block, int printLevel, Model *sub, DecompBlockRecord *records);
int vqi_block_copy_mipsol(Model *model, int block, int printLevel, Model *sub, DecompBlockRecord *records);

// Services of the block-structure and decomposition modules.
int VQfindBlockStructure(Model *model, int nBlock, int nType);
int VQIgetSubmodel(Model *model, Model *sub, int block, int mode);
int VQIgetSubNLPmodel2(Model *model, Model *sub, int block, int mode);
