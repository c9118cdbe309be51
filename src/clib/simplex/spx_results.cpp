// Results of a solved simplex instance (forward and backward solves with the
// final basis for the public FTRAN/BTRAN) and the nine print-level parameters
// of a model handled as one set: save, restore, any-active test and the base
// level of an environment.
#include <climits>
#include <initializer_list>

#include "clib/base/model.h"
#include "clib/simplex/simplex.h"
#include "clib/simplex/spx_driver.h"

namespace {

constexpr int kPrintLevelIds[9] = {4035, 5320, 6416, 6607, 2503, 5321, 5392, 1555, 8012};
constexpr int kIISPrintLevel = 1555;

inline bool solved(const glp *g) {
  return g->stat == XSTAT_OPT || g->stat == XSTAT_INF || g->stat == XSTAT_INFORUNB ||
         g->stat == XSTAT_UNB;
}

}  // namespace

int computeFtran(glp *g, svec *in, svec *out) {
  if (!g || !solved(g)) return 1;
  return VQI_lu_ftran(g, in, out, 0);
}

int computeBtran(glp *g, svec *in, svec *out) {
  if (!g || !solved(g)) return 1;
  return VQI_lu_btran(g, in, out);
}

int VQI_sav_printlevel(Model *model, int level) {
  if (!model) return 0;
  for (int k = 0; k < 9; ++k) {
    int v = 0;
    VQgetModelIntParameter(model, kPrintLevelIds[k], &v);
    model->nSavedPrintLevels[k] = v;
  }
  if (level != INT_MIN)
    for (int k = 0; k < 9; ++k) VQsetModelIntParameter(model, kPrintLevelIds[k], level);
  return 0;
}

int VQI_restore_printlevel(Model *model) {
  if (!model) return 0;
  for (int k = 0; k < 9; ++k)
    VQsetModelIntParameter(model, kPrintLevelIds[k], model->nSavedPrintLevels[k]);
  return 0;
}

int VQI_max_printlevel(Model *model) {
  if (!model) return 0;
  for (int id : kPrintLevelIds) {
    if (id == kIISPrintLevel) continue;
    int v = 0;
    if (VQgetModelIntParameter(model, id, &v) == 0 && v > 0) return 1;
  }
  return 0;
}

int VQI_getenv_base_printlevel(Env *env, int *level) {
  if (!env || !level) return 2010;
  for (int id : {4035, 5320, 2503}) {
    int v = 0;
    if (VQgetEnvIntParameter(env, id, &v) == 0 && v > *level) *level = v;
  }
  return 0;
}
