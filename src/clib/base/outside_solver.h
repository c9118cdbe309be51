// Outside solvers: the relay table an outside-library bridge installs on an
// environment, the per-model outside task built from it, and the run of an
// outside command-line solver program on a written model file.
#pragma once

struct Model;

// State handed to the outside task's progress callback: a stop request
// (0 none, 1 time limit, -1 interrupt) and the caller code (0 LP path).
struct ExternalTaskInfo {
  int stop;
  int caller;
};

int setup_external_task(Model *model, ExternalTaskInfo *info);
// Solves the model through its outside task; records the result as the
// model's last error.
int optimizeExternalTask(Model *model, int method, int presolveLevel);
int ExternalSolvercbfunc(Model *model, int location, void *info);
int ExternalSolver_log(Model *model, const char *line, ...);

// Runs the "gurobi_cl" program on the model (written as an MPS file in
// TMPDIR or "."), follows its output and reads its solution file back.
int vqi_run_grb(Model *model, int method, int mpsFormat);
int vqi_run_cpx(Model *model, int method, int mpsFormat);
// Working file names of one run: "<dir>/grb<hash>_<pid>_<counter>" with
// ".mps" and ".sol", both created exclusively. 0, or 2015 when no free name
// could be created.
int vqi_make_work_files(char *mpsPath, char *solPath, int size);
