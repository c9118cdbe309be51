// Bounds of a substituted variable by minimising and maximising it over its
// defining row (var_bounds.cpp).
#pragma once

struct Model;

// Tightens [*lower, *upper] of variable v (a bound of exactly 0 reads as
// infinite on its side). 0 with the bounds written back; 2015 for an index
// out of range (both bounds 0) or crossing bounds; 2029 while a finite side
// would need the global optimiser's bound problems, which this build lacks.
int CalcOptVarBnd(Model *model, int v, double *lower, double *upper);
