// The message table of an environment: the built-in text of every error
// code, the optional message file "vqerr.txt" that replaces them, and the
// public lookups VQgetErrorMessage, VQgetErrorRowIndex and VQgetFileError.
// Texts live one after another in a pool (msgText); msgIndex maps a code to
// the offset of its text, or -1.
#include <sys/stat.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "clib/base/alloc.h"
#include "clib/base/env.h"
#include "clib/base/model.h"
#include "clib/base/vq_internal.h"

namespace {

struct BuiltinMessage {
  int code;
  const char *text;
};

// The built-in texts, exactly as the library has always reported them.
constexpr BuiltinMessage kBuiltinMessages[] = {
    {0, "No errors."},
    {2001, "Could not allocate enough memory."},
    {2002, "Could not open file for problem I/O."},
    {2003, "There is an error in the input model file."},
    {2004, "An invalid constraint type was found."},
    {2005, "Model data is inconsistent."},
    {2006, "Specified solver type is not known."},
    {2007, "Specified objective sense is invalid."},
    {2008, "There is an error in the MPI file."},
    {2009, "Requested information is not available."},
    {2010, "Illegal NULL pointer as argument."},
    {2011, "Specified parameter cannot be set."},
    {2012, "Specified index is out of range."},
    {2013, "Specified error-message file is not found."},
    {2014, "Specified variable is not found in the model."},
    {2015, "Internal error -- please contact VARKO Systems.."},
    {2016, "Iteration limit is reached before solving to completion."},
    {2017, "Time limit is reached before solving to completion."},
    {2018, "Specified model is not convex."},
    {2019, "Solver stopped because of numerical instability."},
    {2021, "Solver stopped because of no improvement in step size."},
    {2023, "User interrupt."},
    {2024, "Specified parameter is out of range."},
    {2025, "Error in input."},
    {2029, "Specified feature is not yet supported or not compatible with the model type."},
    {2030, "Specified model is already loaded."},
    {2031, "Model data is not loaded."},
    {2032, "Specified index has duplicates."},
    {2033, "Instruction list is not loaded."},
    {2037, "Branch limit is reached in the Branch-and-Bound method."},
    {2038, "Model contains unsupported function for global solver."},
    {2039, "Branch limit is reached in the global solver."},
    {2040, "The specified decomposition type is invalid."},
    {2042, "The specified value for basis status does not match to the  upper or lower bound the variable can attain."},
    {2043, "The specified basis status for a column is invalid."},
    {2044, "The given basis is invalid."},
    {2045, "The specified basis status for  a constraint's slack//surplus is invalid."},
    {2046, "The specified model is already a block of a decomposed model."},
    {2047, "The input values fall out side allowed range."},
    {2048, "The index vector that mark the beginning of structural columns in three (or four) vector representation of the underlying model is invalid."},
    {2049, "The specified column index is out of range for the underlying model."},
    {2050, "The number of nonzeroes in one or more columns specified is invalid or inconsistent with other input vectors."},
    {2051, "The error code inquired about is invalid."},
    {2052, "The specified row index is out of range for the underlying model."},
    {2053, "The total number of nonzeroes specified is invalid or inconsistent with other input."},
    {2054, "Model is not linear."},
    {2056, "A user-defined function has not been set yet."},
    {2058, "Illegal string operation."},
    {2059, "String list is already loaded."},
    {2060, "String list is not loaded."},
    {2064, "Instruction list has incorrect numbers of elements."},
    {2065, "Instruction list is too short."},
    {2066, "Instruction list has conflicting variable bounds."},
    {2067, "Instruction list contains a syntax error."},
    {2068, "Column token is not found."},
    {2069, "Row token is not found."},
    {2070, "NAME token is not found."},
    {2071, "The model is not a least-squares model."},
    {2072, "The underlying decomposition structure is not compatible with the solver or the decomposition method used."},
    {2073, "Selected method does not support multithreading."},
    {2074, "The specified parameter identifier is invalid."},
    {2075, "The specified number of threads is invalid."},
    {2076, "Column limit is reached before solving to completion."},
    {2077, "Quadratic data not loaded."},
    {2078, "Specified row does not have quadratic data."},
    {2080, "Error loading external solver library."},
    {2081, "External solver library file name not specified."},
    {2082, "External solver library already loaded."},
    {2083, "External solver API function not installed."},
    {2084, "External solver API library not installed."},
    {2085, "Error loading zlib library."},
    {2086, "External solver API environment cannot be created."},
    {2087, "LP solution pool is empty."},
    {2088, "LP solution pool is full."},
    {2089, "Solution pool limit has been reached."},
    {2090, "Parameter tuning tool has not been set up yet."},
    {2091, "Specified external solver is not supported or unknown."},
    {2092, "Specified external solver version is not a valid w.r.t current version."},
    {2093, "A Function/Derivative Evaluator (FDE) function was not installed."},
    {2201, "Error in LDLt factorization."},
    {2202, "Empty column detected in LDLt factorization."},
    {2203, "Matrix data is invalid or has bad input in LDLt factorization."},
    {2204, "Invalid matrix or vector dimension."},
    {2205, "Matrix or vector is empty."},
    {2206, "Matrix is not symmetric."},
    {2207, "Matrix has zero diagonal."},
    {2208, "Invalid permutation."},
    {2209, "Duplicate elements detected in LDLt factorization."},
    {2210, "Detected rank deficiency in LDLt factorization."},
    {2301, "Core MPS file/model has an error."},
    {2302, "Time file/model has an error."},
    {2303, "Stoc file/model has an error."},
    {2304, "Core MPI file/model has an error."},
    {2305, "Stoc file associated with Core MPI file has an error."},
    {2306, "Unable to open Core file."},
    {2307, "Unable to open Time file."},
    {2308, "Unable to open Stoc file."},
    {2309, "Stochastic model/data has not been loaded yet."},
    {2310, "Stochastic parameter specified in Stoc file has not been found."},
    {2311, "Stochastic parameter specified in Time file has not been found."},
    {2312, "Specified scenario index is out of sequence."},
    {2313, "Stochastic model/data has already been loaded."},
    {2314, "Specified scenario CDF is invalid, e.g. scenario probabilities do not sum to 1.0."},
    {2315, "No stochastic parameters were found in the Core file."},
    {2316, "Number of stochastic parameters found in Core file do notmatch to that of Time file."},
    {2317, "Specified stochastic parameter index is invalid."},
    {2318, "A stochastic parameter was not expected in Time file.."},
    {2319, "Number of stochastic parameters found in Time file do notmatch to that of Stoc file."},
    {2320, "Specified stochastic parameter does not have a valid outcome value."},
    {2321, "Requested information is unavailable."},
    {2322, "Core file does not have a valid bound name tag."},
    {2323, "Core file does not have a valid objective name tag."},
    {2324, "Core file does not have a valid right-hand-side name tag."},
    {2325, "Core file does not have a valid range name tag."},
    {2326, "Stoc file does not have an expected token name."},
    {2327, "Stoc file does not have a 'ROOT' token to specify a root scenario."},
    {2328, "Node model is unbounded."},
    {2329, "Node model is infeasible."},
    {2330, "Stochastic model has too many scenarios to solve with specified solver."},
    {2331, "One or more node-models have irrecoverable numerical problems."},
    {2332, "Specified aggregation structure is not compatible with model's stage structure."},
    {2333, "Event tree is either not initialized yet or was too big to create."},
    {2334, "Specified stage index is invalid."},
    {2335, "Specified algorithm/method is invalid or not supported."},
    {2336, "Specified number of stages in Core model is invalid."},
    {2337, "Underlying model has an invalid temporal order."},
    {2338, "Number of stages specified in Time structure is invalid."},
    {2339, "Core and Time data are inconsistent."},
    {2340, "Specified stochastic structure has an invalid CDF."},
    {2341, "Specified distribution type is invalid or not supported."},
    {2342, "Scale parameter for specified distribution is out of range."},
    {2343, "Shape parameter for specified distribution is out of range."},
    {2344, "Specified probabability value is invalid."},
    {2345, "Derivative information is unavailable."},
    {2346, "Specified standard deviation is invalid."},
    {2347, "Specified value is invalid."},
    {2348, "Specified parameters are invalid for the given distribution."},
    {2349, "Iteration limit has been reached during a root finding operation."},
    {2350, "Given array is out of bounds."},
    {2351, "Limiting PDF does not exist."},
    {2352, "A random number generator is not set."},
    {2353, "Distribution function value was truncated during calculations."},
    {2354, "Stoc file has a parameter value missing."},
    {2355, "Distribution has invalid number of parameters."},
    {2357, "Core file/model is not in temporal order."},
    {2358, "Specified sample size is invalid."},
    {2359, "Node probability cannot be computed due to presence of continuous stochastic parameters."},
    {2360, "Event tree exceeds the maximum number of scenarios allowed to attempt an exact solution."},
    {2361, "Specified correlation type is invalid."},
    {2362, "Number of stages in the model is not set yet."},
    {2363, "Model already contains a sampled tree."},
    {2364, "Stochastic events are not loaded yet."},
    {2365, "Stochastic tree already initialized."},
    {2366, "Random number generator seed not initialized."},
    {2367, "All sample points in the sample has been used. Resampling may be required."},
    {2368, "Sampling is not supported for models with explicit scenarios."},
    {2369, "Sample points are not yet generated for a stochastic parameter."},
    {2370, "Sample points are already generated for a stochastic parameter."},
    {2371, "Sample sizes selected are too small."},
    {2372, "A random number generator is already set."},
    {2373, "Sampling is not allowed for random parameters which are part of block/joint distributions."},
    {2374, "No stochastic parameters were assigned to one of the stages."},
    {2375, "No rows were assigned to one of the stages."},
    {2376, "No columns were assigned to one of the stages."},
    {2377, "Default sample sizes per stoc.pars and stage are in conflict."},
    {2378, "Empty scenario data."},
    {2379, "A correlation structure has not been induced yet."},
    {2380, "A discrete PDF table has not been loaded."},
    {2381, "No continously distributed random parameters are found."},
    {2382, "One or more rows already belong to another chance constraint."},
    {2383, " No chance-constraints were loaded."},
    {2384, " Cut limit has been reached."},
    {2385, " GA instance has not been initialized yet."},
    {2386, " There exists stochastic rows not loaded to any chance constraints yet."},
    {2387, " Specified sample is already assigned as the source for the target sample."},
    {2388, " No user-defined distribution function has been set for the specified sample."},
    {2389, " Specified sample does not support the function call or it is incompatible with the argument list."},
    {2390, " Mapping stochastic instructions leads to multiple occurrences in matrix model."},
    {2391, " Two or more stochastic instructions maps to the same position in matrix model."},
    {2392, " A stochastic parameter was not expected in the objective function."},
    {2393, " One of the distribution parameters of the specified sample was not set."},
    {2394, " Specified stochastic input is invalid."},
    {2577, "Missing ROWS tag in the MPS file."},
    {2578, "Missing COLUMNS tag in the MPS file."},
    {2579, "Missing RHS tag in the MPS file."},
    {2580, "Missing ENDATA tag in the MPS file."},
    {2581, "Missing value in the ROW section of the MPS file."},
    {2582, "Extra value in the ROW section of the MPS file."},
    {2583, "Missing value in the COLUMNS section of the MPS file."},
    {2584, "Extra value in the COLUNMS section of the MPS file."},
    {2585, "Missing value in the RHS section of the MPS file."},
    {2586, "Extra value in the RHS section of the MPS file."},
    {2587, "Missing value in the BOUNDS section of the MPS file."},
    {2588, "Extra value in the BOUNDS section of the MPS file."},
    {2589, "Integer variables in the MPS file."},
    {2590, "Binary variables in the MPS file."},
    {2591, "Semi continuous variables in the MPS file."},
    {2592, "Unknown tag in the BOUNDS section of the MPS file."},
    {2593, "Multiple objective funtion rows in the ROWS section of the MPS file."},
    {2594, "Could not solve the current sub-problem."},
    {2595, "Could not write to binary solution file."},
    {2596, "Could not read from binary solution file."},
    {2597, "Trying to read past the end of file."},
    {2700, "Scripting engine error."},
};

constexpr int32_t kInitialPool = 20000;
constexpr int32_t kPoolReserve = 10000;
constexpr int kMaxCode = 2750;

// Appends len bytes of text (plus a NUL) to the pool and points the code's
// slot at it, growing the pool with a reserve when it is nearly full.
int append_text(char **pool, int32_t *slots, int32_t *cap, const char *text, size_t len,
                int32_t *used, int code) {
  int64_t need = static_cast<int64_t>(*used) + static_cast<int64_t>(len) + 2;
  if (need >= *cap) {
    int64_t newCap = static_cast<int64_t>(*used) + static_cast<int64_t>(len) + 1 + kPoolReserve;
    if (newCap > INT32_MAX) return VQERR_OUT_OF_MEMORY;
    char *grown = static_cast<char *>(realloc(*pool, static_cast<size_t>(newCap)));
    if (!grown) return VQERR_OUT_OF_MEMORY;
    *pool = grown;
    *cap = static_cast<int32_t>(newCap);
  }
  memcpy(*pool + *used, text, len);
  (*pool)[*used + static_cast<int64_t>(len)] = '\0';
  slots[code] = *used;
  *used += static_cast<int32_t>(len) + 1;
  return 0;
}

bool file_size(const char *path, int64_t *size) {
  struct stat st;
  if (!path || stat(path, &st) != 0) return false;
  *size = static_cast<int64_t>(st.st_size);
  return true;
}

}  // namespace

int check_buf_len(char **pool, int32_t *slots, int32_t *cap, const char *text, int32_t *used,
                  int code) {
  if (code < 0 || code >= kMsgSlots) return VQERR_INDEX_OUT_OF_RANGE;
  return append_text(pool, slots, cap, text, strlen(text), used, code);
}

int VQloadDefaultMessages(char **pool, int32_t *slots, int32_t *cap, int32_t *used) {
  for (const BuiltinMessage &m : kBuiltinMessages) {
    int rc = check_buf_len(pool, slots, cap, m.text, used, m.code);
    if (rc) return rc;
  }
  return 0;
}

// Records look like  {code, "text"} ; the record at position n gives the text
// of code n (the number before the comma is not read). Reading stops at the
// first incomplete record, keeping the records before it. Returns 0 when at
// least one record was read, -1 when the file cannot be read or holds no
// complete record (the caller then uses the built-in texts), 2001 when out of
// memory.
int VQreadMessageFile(const char *path, char **pool, int32_t *slots, int32_t *cap,
                      int32_t *used) {
  int64_t size = 0;
  if (!file_size(path, &size) || size < 0 || size >= INT32_MAX) return -1;
  FILE *fp = fopen(path, "r");
  if (!fp) return -1;
  char *buf = static_cast<char *>(malloc(static_cast<size_t>(size) + 1));
  if (!buf) {
    fclose(fp);
    return VQERR_OUT_OF_MEMORY;
  }
  size_t got = fread(buf, 1, static_cast<size_t>(size), fp);
  fclose(fp);
  buf[got] = '\0';
  const char *end = buf + got;

  int records = 0;
  int rc = 0;
  const char *p = static_cast<const char *>(memchr(buf, '{', got));
  while (p && records < kMsgSlots) {
    const char *comma = static_cast<const char *>(memchr(p, ',', end - p));
    if (!comma) break;
    const char *open = static_cast<const char *>(memchr(comma, '"', end - comma));
    if (!open) break;
    const char *close = static_cast<const char *>(memchr(open + 1, '"', end - open - 1));
    if (!close) break;
    // A text longer than a caller's documented buffer is cut to fit it.
    const size_t len = std::min(static_cast<size_t>(close - open - 1), kMaxMessageText);
    rc = append_text(pool, slots, cap, open + 1, len, used, records);
    if (rc) break;
    ++records;
    const char *brace = static_cast<const char *>(memchr(close, '}', end - close));
    if (!brace) break;
    p = static_cast<const char *>(memchr(brace, '{', end - brace));
  }
  free(buf);
  if (rc) return rc;
  return records > 0 ? 0 : -1;
}

int VQsetErrorMessages(int32_t *cap, int32_t *used, int32_t **slots, char **pool,
                       const char *path) {
  *used = 0;
  *cap = 0;
  if (IntMalloc(slots, kMsgSlots, __FILE__, __LINE__)) return VQERR_OUT_OF_MEMORY;
  for (int i = 0; i < kMsgSlots; ++i) (*slots)[i] = -1;
  if (CharMalloc(pool, kInitialPool, __FILE__, __LINE__)) return VQERR_OUT_OF_MEMORY;
  *cap = kInitialPool;

  int rc = -1;
  int64_t size;
  if (file_size(path, &size)) rc = VQreadMessageFile(path, pool, *slots, cap, used);
  if (rc == -1) {
    // A file that cannot be read, or that holds no usable record, must not
    // leave the environment without texts.
    for (int i = 0; i < kMsgSlots; ++i) (*slots)[i] = -1;
    *used = 0;
    rc = VQloadDefaultMessages(pool, *slots, cap, used);
  }
  if (rc) return rc;
  if (*cap > *used + 1) {
    char *shrunk = static_cast<char *>(realloc(*pool, static_cast<size_t>(*used) + 1));
    if (shrunk) {
      *pool = shrunk;
      *cap = *used + 1;
    }
  }
  return 0;
}

void VQfreeErrorMessages(char **pool, int32_t **slots) {
  free(*pool);
  *pool = nullptr;
  free(*slots);
  *slots = nullptr;
}

namespace {
// Copies at most kMaxMessageText characters: the table holds nothing longer,
// and the bound keeps a caller's buffer safe whatever the table holds.
void copy_message(const char *pool, const int32_t *slots, int code, char *buf) {
  int32_t off = slots[code];
  if (off < 0) {
    buf[0] = '\0';
    return;
  }
  snprintf(buf, kMaxMessageText + 1, "%s", pool + off);
}
}  // namespace

extern "C" VQ_API int VQgetErrorMessage(pVQenv env, int code, char *buf) try {
  if (!buf) return VQERR_ILLEGAL_NULL_POINTER;
  if (code == 0) {
    strcpy(buf, "No errors.");
    return VQERR_BAD_ERROR_CODE;
  }
  if (code < 0 || code > kMaxCode) {
    strcpy(buf, "Unknown error.");
    return VQERR_BAD_ERROR_CODE;
  }
  if (env) {
    if (!env->msgIndex || !env->msgText) {
      buf[0] = '\0';
      return 0;
    }
    copy_message(env->msgText, env->msgIndex, code, buf);
    return 0;
  }
  // No environment: build a table for this one lookup.
  char *pool = nullptr;
  int32_t *slots = nullptr;
  int32_t cap = 0, used = 0;
  int rc = VQsetErrorMessages(&cap, &used, &slots, &pool, "vqerr.txt");
  if (rc) {
    buf[0] = '\0';
    VQfreeErrorMessages(&pool, &slots);
    return rc;
  }
  copy_message(pool, slots, code, buf);
  VQfreeErrorMessages(&pool, &slots);
  return 0;
} VQI_API_CATCH(int)

// ---- Where the last error happened ----------------------------------------
// The failed file line is kept in the model by the readers; the error row in
// the LP solution record by the solvers. Until the solution record carries
// the error row, VQgetErrorRowIndex answers as for a solve that recorded none.
namespace {

template <class S>
bool error_row_of(const S *sol, int *row) {
  if constexpr (requires { sol->nErrorRow; }) {
    *row = sol->nErrorRow;
    return true;
  } else {
    (void)sol;
    (void)row;
    return false;
  }
}

}  // namespace

extern "C" VQ_API int VQgetErrorRowIndex(pVQmodel model, int *pnRow) try {
  if (!model || !pnRow) return VQERR_ILLEGAL_NULL_POINTER;
  const SolutionRecord *sol = model->sol;
  if (!sol || sol->model_status != VQ_STATUS_NUMERICAL_ERROR) return VQERR_INFO_NOT_AVAILABLE;
  return error_row_of(sol, pnRow) ? 0 : VQERR_INFO_NOT_AVAILABLE;
} VQI_API_CATCH(int)

extern "C" VQ_API int VQgetFileError(pVQmodel model, int *pnLinenum, char *pszLinetxt) try {
  const char *text = model ? model->pszFileErrText : nullptr;
  if (pnLinenum) *pnLinenum = text ? model->nFileErrLine : 0;
  if (pszLinetxt) strcpy(pszLinetxt, text ? text : "");
  return 0;
} VQI_API_CATCH(int)
