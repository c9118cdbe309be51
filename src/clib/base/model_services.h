// Services of other subsystems that the model store calls: solver memory
// release, pools, stochastic and genetic data, matrices, item lists. Declared
// here with the signatures the model store relies on.
#pragma once

struct Model;
struct KKTPool;
struct lmat;
struct par_list_t;
struct ExternalSolverTable;

extern "C" int VQfreeSolverMemory(Model *model);
int VQfreePresolvMemory(Model *model);
extern "C" int VQfreeNLPSolverMemory(Model *model);
int VQdeleteJacobian(Model *model);
int VQdeleteInstruction(struct InstructionList **instrList);
int VQdeleteBLTData(Model *model);
int VQdeleteTLTData(Model *model);
int VQdeletePerspectiveCutsData(Model *model);
int VQdeleteASLData(Model *model);
int VQdeleteConvex_func(Model *model);
int XSPGA_Free(struct GeneticData **data);
int VQIprofDispose(Model *model);
void lmat_destroy(lmat **pm);
