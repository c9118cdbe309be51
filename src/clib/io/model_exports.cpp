// Exports of models derived from the caller's model: the LP dual written as
// MPS and vtx, and the presolved (reduced) model written as MPS and vtx. Also the
// file-name helper that replaces or adds an extension.
#include <cstdio>
#include <cstring>
#include <string>

#include "clib/base/model.h"
#include "clib/base/vq_internal.h"
#include "clib/io/io_services.h"
#include "clib/io/mps_writer.h"
#include "clib/io/vtx_writer.h"
#include "clib/simplex/simplex.h"
#include "varko.h"

// Copies path into dst (255 bytes) and replaces the extension of its last
// component by ext (given with or without its dot), or adds ext when the
// last component has none. A dot in a directory name is not an extension.
void vqi_strcpy_newext(char *dst, const char *path, const char *ext) {
  if (!dst || !path || !ext) return;
  constexpr size_t kMax = 254;
  const char *slash = std::strrchr(path, '/');
  const char *bslash = std::strrchr(path, '\\');
  if (bslash && (!slash || bslash > slash)) slash = bslash;
  const char *base = slash ? slash + 1 : path;
  const char *dot = std::strrchr(base, '.');
  // A leading dot names a hidden file ("./.profile"), not an extension.
  if (dot == base) dot = nullptr;
  std::string out(path, dot ? static_cast<size_t>(dot - path) : std::strlen(path));
  const char *edot = std::strrchr(ext, '.');
  if (edot)
    out += edot;
  else
    out += std::string(".") + ext;
  if (out.size() > kMax) out.resize(kMax);
  std::memcpy(dst, out.c_str(), out.size() + 1);
}

namespace {

// Builds the dual of the model, minimised for nObjSense -1 and maximised for
// 1 (its objective negated), and hands it to the writer.
template <class Write>
int write_dual(Model *model, const char *fname, int nObjSense, Write write) {
  if (!model || !fname) return 2010;
  if (model->nStatus == VQ_STATUS_UNLOADED || model->nCallbackMark < 0) return 2009;
  if (nObjSense != 1 && nObjSense != -1) return 2007;
  int rc = 0;
  Model *dual = VQcreateModel(model->env, &rc);
  if (!dual) return rc ? rc : 2001;
  rc = VQgetDualModel(model, dual);
  if (!rc && nObjSense == 1 && dual->padC)
    for (int j = 0; j < dual->nVars; ++j) dual->padC[j] = -dual->padC[j];
  if (!rc) rc = write(dual);
  VQdeleteModel(&dual);
  return rc;
}

}  // namespace

extern "C" {

VQ_API int VQwriteDualMPSFile(pVQmodel model, const char *pszFname, int nFormat, int nObjSense) {
  return vqi_api_guard([&] {
    return write_dual(model, pszFname, nObjSense,
                      [&](Model *dual) { return VQwriteMPSFile(dual, pszFname, nFormat ? 1 : 0); });
  });
}

VQ_API int VQwriteDualVARKOFile(pVQmodel model, const char *pszFname, int nObjSense) {
  return vqi_api_guard(
      [&] { return write_dual(model, pszFname, nObjSense, [&](Model *dual) { return vqi_write_vtx(dual, pszFname); }); });
}

VQ_API int VQwriteReducedMPSFile(pVQmodel model, const char *pszFname, int nFormat) {
  return vqi_api_guard([&] {
    if (!model || !pszFname) return 2010;
    int rc = 0;
    Model *red = VQcreatePrepModel(model, &rc);
    if (rc) return rc;
    if (!red) return 2009;
    char name[255];
    vqi_strcpy_newext(name, pszFname, ".mps");
    VQlogmod(model, 1, "\nExporting reduced model as %s", name);
    if (VQwriteMPSFile(red, name, nFormat)) VQlogmod(model, 1, "\nFailed to export reduced model in MPS format");
    vqi_strcpy_newext(name, pszFname, ".vtx");
    VQlogmod(model, 1, "\nExporting reduced model as %s", name);
    rc = vqi_write_vtx(red, name);
    if (rc) VQlogmod(model, 1, "\nFailed to export reduced model in VARKO format");
    // A reduced model that presolve did not attach to the source is ours.
    if (red != model && model->pPrepModel != red) VQdeleteModel(&red);
    return rc;
  });
}

}  // extern "C"
