// Temporary stand-ins for the artificial columns of sifting, which belong to
// the model store: built on the public column add and delete so that sifting
// runs until the model store lands its own. Weak: the real definitions
// replace them.
#include <cmath>
#include <vector>

#include "clib/base/model.h"
#include "clib/base/params.h"
#include "clib/simplex/simplex.h"
#include "clib/simplex/spx_driver.h"

extern "C" {

__attribute__((weak)) int VQaddArtColumns(Model *model, int, double penalty) {
  if (!model) return 2010;
  if (model->nArtVars > 0) return 2062;
  const int m = model->nCons, n = model->nVars;
  if (penalty <= 0.0) penalty = 1e8;
  const double cost = model->nObjSense == -1 ? -penalty : penalty;
  try {
    // Row activities when every column sits at its value of smallest
    // magnitude within its bounds.
    std::vector<double> act(m > 0 ? m : 1, 0.0);
    for (int j = 0; j < n; ++j) {
      const double lo = model->padL[j], up = model->padU[j];
      const double x = lo > 0.0 ? lo : (up < 0.0 ? up : 0.0);
      if (x == 0.0) continue;
      const int b = model->paiAcols[j];
      const int len = model->panAcols ? model->panAcols[j] : model->paiAcols[j + 1] - b;
      for (int k = 0; k < len; ++k) act[model->paiArows[b + k]] += model->padAcoef[b + k] * x;
    }
    std::vector<int> beg, rows;
    std::vector<double> val, c, l, u;
    for (int i = 0; i < m; ++i) {
      const char t = model->pszConTypes[i];
      const double r = act[i] - model->padB[i];
      double e = 0.0;
      if ((t == 'L' || t == 'E') && r > 0.0) e = -1.0;
      else if ((t == 'G' || t == 'E') && r < 0.0) e = 1.0;
      if (e == 0.0) continue;
      beg.push_back(static_cast<int>(rows.size()));
      rows.push_back(i);
      val.push_back(e);
      c.push_back(cost);
      l.push_back(0.0);
      u.push_back(1e30);
    }
    const int k = static_cast<int>(c.size());
    beg.push_back(static_cast<int>(rows.size()));
    if (k > 0) {
      const int rc = VQaddVariables(model, k, nullptr, nullptr, beg.data(), nullptr, val.data(),
                                    rows.data(), c.data(), l.data(), u.data());
      if (rc) return rc;
    }
    model->nArtVars = k;
    VQlogmod(model, model->SplexPam ? model->SplexPam->lp_printlevel : 0,
             "\nAdded %d artificial cols with penalty '%g'", k, penalty);
  } catch (...) {
    return 2001;
  }
  return 0;
}

__attribute__((weak)) int VQdelArtColumns(Model *model, int) {
  if (!model) return 2010;
  const int k = model->nArtVars;
  if (k <= 0) return 2009;
  std::vector<int> idx(k);
  for (int t = 0; t < k; ++t) idx[t] = model->nVars - k + t;
  const int rc = VQdeleteVariables(model, k, idx.data());
  if (rc) return rc;
  model->nArtVars = 0;
  VQlogmod(model, model->SplexPam ? model->SplexPam->lp_printlevel : 0,
           "\nRemoved artificial %d cols", k);
  return 0;
}

}  // extern "C"
