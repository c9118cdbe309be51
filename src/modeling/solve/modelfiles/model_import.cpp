// The RMPS, FRMPS, RMPI and RLPF commands: the solver library reads the file
// into a fresh model, which is rendered as model text and installed as the
// engine's current model, so the next GO compiles it.
#include <algorithm>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "modeling/engine/engine.h"
#include "modeling/engine/generator/generator.h"
#include "modeling/engine/neighbours.h"
#include "modeling/solve/modelfiles/modelfiles.h"
#include "modeling/solve/solve_bindings.h"
#include "modeling/solve/solve_driver.h"

void passparamstoapi_(EngineWorkArea *wa);
int passapisetparams_(int32_t *heap, EngineWorkArea *wa);

namespace {

void set_text(char *slot, const std::string &text, size_t limit) {
  tvr_set_message_text(slot, text.data(), int(std::min(text.size(), limit)));
}

}  // namespace

int getcomfil_(EngineWorkArea *wa, std::string &name) {
  getrsp_(wa, "File name?", 5);
  name.clear();
  int p = wa->input_cursor;
  int len = wa->input_length;
  if (p < 1 || p > len) return 0;
  while (p <= len && (wa->input_typed[p - 1] == ' ' || wa->input_typed[p - 1] == '\t')) ++p;
  if (p <= len) name.assign(wa->input_typed + p - 1, size_t(len - p + 1));
  while (!name.empty() && (name.back() == ' ' || name.back() == '\t')) name.pop_back();
  wa->input_length = 0;
  return int(name.size());
}

int loadmpfile_(int32_t *heap, EngineWorkArea *wa, const char *file, int type, int mpsFormat) {
  struct Restore {
    EngineWorkArea *wa;
    int lnrise;
    ~Restore() { wa->settings.LNRISE = lnrise; }
  } restore{wa, wa->settings.LNRISE};
  wa->settings.LNRISE = 1;
  const char *status = type == 1 ? "Loading MPS file ..." : type == 2 ? "Loading MPI file ..." : "Loading LP format file ...";
  setpane0lock2_(wa, status, int(std::strlen(status)));

  // The engine's solver environment is made when the engine has none yet.
  if (!wa->solver_env && createvarko_(wa) == 0) {
    errmsh_(heap, wa, 180);
    return 1;
  }
  int rc = createmodel_(wa);
  if (rc == 1 || rc > 3) {
    errmsh_(heap, wa, 180);
    return 1;
  }
  if (rc == 2) {
    errmsh_(heap, wa, 7);
    return 6;
  }
  if (rc == 3) {
    errmsh_(heap, wa, 191);
    return 6;
  }
  passparamstoapi_(wa);
  passapisetparams_(heap, wa);

  void *model = wa->solver_model;
  if (type == 1)
    rc = _FVQREADMPSFILE(model, file, mpsFormat);
  else if (type == 2)
    rc = _FVQREADMPIFILE(model, file);
  else {
    rc = _FVQREADLPFILE(model, file);
    if (rc == 0) {
      char empty[1] = {0};
      _FVQLOADNAMEDATATTL(model, empty);
    }
  }
  if (rc == 2002 || rc == 2013) {
    std::string n(file, strnlen(file, 200));
    set_text(wa->MessageText1, n, 200);
    set_text(wa->MessageText2, n, 200);
    errmsh_(heap, wa, 7);
    return 4;
  }
  if (rc != 0) {
    int lineNo = 0;
    std::vector<char> text(4096, 0);
    _FVQGETFILEERROR(model, &lineNo, text.data());
    wa->MessageInt0 = lineNo;
    std::string shown;
    if (type != 3) shown = "    " + std::string(text.data(), strnlen(text.data(), 196));
    set_text(wa->MessageText1, shown, 200);
    errmsh_(heap, wa, 182);
    return 3;
  }
  std::vector<std::string> lines;
  rc = model2textnl_(heap, wa, lines, 1, 0);
  if (rc != 0) return rc;
  if (installmod_(heap, wa, lines) != 0) {
    errmsh_(heap, wa, 0);
    return 5;
  }
  return 0;
}

void dormpfile_(int32_t *heap, EngineWorkArea *wa, int type, int mpsFormat) {
  std::string name;
  if (getcomfil_(wa, name) < 1) return;
  struct stat st {};
  if (::stat(name.c_str(), &st) != 0) {
    set_text(wa->MessageText1, name, kTvrMaxLine - 1);
    set_text(wa->MessageText2, name, kTvrMaxLine - 1);
    errmsh_(heap, wa, 7);
    return;
  }
  loadmpfile_(heap, wa, name.c_str(), type, mpsFormat);
}
