// The stochastic data of a model (`Model::spdata`): stages, stochastic
// parameters, events and scenario trees. The model store only holds the
// pointer, copies the parameter settings into it and releases it.
#pragma once

struct SPPam;

struct SPData {
  int nStages;
  int nScenarios;
  struct SPPam *SPPam;  // the stochastic parameters in force for this data
  char *pszStocFile;    // name of the stochastic file the data came from
  // Names of the stochastic parameters: parameter k's name starts at
  // pszStocParNameBuf + paiStocParNameOff[k]. paszStocParNames is not kept.
  int nStocParNames;
  char **paszStocParNames;
  char *pszStocParNameBuf;
  int *paiStocParNameOff;
};

struct Model;
// Frees the stage-name lookup table and the model's SPData.
void VQfreeStocMemory(Model *model);
// Replaces the model's stochastic data by a new empty SPData: 0, 2010, 2001.
int VQallocateSPData(Model *model);
// Stores the names of the stochastic parameters (index = position) in the
// model's SPData, which is created when absent: 0, 2010, 2001.
int vqi_set_stoc_par_names(Model *model, int count, const char *const *names);
// Copies parameter k's name into `name`, which holds at least `size` bytes:
// 0; 2010 null argument; 2009 no names kept; 2052 k out of range.
int VQgetStocParName(Model *model, int k, char *name, int size);
