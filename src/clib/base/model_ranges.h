// Ranged rows (model_ranges.cpp): rewriting ranged rows as equalities with
// one bounded slack column each.
#pragma once

struct Model;

// Rewrites every ranged row (nonzero range value in padR, or a zero range
// with its flag set on a row that is not E) as an equality with a slack
// column "slkNNNNN" of its own. `flags` may be null (all clear); rows of type
// N are skipped. The count of ranged rows goes to the statistics record.
int VQincorporateRanges(Model *model, const int *flags);
