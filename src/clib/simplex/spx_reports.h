// Solution status reports of the solution methods (spx_reports.cpp): the
// LP/NLP, MIP and global-optimiser summaries and the enabled-cuts table,
// written through the model's log callback.
#pragma once

struct Model;

int VQI_DispSolStatsLP(Model *model);
int VQI_DispSolStatsMIP(Model *model);
int VQI_DispSolStatsGOP(Model *model);
void VQI_DisplayEnabledCutTypes(Model *model);
