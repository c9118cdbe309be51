// Hands the set constraints read from an MPS file to the model store.
// The reader calls it once the linear model is loaded; its input is made
// valid for the loader here so that only a shortage of memory can refuse it.
#include "clib/io/model_parts.h"

#include "clib/base/model.h"
#include "varko.h"

int vqi_load_read_sets(Model *model, const std::vector<char> &types,
                       const std::vector<std::vector<int>> &members) {
  std::vector<char> kept;
  std::vector<int> beg{0}, cols;
  std::vector<size_t> seenIn(static_cast<size_t>(model->nVars > 0 ? model->nVars : 1), 0);
  for (size_t s = 0; s < types.size() && s < members.size(); ++s) {
    // A column listed twice in one set counts once.
    const size_t first = cols.size();
    for (int j : members[s]) {
      if (seenIn[static_cast<size_t>(j)] == s + 1) continue;
      seenIn[static_cast<size_t>(j)] = s + 1;
      cols.push_back(j);
    }
    const size_t cnt = cols.size() - first;
    if (cnt == 0 || (types[s] == 2 && cnt < 2)) {
      cols.resize(first);
      continue;
    }
    kept.push_back(types[s]);
    beg.push_back(static_cast<int>(cols.size()));
  }
  if (kept.empty()) return 0;
  const int n = static_cast<int>(kept.size());
  kept.push_back('\0');
  return VQloadSETSData(model, n, kept.data(), nullptr, beg.data(), cols.data());
}
