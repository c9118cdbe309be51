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
};

struct Model;
// Frees the stage-name lookup table and the model's SPData.
void VQfreeStocMemory(Model *model);
