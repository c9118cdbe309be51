// The corpus's generic LP script on public test sets: a converter turns an
// MPS file into the script's three-segment data file (rows, columns,
// nonzeros), the script reads the segments with @FILE, generates, solves
// and reports; its objective must match the set's known optimum. Skipped
// when the corpus or the data sets are absent.
#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <sys/stat.h>
#include <tuple>

#include "host_fixture.h"

#ifndef TEVRO_CORPUS_DIR
#define TEVRO_CORPUS_DIR ""
#endif

namespace {

bool exists(const std::string &path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0;
}

// The lines of a gzip-compressed text file; empty when it cannot be read.
std::vector<std::string> gz_lines(const std::string &path) {
  std::vector<std::string> lines;
  gzFile f = gzopen(path.c_str(), "rb");
  if (!f) return lines;
  char buf[4096];
  while (gzgets(f, buf, sizeof buf)) {
    std::string s(buf);
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
    lines.push_back(s);
  }
  gzclose(f);
  return lines;
}

std::vector<std::string> fields(const std::string &line) {
  std::vector<std::string> out;
  std::istringstream in(line);
  for (std::string t; in >> t;) out.push_back(t);
  return out;
}

// Writes the data file of the generic LP script from an MPS text: section 1
// "Rk rhs sense" per constraint row (1 L, 0 E, -1 G), section 2 "Ck cost
// lower upper int" per column (infinite bounds as -1e30 / 1e30), section 3
// "Rk Ck value" per nonzero, the sections separated by "~". Returns an empty
// text for a file this converter does not handle (ranges, names with blanks).
std::string mps_to_lp_dat(const std::vector<std::string> &lines) {
  constexpr double kInf = 1e30;
  struct Col {
    double cost = 0, lo = 0, up = kInf;
    bool integer = false, bounded = false;
  };
  std::map<std::string, int> rowIndex, colIndex;
  std::vector<int> sense;
  std::vector<double> rhs;
  std::vector<Col> cols;
  std::map<std::pair<int, int>, double> nz;
  std::string objective, section;
  bool inMarker = false;
  std::string lastColumn;
  for (const std::string &line : lines) {
    if (line.empty() || line[0] == '*') continue;
    std::vector<std::string> f = fields(line);
    if (f.empty()) continue;
    if (line[0] != ' ') {
      section = f[0];
      if (section == "RANGES" || section == "OBJSENSE") return "";
      continue;
    }
    if (section == "ROWS") {
      if (f.size() != 2) return "";
      if (f[0] == "N") {
        if (objective.empty()) objective = f[1];
        continue;
      }
      rowIndex[f[1]] = int(sense.size()) + 1;
      sense.push_back(f[0] == "L" ? 1 : f[0] == "E" ? 0 : -1);
      rhs.push_back(0);
    } else if (section == "COLUMNS") {
      if (f.size() >= 3 && f[1] == "'MARKER'") {
        inMarker = f[2] == "'INTORG'";
        continue;
      }
      // A blank name field continues the column before.
      if (line.size() > 4 && line.find_first_not_of(' ', 1) >= 14 && !lastColumn.empty())
        f.insert(f.begin(), lastColumn);
      if (f.size() != 3 && f.size() != 5) return "";
      lastColumn = f[0];
      auto [it, fresh] = colIndex.emplace(f[0], int(cols.size()) + 1);
      if (fresh) {
        cols.emplace_back();
        cols.back().integer = inMarker;
      }
      const int j = it->second;
      for (size_t k = 1; k + 1 < f.size(); k += 2) {
        const double v = std::strtod(f[k + 1].c_str(), nullptr);
        if (f[k] == objective) cols[j - 1].cost = v;
        else if (auto r = rowIndex.find(f[k]); r != rowIndex.end()) nz[{r->second, j}] = v;
      }
    } else if (section == "RHS") {
      if (f.size() == 2 || f.size() == 4) f.insert(f.begin(), "");  // no set name
      if (f.size() != 3 && f.size() != 5) return "";
      for (size_t k = 1; k + 1 < f.size(); k += 2)
        if (auto r = rowIndex.find(f[k]); r != rowIndex.end()) rhs[r->second - 1] = std::strtod(f[k + 1].c_str(), nullptr);
    } else if (section == "BOUNDS") {
      if (f.size() < 3) return "";
      auto c = colIndex.find(f[2]);
      if (c == colIndex.end()) return "";
      Col &col = cols[c->second - 1];
      const double v = f.size() > 3 ? std::strtod(f[3].c_str(), nullptr) : 0;
      col.bounded = true;
      const std::string &t = f[0];
      if (t == "UP" || t == "UI") col.up = v;
      else if (t == "LO" || t == "LI") col.lo = v;
      else if (t == "FX") col.lo = col.up = v;
      else if (t == "FR") col.lo = -kInf, col.up = kInf;
      else if (t == "MI") col.lo = -kInf;
      else if (t == "PL") col.up = kInf;
      else if (t == "BV") col.lo = 0, col.up = 1, col.integer = true;
      else return "";
      if (t == "LI" || t == "UI") col.integer = true;
    }
  }
  std::string out;
  char line[256];
  for (size_t i = 0; i < sense.size(); ++i) {
    std::snprintf(line, sizeof line, "R%zu %.17g %d\n", i + 1, rhs[i], sense[i]);
    out += line;
  }
  out += "~\n";
  for (size_t j = 0; j < cols.size(); ++j) {
    Col c = cols[j];
    // An integer column of a marker section without bounds is binary.
    if (c.integer && !c.bounded) c.up = 1;
    std::snprintf(line, sizeof line, "C%zu %.17g %.17g %.17g %d\n", j + 1, c.cost, c.lo, c.up, c.integer ? 1 : 0);
    out += line;
  }
  out += "~\n";
  for (const auto &[rc, v] : nz) {
    std::snprintf(line, sizeof line, "R%d C%d %.17g\n", rc.first, rc.second, v);
    out += line;
  }
  return out;
}

// The known optimum of a set from its optimal.csv (column `column`).
double known_optimum(const std::string &csv, const std::string &name, int column) {
  std::ifstream in(csv);
  for (std::string line; std::getline(in, line);) {
    std::vector<std::string> cells;
    std::stringstream ss(line);
    for (std::string c; std::getline(ss, c, ',');) cells.push_back(c);
    if (int(cells.size()) > column && cells[0] == name) return std::strtod(cells[column].c_str(), nullptr);
  }
  return std::nan("");
}

double objective_of(const std::string &text) {
  const std::string key = "Objective value:";
  size_t p = text.find(key);
  return p == std::string::npos ? std::nan("") : std::strtod(text.c_str() + p + key.size(), nullptr);
}

struct GenericCase {
  const char *set;   // folder under the shared data
  const char *name;  // problem
};

class GenericLp : public HostTest, public ::testing::WithParamInterface<GenericCase> {};

TEST_P(GenericLp, ConvertedProblemReachesItsKnownOptimum) {
  const GenericCase &c = GetParam();
  const std::string corpus = TEVRO_CORPUS_DIR, data = std::string(VARKO_SHARED_DATA) + "/" + c.set;
  if (corpus.empty() || !exists(corpus + "/C16.tvr")) GTEST_SKIP() << "no corpus";
  const std::string mps = data + "/" + c.name + ".mps.gz";
  if (!exists(mps)) GTEST_SKIP() << "no " << mps;
  const bool mip = std::string(c.set) == "miplib3";
  const double expected = known_optimum(data + "/optimal.csv", c.name, 1);
  ASSERT_FALSE(std::isnan(expected)) << c.name;
  const std::string dat = mps_to_lp_dat(gz_lines(mps));
  ASSERT_FALSE(dat.empty()) << c.name;
  write("lp.dat", dat);
  EXPECT_EQ(run(read(corpus + "/C16.tvr")), TVR_OK);
  EXPECT_EQ(codes(), std::vector<int>{});
  const std::string text = log();
  const double obj = objective_of(text);
  ASSERT_FALSE(std::isnan(obj)) << text.substr(0, 4000);
  // The summary prints seven significant digits.
  EXPECT_NEAR(obj, expected, 1e-6 * std::max(1.0, std::fabs(expected))) << c.name;
  if (mip) EXPECT_NE(text.find("Integer variables:"), std::string::npos);
}

const GenericCase kProblems[] = {
    {"netlib", "afiro"},   {"netlib", "sc50a"},    {"netlib", "sc50b"},  {"netlib", "kb2"},
    {"netlib", "adlittle"}, {"netlib", "blend"},   {"netlib", "share2b"}, {"netlib", "sc105"},
    {"netlib", "recipe"},  {"netlib", "stocfor1"}, {"netlib", "scagr7"}, {"netlib", "israel"},
    {"netlib", "sc205"},   {"netlib", "share1b"},  {"netlib", "agg"},    {"netlib", "bore3d"},
    {"netlib", "capri"},   {"netlib", "brandy"},   {"netlib", "scorpion"},
    {"miplib3", "p0033"},  {"miplib3", "lseu"},    {"miplib3", "stein27"}, {"miplib3", "egout"},
    {"miplib3", "flugpl"},
};

INSTANTIATE_TEST_SUITE_P(Netlib, GenericLp, ::testing::ValuesIn(kProblems),
                         [](const auto &info) { return std::string(info.param.name); });

// The rest of the corpus list: MIPs whose search takes longer.
const GenericCase kLargerProblems[] = {
    {"miplib3", "mod008"},
    {"miplib3", "vpm1"},
};

INSTANTIATE_TEST_SUITE_P(SlowNetlib, GenericLp, ::testing::ValuesIn(kLargerProblems),
                         [](const auto &info) { return std::string(info.param.name); });

}  // namespace
