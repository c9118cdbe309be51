// Adaptors for the services of later subsystems that the instruction-list
// loader and parser call: the linearizer and the substitution rewrite
// nothing, the convex relaxation answers 2029 ("not yet
// supported"), and the distribution families sit in one table of their
// signatures whose entries answer 2029. Each adaptor is replaced in place by
// the subsystem that owns it.
#include "clib/base/model.h"
#include "clib/nlp/instruction_codes.h"
#include "clib/nlp/loadnlp.h"

int VQlinearizeModel(Model *, int) { return 0; }
int VQsuboutModel(Model *) { return 0; }
int VQconvexrelaxModel(Model *, int) { return 2029; }
int SetupNLPInfo(Model *) { return 0; }

namespace {

// Codes of the distribution families and the argument count of each.
struct DistSignature {
  int code;
  int nArgs;
};

const DistSignature kDistributions[] = {
    {EP_PPS, 2},      {EP_PSDENS, 2},   {EP_PPSINV, 2},  {EP_PTD, 2},      {EP_TDENS, 2},    {EP_PTDINV, 2},
    {EP_PCX, 2},      {EP_CXDENS, 2},   {EP_PCXINV, 2},  {EP_EXPN, 2},     {EP_EXPDENS, 2},  {EP_EXPNINV, 2},
    {EP_EXPOINV, 2},  {EP_PGE, 2},      {EP_GEDENS, 2},  {EP_PGEINV, 2},   {EP_PLG, 2},      {EP_LGDENS, 2},
    {EP_PLGINV, 2},   {EP_PSS, 2},      {EP_SSDENS, 2},  {EP_SSINV, 2},    {EP_PBN, 3},      {EP_PBNO, 3},
    {EP_BNDENS, 3},   {EP_PBNINV, 3},   {EP_PFD, 3},     {EP_FDENS, 3},    {EP_PFDINV, 3},   {EP_NORMINV, 3},
    {EP_NRM, 3},      {EP_NRMDENS, 3},  {EP_NRMINV, 3},  {EP_UNIFM, 3},    {EP_UNIFDENS, 3}, {EP_UNIFMINV, 3},
    {EP_UNIFINV, 3},  {EP_PBT, 3},      {EP_PBTINV, 3},  {EP_BTDENS, 3},   {EP_PCC, 3},      {EP_CCDENS, 3},
    {EP_PCCINV, 3},   {EP_PGA, 3},      {EP_GADENS, 3},  {EP_PGAINV, 3},   {EP_PGU, 3},      {EP_GUDENS, 3},
    {EP_PGUINV, 3},   {EP_PLA, 3},      {EP_LADENS, 3},  {EP_PLAINV, 3},   {EP_LGT, 3},      {EP_LGTDENS, 3},
    {EP_LGTINV, 3},   {EP_LGNM, 3},     {EP_LGNMDENS, 3}, {EP_LGNMINV, 3}, {EP_NGBN, 3},     {EP_NGBNDENS, 3},
    {EP_NGBNINV, 3},  {EP_PPT, 3},      {EP_PTDENS, 3},  {EP_PPTINV, 3},   {EP_PWB, 3},      {EP_WBDENS, 3},
    {EP_PWBINV, 3},   {EP_PHG, 4},      {EP_HGDENS, 4},  {EP_PHGINV, 4},   {EP_PBB, 4},      {EP_BBDENS, 4},
    {EP_PPL, 2},      {EP_PFS, 3},
    {EP_PBBINV, 4},   {EP_TRIAN, 4},    {EP_TRIADENS, 4}, {EP_TRIAINV, 4}, {EP_TRIANINV, 4},
};

}  // namespace

int vqi_distribution_call(int code, const double *args, int nArgs, double *result) {
  (void)args;
  *result = 1e30;
  for (const DistSignature &d : kDistributions)
    if (d.code == code) return d.nArgs == nArgs ? 2029 : 2067;
  return 2067;
}
