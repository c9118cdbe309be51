// The public data sets of the shared data folder and their optimal.csv lists.
#pragma once

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

// The shared data folder: VARKO_SHARED_DATA from the environment when set
// (worktrees sit elsewhere than the project root), else the build's default.
inline std::string shared_data_root() {
  const char *env = std::getenv("VARKO_SHARED_DATA");
  return std::string(env && *env ? env : VARKO_SHARED_DATA);
}

// "<root>/<set>/" for a data set such as "netlib" or "miplib3".
inline std::string data_set_dir(const char *set) { return shared_data_root() + "/" + set + "/"; }

// One line of a set's optimal.csv: the model name and its optimum; `known` is
// false where the second field is not a number.
struct DataSetEntry {
  std::string name;
  double obj = 0;
  bool known = false;
};

// The entries of "<dir>optimal.csv" (header skipped); empty when the file is absent.
inline std::vector<DataSetEntry> optimal_csv(const std::string &dir) {
  std::vector<DataSetEntry> v;
  std::ifstream csv(dir + "optimal.csv");
  std::string line;
  std::getline(csv, line);
  while (std::getline(csv, line)) {
    const auto comma = line.find(',');
    if (comma == std::string::npos) {
      if (!line.empty()) v.push_back({line, 0, false});
      continue;
    }
    char *end = nullptr;
    const double obj = std::strtod(line.c_str() + comma + 1, &end);
    v.push_back({line.substr(0, comma), obj, end != line.c_str() + comma + 1});
  }
  return v;
}

// Primal values of an AMPL solution file: the last nVars numbers after its
// "Options" line; empty when the file holds fewer.
inline std::vector<double> ampl_sol_primal(const std::string &path, int nVars) {
  std::ifstream in(path);
  std::string ln;
  std::vector<double> nums;
  bool after = false;
  while (std::getline(in, ln)) {
    if (ln == "Options") after = true;
    if (!after || ln.empty()) continue;
    char *end = nullptr;
    const double v = std::strtod(ln.c_str(), &end);
    if (end != ln.c_str()) nums.push_back(v);
  }
  if (static_cast<int>(nums.size()) < nVars) return {};
  return std::vector<double>(nums.end() - nVars, nums.end());
}
