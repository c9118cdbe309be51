// Loading the set constraints that the MPS reader collected (markers and
// SOS sections) through the model store's set loader.
#pragma once

#include <vector>

struct Model;

// Sets of type 1 (SOS1), 2 (SOS2) or 3 (SOS3), each with its members in
// order. A set that restricts nothing (no member, or an SOS2 set of one
// member) is left out, and a repeated member counts once. Member indices
// must be columns of the model. 0 or the loader's code.
int vqi_load_read_sets(Model *model, const std::vector<char> &types,
                       const std::vector<std::vector<int>> &members);
