// AMPL NL models: the record a model read from an NL file keeps
// (nl_reader.cpp builds it, nl_solution.cpp writes the matching solution
// file from it, the model's clear releases it through VQdeleteASLData).
#pragma once

#include <vector>

struct Model;

struct ASLData {
  int binary = 0;       // 1 for the binary form ("b"), 0 for text ("g")
  int options[11] = {};  // [0] the option count n (0..9), [1..n] the values
  double tolerance = 0;  // given when option 2 equals 3
  // Header counts, in the order of the header lines.
  int nVars = 0, nCons = 0, nObjs = 0, nRanges = 0, nEqns = 0, nLogical = 0;
  int nNlCons = 0, nNlObjs = 0;
  int line3[4] = {};
  int nNetNl = 0, nNetLin = 0;
  int nlvc = 0, nlvo = 0, nlvb = -1;
  int nwv = 0, nFuncs = 0;
  int nbv = 0, niv = 0, nlvbi = 0, nlvci = 0, nlvoi = 0;
  int nzc = 0, nzo = 0;
  int maxRowName = 0, maxColName = 0;
  int comb = 0, comc = 0, como = 0, comc1 = 0, como1 = 0;
  // Derived counts.
  int nDefined = 0;    // defined variables (common expressions)
  int nTotalVars = 0;  // variables + defined variables
  int rowCap = 0;      // constraints + defined variables + ranges
  // Rows of the loaded model: a two-sided range of the file was split into
  // its own row (the lower side) and the row given here (the upper side);
  // -1 for every other constraint. The solution writer adds both duals.
  std::vector<int> rangeUpperRow;
};

// Writes the AMPL solution file of a model that holds an ASLData.
int vqi_write_nl_solution(Model *model, const char *path);

// The reader's record is released by VQdeleteASLData (model_services.h).
