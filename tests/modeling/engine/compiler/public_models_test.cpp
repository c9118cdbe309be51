// The generic LP model of the script corpus over public test sets: each MPS
// file is converted to the three-section data file the model reads with
// @FILE(, and the compiled ROWS, COLS and NZ sets must have the file's row,
// column and nonzero counts.
#include <unistd.h>
#include <zlib.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>

#include "compiler_fixture.h"

namespace {

struct MpsCounts {
  int rows = 0, cols = 0, nonzeros = 0;
};

// Writes lp.dat for the MPS file: "Rk rhs sense" per constraint row, then
// "Ck cost lower upper int" per column, then "Rk Ck value" per nonzero,
// sections separated by "~".
bool convert(const std::string &mps, const std::string &out, MpsCounts &n) {
  gzFile f = gzopen(mps.c_str(), "rb");
  if (!f) return false;
  std::string text;
  char buf[65536];
  int got;
  while ((got = gzread(f, buf, sizeof buf)) > 0) text.append(buf, size_t(got));
  gzclose(f);
  std::istringstream in(text);
  std::map<std::string, int> rowIndex, colIndex;
  std::vector<char> sense;
  std::vector<double> rhs, cost, lo, up;
  std::vector<int> integer;
  std::vector<std::string> nz;
  std::string objective, line, section;
  bool intMarker = false;
  auto column = [&](const std::string &c) {
    auto it = colIndex.find(c);
    if (it != colIndex.end()) return it->second;
    int k = int(cost.size()) + 1;
    colIndex[c] = k;
    cost.push_back(0);
    lo.push_back(0);
    up.push_back(1e30);
    integer.push_back(intMarker ? 1 : 0);
    return k;
  };
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '*') continue;
    std::istringstream ls(line);
    std::vector<std::string> t;
    std::string w;
    while (ls >> w) t.push_back(w);
    if (t.empty()) continue;
    if (line[0] != ' ' && line[0] != '\t') {
      section = t[0];
      continue;
    }
    if (section == "ROWS") {
      if (t[0] == "N") {
        if (objective.empty()) objective = t[1];
        continue;
      }
      rowIndex[t[1]] = int(sense.size()) + 1;
      sense.push_back(t[0][0]);
      rhs.push_back(0);
    } else if (section == "COLUMNS") {
      if (t.size() >= 3 && t[1] == "'MARKER'") {
        intMarker = t[2] == "'INTORG'";
        continue;
      }
      int c = column(t[0]);
      for (size_t i = 1; i + 1 < t.size(); i += 2) {
        double v = std::stod(t[i + 1]);
        if (t[i] == objective) {
          cost[size_t(c - 1)] = v;
        } else if (rowIndex.count(t[i])) {
          nz.push_back("R" + std::to_string(rowIndex[t[i]]) + " C" + std::to_string(c) + " " + t[i + 1]);
        }
      }
    } else if (section == "RHS") {
      size_t i = t.size() % 2 == 1 ? 1 : 0;
      for (; i + 1 < t.size(); i += 2)
        if (rowIndex.count(t[i])) rhs[size_t(rowIndex[t[i]] - 1)] = std::stod(t[i + 1]);
    } else if (section == "BOUNDS") {
      std::string type = t[0];
      int c = column(t[2]);
      double v = t.size() > 3 ? std::stod(t[3]) : 0;
      size_t k = size_t(c - 1);
      if (type == "UP") up[k] = v;
      else if (type == "LO") lo[k] = v;
      else if (type == "FX") lo[k] = up[k] = v;
      else if (type == "FR") lo[k] = -1e30;
      else if (type == "MI") lo[k] = -1e30;
      else if (type == "PL") up[k] = 1e30;
      else if (type == "BV") {
        lo[k] = 0;
        up[k] = 1;
        integer[k] = 1;
      } else if (type == "UI") {
        up[k] = v;
        integer[k] = 1;
      } else if (type == "LI") {
        lo[k] = v;
        integer[k] = 1;
      }
    }
  }
  std::ofstream o(out);
  for (size_t i = 0; i < sense.size(); ++i)
    o << "R" << i + 1 << " " << rhs[i] << " " << (sense[i] == 'L' ? 1 : sense[i] == 'E' ? 0 : -1) << "\n";
  o << "~\n";
  o.precision(17);
  for (size_t j = 0; j < cost.size(); ++j)
    o << "C" << j + 1 << " " << cost[j] << " " << lo[j] << " " << up[j] << " " << integer[j] << "\n";
  o << "~\n";
  for (const std::string &s : nz) o << s << "\n";
  o << "~\n";
  n.rows = int(sense.size());
  n.cols = int(cost.size());
  n.nonzeros = int(nz.size());
  return true;
}

std::string model_text() {
  std::ifstream in(std::string(VARKO_SHARED_DATA) + "/../tevro-corpus/C16.tvr");
  std::string line, out;
  while (std::getline(in, line)) {
    if (line == "GO") break;
    out += line + "\n";
  }
  return out;
}

}  // namespace

TEST(CompilerPublicData, GenericModelReadsConvertedMpsFiles) {
  std::string data = VARKO_SHARED_DATA;
  if (access((data + "/netlib/afiro.mps.gz").c_str(), R_OK) != 0) GTEST_SKIP() << "no public test sets";
  std::string text = model_text();
  ASSERT_FALSE(text.empty());
  char dir[] = "/tmp/c16XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  char saved[4096];
  ASSERT_NE(getcwd(saved, sizeof saved), nullptr);
  ASSERT_EQ(chdir(dir), 0);
  const char *netlib[] = {"afiro", "sc50a", "sc50b", "sc105", "sc205", "adlittle", "blend", "kb2", "share2b", "share1b",
                          "stocfor1", "scagr7", "recipe", "israel", "agg", "bore3d", "capri", "brandy", "scorpion"};
  const char *miplib[] = {"p0033", "lseu", "stein27", "mod008", "egout", "flugpl", "vpm1"};
  int done = 0;
  auto check = [&](const std::string &file, const std::string &name) {
    MpsCounts n;
    if (!convert(file, "lp.dat", n)) return;
    CompilerEngine e;
    bool ok = e.compile(text);
    EXPECT_TRUE(ok) << name << "\n" << e.output().substr(0, 2000);
    if (!ok) return;
    EXPECT_EQ(e.size("ROWS"), n.rows) << name;
    EXPECT_EQ(e.size("COLS"), n.cols) << name;
    EXPECT_EQ(e.size("NZ"), n.nonzeros) << name;
    EXPECT_EQ(e.expressions(), 6) << name;
    ++done;
  };
  for (const char *m : netlib) check(data + "/netlib/" + m + ".mps.gz", m);
  for (const char *m : miplib) check(data + "/miplib3/" + m + ".mps.gz", m);
  EXPECT_EQ(done, 26);
  ASSERT_EQ(chdir(saved), 0);
}
