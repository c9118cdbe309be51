// The in-memory record of a file in the Conic Benchmark Format (CBF) and the
// module's tables: one front end (the reader, cbf_reader.cpp), two back ends
// that write a record as CBF or as MPS (cbf_writers.cpp) and an identity
// transform. The loader (cbf_loader.cpp) turns a record into a Model.
#pragma once

// Cone types as numbered in the record.
enum CBFcone { CBF_CONE_FREE = 0, CBF_CONE_POS = 1, CBF_CONE_NEG = 2, CBF_CONE_ZERO = 3, CBF_CONE_QUAD = 4, CBF_CONE_RQUAD = 5 };

struct CBFdata {
  int version;    // 0 until VER was read
  int objsense;   // 0 minimise, 1 maximise, 2 not read
  // CON: m scalar constraints split into cones.
  int m, conConeCount;
  int *conConeSizes, *conConeTypes;
  // VAR: n scalar variables split into cones.
  int n, varConeCount;
  int *varConeSizes, *varConeTypes;
  // INT
  int intCount;
  int *intVars;
  // PSDCON, PSDVAR
  int psdConCount;
  int *psdConSizes;
  int psdVarCount;
  int *psdVarSizes;
  // OBJFCOORD (j, k, l, value)
  int objfCount;
  int *objfJ, *objfK, *objfL;
  double *objfVal;
  // OBJACOORD (j, value)
  int objaCount;
  int *objaJ;
  double *objaVal;
  // OBJBCOORD
  double objb;
  // FCOORD (i, j, k, l, value)
  int fCount;
  int *fI, *fJ, *fK, *fL;
  double *fVal;
  // ACOORD (i, j, value)
  int aCount;
  int *aI, *aJ;
  double *aVal;
  // BCOORD (i, value)
  int bCount;
  int *bI;
  double *bVal;
  // HCOORD (i, j, k, l, value)
  int hCount;
  int *hI, *hJ, *hK, *hL;
  double *hVal;
  // DCOORD (i, k, l, value)
  int dCount;
  int *dI, *dK, *dL;
  double *dVal;
  // Outcome of the last read: the failing line (0 when none), the code the
  // loader returns for it (2002, 2003, 2029 or 2001) and a short text.
  int errLine;
  int errCode;
  char errText[256];
};

struct CBFfrontend {
  const char *name;
  int (*read)(const char *path, CBFdata *data, void *user);
  void (*clean)(CBFdata *data, void *user);
};
struct CBFbackend {
  const char *name;
  const char *ext;
  int (*write)(const char *path, const CBFdata *data);
};
struct CBFtransform {
  const char *name;
  int (*transform)(CBFdata *data);
};

extern const CBFfrontend frontend_cbf;
extern const CBFbackend backend_cbf;
extern const CBFbackend backend_mps;
extern const CBFtransform transform_none;

// Reads a CBF file into a zero-filled record: 0, or 1 on any failure (the
// record is then cleaned and errLine / errCode / errText tell why).
int cbf_read(const char *path, CBFdata *data, void *user);
// Frees every array of the record and nulls it; counts are kept.
void clean(CBFdata *data, void *user);
int CBF_strtocone(const char *name, int *type);
int CBF_strtoobjsense(const char *name, int *sense);
int CBF_conetostr(int type, const char **name);
int CBF_objsensetostr(int sense, const char **name);

// Stable bucket sort of perm (count entries, indices into keys) by ascending
// key in [0, maxKey]. 0, or 1 when its work arrays cannot be allocated.
int CBF_bucketsort(int maxKey, int count, const int *keys, int *perm);

int write_cbf(const char *path, const CBFdata *data);
int write_mps(const char *path, const CBFdata *data);
int transform(CBFdata *data);
int cbf_init_data(CBFdata *data);
