// Diagnostics of a model and its solution (model_check.cpp); the convexity
// check is exported (VQcheckConvexity in varko.h).
#pragma once

struct Model;

// Optimality conditions of the model's LP solution, findings in the log:
// 2010 null model or no solution record, 2009 unusable solution, else 0.
int VQverifyOptimality(Model *model);
// First difference between the data of two models, in the log; always 0.
int VQcompareModels(Model *a, Model *b);
