// Reader of semidefinite programs in the sparse SDPA format. The file gives
// m constraint matrices F1..Fm and an objective matrix F0 of one block
// structure, and a vector c; the model loaded is: maximise F0 . X subject to
// Fk . X = ck, every block of the symmetric X positive semidefinite. The
// lower-triangle entries of each block are the model's variables; the block
// list goes into the model's semidefinite block store and the rest is loaded
// as linear data. Every count and entry of the file is validated; a bad line
// is refused with 2025 and recorded for VQgetFileError.
#include <cerrno>
#include <cmath>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "clib/base/model.h"
#include "clib/base/model_builder.h"
#include "clib/base/model_internal.h"
#include "clib/base/vq_internal.h"
#include "clib/common/num_text.h"
#include "clib/simplex/simplex.h"
#include "clib/io/io_services.h"
#include "varko.h"

namespace {

struct SdpaReader {
  FILE *f = nullptr;
  long line = 0;
  std::string text;      // current line
  size_t pos = 0;        // scan position in the current line
  std::string errText;

  ~SdpaReader() {
    if (f) std::fclose(f);
  }

  // Reads the next line whole, whatever its length. False at end of file.
  bool next_line() {
    pos = 0;
    if (!vqi_read_whole_line(f, text)) return false;
    if (!text.empty() && text.back() == '\r') text.pop_back();
    ++line;
    return true;
  }

  static bool comment(const std::string &t) { return !t.empty() && (t[0] == '*' || t[0] == '"'); }

  // Next line that is not a comment.
  bool next_data_line() {
    while (next_line())
      if (!comment(text)) return true;
    return false;
  }

  int fail(const char *what) {
    char buf[160];
    std::snprintf(buf, sizeof buf, "Error in SDPA file at line %ld: %s", line, what);
    errText = buf;
    return 2025;
  }

  // Next number token of a list that may span lines; '{', '}', '(', ')'
  // and ',' separate like blanks. Returns false at end of file.
  bool next_token(std::string *tok) {
    for (;;) {
      while (pos < text.size() && (std::isspace(static_cast<unsigned char>(text[pos])) || std::strchr("{}(),=", text[pos])))
        ++pos;
      if (pos < text.size()) break;
      if (!next_data_line()) return false;
    }
    size_t s = pos;
    while (pos < text.size() && !std::isspace(static_cast<unsigned char>(text[pos])) && !std::strchr("{}(),=", text[pos]))
      ++pos;
    tok->assign(text, s, pos - s);
    return true;
  }
};

bool parse_int(const std::string &t, long *v) {
  if (t.empty()) return false;
  char *end = nullptr;
  errno = 0;
  long x = std::strtol(t.c_str(), &end, 10);
  if (errno || *end || x < INT_MIN || x > INT_MAX) return false;
  *v = x;
  return true;
}

bool parse_double(const std::string &t, double *v) {
  if (t.empty()) return false;
  double x = 0.0;
  if (vqi_parse_double(t, &x) != t.size() || !std::isfinite(x)) return false;
  *v = x;
  return true;
}

// Leading integer of a header line ("3 = mdim" reads as 3).
bool header_int(const std::string &line, long *v) {
  char *end = nullptr;
  errno = 0;
  const char *p = line.c_str();
  long x = std::strtol(p, &end, 10);
  if (end == p || errno || x < INT_MIN || x > INT_MAX) return false;
  if (*end && !std::isspace(static_cast<unsigned char>(*end)) && !std::strchr("=,{}()", *end)) return false;
  *v = x;
  return true;
}

struct Entry {
  int mat, block, row, col;
  double val;
  long line;
};

int read_sdpa(Model *model, SdpaReader &rd) {
  long m = 0, nb = 0;
  if (!rd.next_data_line()) return rd.fail("missing number of constraints");
  if (!header_int(rd.text, &m) || m < 1) return rd.fail("the number of constraints must be a positive integer");
  if (!rd.next_data_line()) return rd.fail("missing number of blocks");
  if (!header_int(rd.text, &nb) || nb < 1) return rd.fail("the number of blocks must be a positive integer");
  rd.text.clear();
  rd.pos = 0;
  std::vector<int> size(static_cast<size_t>(nb));
  std::string tok;
  for (long b = 0; b < nb; ++b) {
    long v = 0;
    if (!rd.next_token(&tok)) return rd.fail("missing block size");
    if (!parse_int(tok, &v) || v == 0) return rd.fail("block sizes must be nonzero integers");
    size[b] = static_cast<int>(v);
  }
  rd.text.clear();  // the rest of the line is skipped
  rd.pos = 0;
  std::vector<double> c(static_cast<size_t>(m));
  for (long k = 0; k < m; ++k) {
    if (!rd.next_token(&tok)) return rd.fail("missing value of the vector c");
    if (!parse_double(tok, &c[k])) return rd.fail("bad value in the vector c");
  }
  rd.text.clear();
  rd.pos = 0;

  // Entries: five fields each; text after them is ignored.
  std::vector<Entry> entries;
  entries.reserve(256);
  while (rd.next_line()) {
    if (SdpaReader::comment(rd.text)) continue;
    size_t p = 0;
    std::string f[5];
    int nf = 0;
    while (nf < 5) {
      while (p < rd.text.size() && std::isspace(static_cast<unsigned char>(rd.text[p]))) ++p;
      if (p >= rd.text.size()) break;
      size_t s = p;
      while (p < rd.text.size() && !std::isspace(static_cast<unsigned char>(rd.text[p]))) ++p;
      f[nf++].assign(rd.text, s, p - s);
    }
    if (nf == 0) continue;  // blank line
    if (nf < 5) return rd.fail("an entry needs five fields");
    long v[4];
    Entry e{};
    for (int q = 0; q < 4; ++q)
      if (!parse_int(f[q], &v[q])) return rd.fail("bad integer in an entry");
    if (!parse_double(f[4], &e.val)) return rd.fail("bad value in an entry");
    if (v[0] < 0 || v[0] > m) return rd.fail("matrix number out of range");
    if (v[1] < 1 || v[1] > nb) return rd.fail("block number out of range");
    const long dim = std::labs(static_cast<long>(size[v[1] - 1]));
    if (v[2] < 1 || v[2] > dim || v[3] < 1 || v[3] > dim) return rd.fail("row or column out of the block");
    if (size[v[1] - 1] < 0 && v[2] != v[3]) return rd.fail("off-diagonal entry in a diagonal block");
    e.mat = static_cast<int>(v[0]);
    e.block = static_cast<int>(v[1]) - 1;
    e.row = static_cast<int>(v[2]);
    e.col = static_cast<int>(v[3]);
    e.line = rd.line;
    entries.push_back(e);
  }
  std::fclose(rd.f);
  rd.f = nullptr;

  // Diagonal blocks of dimension s become s blocks of dimension 1: the block
  // keeps its number, the other s - 1 are appended after all blocks.
  std::vector<int> dims(static_cast<size_t>(nb)), firstAppended(static_cast<size_t>(nb), -1);
  for (long b = 0; b < nb; ++b) dims[b] = size[b] < 0 ? 1 : size[b];
  for (long b = 0; b < nb; ++b)
    if (size[b] < -1) {
      firstAppended[b] = static_cast<int>(dims.size());
      dims.insert(dims.end(), static_cast<size_t>(-size[b] - 1), 1);
    }
  for (Entry &e : entries)
    if (size[e.block] < -1 && e.row >= 2) {
      e.block = firstAppended[e.block] + e.row - 2;
      e.row = e.col = 1;
    }
  const size_t nBlocks = dims.size();
  if (nBlocks > INT_MAX) return rd.fail("too many blocks");
  std::vector<int64_t> offset(nBlocks + 1, 0);
  for (size_t b = 0; b < nBlocks; ++b)
    offset[b + 1] = offset[b] + static_cast<int64_t>(dims[b]) * (dims[b] + 1) / 2;
  if (offset[nBlocks] > INT_MAX - 1) return rd.fail("too many variables");
  const int n = static_cast<int>(offset[nBlocks]);

  // Objective and constraint coefficients; an entry given twice for one
  // position of one matrix keeps the later value.
  std::vector<double> obj(static_cast<size_t>(n) + 1, 0.0);
  struct Trip {
    int row, var;
    double val;
  };
  std::vector<Trip> trips;
  trips.reserve(entries.size());
  for (const Entry &e : entries) {
    int r = std::max(e.row, e.col) - 1, cc = std::min(e.row, e.col) - 1;
    const int var = static_cast<int>(offset[e.block] + static_cast<int64_t>(r) * (r + 1) / 2 + cc);
    const double val = e.row != e.col ? 2.0 * e.val : e.val;
    if (e.mat == 0)
      obj[var] = val;
    else
      trips.push_back({e.mat - 1, var, val});
  }
  // Column-wise: columns in variable order, rows in file order.
  std::vector<int> starts(static_cast<size_t>(n) + 1, 0), lens(static_cast<size_t>(n) + 1, 0);
  for (const Trip &t : trips) ++starts[t.var + 1];
  for (int j = 0; j < n; ++j) starts[j + 1] += starts[j];
  std::vector<int> fill(starts.begin(), starts.end() - 1), rows(trips.size() + 1);
  std::vector<double> vals(trips.size() + 1);
  std::vector<int> lastPos(static_cast<size_t>(m), -1);
  for (const Trip &t : trips) {
    // A repeated (row, variable) pair within one column replaces the value.
    int p = fill[t.var]++;
    rows[p] = t.row;
    vals[p] = t.val;
  }
  int nnz = 0;
  for (int j = 0; j < n; ++j) {
    const int s = starts[j], e = fill[j];
    const int newStart = nnz;
    for (int p = s; p < e; ++p) {
      int r = rows[p];
      if (lastPos[r] >= newStart) {
        vals[lastPos[r]] = vals[p];
        continue;
      }
      lastPos[r] = nnz;
      rows[nnz] = r;
      vals[nnz] = vals[p];
      ++nnz;
    }
    starts[j] = newStart;
    lens[j] = nnz - newStart;
  }
  starts[n] = nnz;
  std::vector<char> types(static_cast<size_t>(m) + 1, 'E');
  types[m] = '\0';
  std::vector<double> lo(static_cast<size_t>(n) + 1, -1e30), up(static_cast<size_t>(n) + 1, 1e30);
  int rc = VQloadLPData(model, static_cast<int>(m), n, -1, 0.0, obj.data(), c.data(), types.data(), nnz,
                        starts.data(), lens.data(), vals.data(), rows.data(), lo.data(), up.data());
  if (rc) return rc;
  std::vector<char> vt(static_cast<size_t>(n) + 1, 'C');
  vt[n] = '\0';
  if ((rc = VQloadVarType(model, vt.data())) != 0) return rc;

  // The semidefinite block list: block b's lower triangle, slot
  // r(r+1)/2 + c, holds variable offset[b] + slot.
  vqi_free_posd_data(model);
  POSDBlock *blocks = nullptr;
  if (vqi_new(&blocks, static_cast<int64_t>(nBlocks))) return 2001;
  for (size_t b = 0; b < nBlocks; ++b) {
    const int nTri = static_cast<int>(offset[b + 1] - offset[b]);
    int *map = nullptr;
    if (vqi_new(&map, nTri, false)) {
      for (size_t k = 0; k < b; ++k) std::free(blocks[k].paiTriVar);
      std::free(blocks);
      return 2001;
    }
    for (int s = 0; s < nTri; ++s) map[s] = static_cast<int>(offset[b]) + s;
    blocks[b].marker = 0;
    blocks[b].dim = dims[b];
    blocks[b].nTri = nTri;
    blocks[b].nEntries = nTri;
    blocks[b].paiTriVar = map;
  }
  model->pPOSDBlocks = blocks;
  model->nPOSD = model->nPOSDAlloc = static_cast<int>(nBlocks);
  return 0;
}

}  // namespace

extern "C" VQ_API int VQreadSDPAFile(pVQmodel model, const char *pszFname) {
  return vqi_api_guard([&]() -> int {
    if (!model || !pszFname) return 2010;
    VQlogmod(model, VQI_max_printlevel(model), "\nReading %s in SDPA format", pszFname);
    if (model->nVars > 0 || model->nCons > 0) return 2030;
    SdpaReader rd;
    rd.f = std::fopen(pszFname, "r");
    if (!rd.f) return 2002;
    vqi_model_set_file_error(model, 0, nullptr);
    int rc = read_sdpa(model, rd);
    if (rc == 2025) vqi_model_set_file_error(model, static_cast<int>(rd.line), rd.errText.c_str());
    return rc;
  });
}
