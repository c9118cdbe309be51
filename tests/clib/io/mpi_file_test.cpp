// Instruction-list text files: opcode names, reading (sections, operands,
// tables, refusals with the line), writing, and round trips of small
// fixtures and public models through write, read and write again.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "../common/data_sets.h"
#include "../common/env_fixture.h"
#include "clib/base/model.h"
#include "clib/base/model_objpool.h"
#include "clib/io/mpi_format.h"
#include "clib/nlp/instruction_list.h"
#include "io_test_util.h"
#include "spex/spdata.h"
#include "varko.h"

namespace {

std::string slurp(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Number of the operand at code position p of a loaded row.
double number_at(pVQmodel m, const EquationList &e, int p) {
  const int k = e.code[p];
  if (k >= 0) return m->instrList->numTable.values[k];
  if (k == -6) return 1.0;
  if (k == -7) return -1.0;
  if (k == -8) return 0.0;
  return m->instrList->instConst[-k - 1];
}

const char *kSmall =
    "BEGINMODEL small\n"
    "! a comment\n"
    "NUMOBJS 1\n"
    "NUMVARS 3\n"
    "VARIABLES\n"
    "  X    0  1  10  C\n"
    "  Y   -5  0   5  I\n"
    "  Z    0  0   1  B\n"
    "OBJECTIVES\n"
    "  OBJ  MINIMIZE\n"
    "    EP_PUSH_VAR  x\n"
    "    EP_PUSH_NUM  2.5\n"
    "    EP_MULTIPLY\n"
    "    EP_PUSH_VAR  Y\n"
    "    EP_SQR\n"
    "    EP_PLUS\n"
    "CONSTRAINTS\n"
    "  C1  L  CONVEX\n"
    "    EP_PUSH_VAR  X\n"
    "    EP_PUSH_VAR  Y\n"
    "    EP_PLUS\n"
    "    EP_PUSH_NUM  2.5\n"
    "    EP_MINUS\n"
    "  C2  E\n"
    "    EP_VPUSH_VAR 2\n"
    "!comment inside the items\n"
    "      Z\n"
    "      Y\n"
    "    EP_SUM       2\n"
    "    EP_PUSH_NUM  1\n"
    "    EP_MINUS\n"
    "ENDMODEL\n";

struct MpiRead : ::testing::Test, IoReaderFixture {};

TEST(MpiNames, ConversionsAgreeWithTheCodeTable) {
  EXPECT_EQ(str2code("EP_LOGSUMAEXP"), 1188);
  EXPECT_EQ(str2code("EP_LOGSUMEXP"), 1187);
  EXPECT_EQ(str2code("EP_RADIANS"), 1161);
  EXPECT_EQ(str2code("EP_PUSH_SVAR"), 1092);
  EXPECT_EQ(str2code("EP_PUSH_SPAR"), 1092);
  for (const char *bad : {"", "EP_PLUSX", "ep_plus", "EP_LNPSNX"}) EXPECT_EQ(str2code(bad), -1) << bad;
  char out[14];
  for (int c : {1096, 1097, 1099, 1000, 1189, 0}) {
    code2str(c, out);
    EXPECT_STREQ(out, "") << c;
  }
  code2str(1092, out);
  EXPECT_STREQ(out, "EP_PUSH_SPAR");
  for (int c = 1001; c <= 1188; ++c) {
    code2str(c, out);
    if (*out) {
      EXPECT_EQ(str2code(out), c);
    }
  }
}

TEST_F(MpiRead, SmallModelLoadsWithCodeNamesAndProperties) {
  ASSERT_EQ(read_text("small.mpi", kSmall, VQreadMPIFile), 0);
  ASSERT_EQ(model->nVars, 3);
  ASSERT_EQ(model->nCons, 2);
  const InstructionList *il = model->instrList;
  ASSERT_NE(il, nullptr);
  // The objective: x (matched without regard to case) times 2.5 plus y^2.
  const EquationList &ol = il->objList;
  const int *c = ol.code + ol.rowStart[0];
  EXPECT_EQ(c[0], EP_PUSH_VAR);
  EXPECT_EQ(c[1], 0);
  EXPECT_EQ(c[2], EP_PUSH_NUM);
  EXPECT_DOUBLE_EQ(number_at(model, ol, ol.rowStart[0] + 3), 2.5);
  EXPECT_EQ(il->conList.rowType[1], 'E');
  EXPECT_EQ(il->conList.rowProp[0], 3);
  char name[64];
  ASSERT_EQ(VQgetVariableNamej(model, 2, name), 0);
  EXPECT_STREQ(name, "Z");
  ASSERT_EQ(VQgetConstraintNamei(model, 1, name), 0);
  EXPECT_STREQ(name, "C2");
  EXPECT_EQ(il->varTable.varType[1], 'I');
}

TEST_F(MpiRead, ReadModesShareOrKeepEqualNumbers) {
  for (int mode : {0, 1, 2}) {
    TestEnv e;
    pVQmodel m = e.model();
    ASSERT_EQ(VQsetModelIntParameter(m, VQ_IPARAM_INSTRUCT_READMODE, mode), 0);
    const std::string p = io_write_temp("modes.mpi", kSmall);
    ASSERT_EQ(VQreadMPIFile(m, p.c_str()), 0);
    std::remove(p.c_str());
    // 2.5 twice and 1 once.
    int count = 0;
    for (int k = 0; k < m->instrList->numTable.count; ++k)
      if (m->instrList->numTable.values[k] == 2.5) ++count;
    EXPECT_EQ(count, mode == 0 ? 2 : 1) << "mode " << mode;
  }
}

// Each text is kSmall with one line replaced; the refusal names that line.
TEST_F(MpiRead, MalformedFilesAreRefusedWithTheirLine) {
  struct Case {
    const char *from, *to;
    int line;
  } cases[] = {
      {"BEGINMODEL small", "MODEL small", 1},
      {"NUMVARS 3", "NUMVARS 4", 32},                     // counts checked at ENDMODEL
      {"NUMVARS 3", "NUMVARS three", 4},                  // not a number
      {"  Y   -5  0   5  I", "  Y   -5  0   5  Q", 7},    // type
      {"  Y   -5  0   5  I", "  Y   -5  0   5", 7},       // four words
      {"  Y   -5  0   5  I", "  Y   nan  0   5  I", 7},   // NaN as a number
      {"    EP_PUSH_NUM  2.5\n    EP_MULTIPLY", "    EP_PUSH_NUM  2.5x\n    EP_MULTIPLY", 12},
      {"    EP_PUSH_VAR  x", "    EP_PUSH_VAR  W", 11},  // unknown variable
      {"    EP_SQR", "    EP_SQR 1", 15},               // operand on a single opcode
      {"    EP_SQR", "    EP_NOSUCH 1", 15},            // unknown opcode with an operand
      {"    EP_SQR", "    EP_PUSH_NUM", 15},            // missing operand
      {"    EP_SQR", "    EP_SQR a b c d e", 15},       // six words
      {"    EP_SUM       2", "    EP_SUM       2.5", 29},
      {"  C1  L  CONVEX", "  C1  L  ROUND", 18},        // unknown property
      {"CONSTRAINTS\n", "", 17},                         // constraint header before CONSTRAINTS
      {"ENDMODEL\n", "", 31},                            // no ENDMODEL: refused at the last line
      {"    EP_VPUSH_VAR 2", "    EP_VPUSH_VAR 0", 25},
  };
  for (const Case &cs : cases) {
    std::string text = kSmall;
    const size_t at = text.find(cs.from);
    ASSERT_NE(at, std::string::npos) << cs.from;
    text.replace(at, std::strlen(cs.from), cs.to);
    TestEnv e;
    pVQmodel m = e.model();
    const std::string p = io_write_temp("bad.mpi", text);
    EXPECT_EQ(VQreadMPIFile(m, p.c_str()), 2008) << cs.to;
    int line = -1;
    char lt[1024] = "";
    VQgetFileError(m, &line, lt);
    EXPECT_EQ(line, cs.line) << cs.to;
    EXPECT_EQ(m->nVars, 0) << cs.to;
    EXPECT_FALSE(m->instrList && m->nInstrLoaded) << cs.to;
    std::remove(p.c_str());
  }
}

TEST_F(MpiRead, VariableNamesDifferingInCaseTakeTheExactMatch) {
  auto text = [](const char *operand) {
    return std::string("BEGINMODEL\nVARIABLES\n ab 0 0 1 C\n AB 0 0 1 C\n Cd 0 0 1 C\nOBJECTIVES\n O MIN\n") +
           "  EP_PUSH_VAR AB\n  EP_PUSH_VAR " + operand + "\n  EP_MULTIPLY\nENDMODEL\n";
  };
  ASSERT_EQ(read_text("case.mpi", text("cD"), VQreadMPIFile), 0);
  const EquationList &ol = model->instrList->objList;
  EXPECT_EQ(ol.code[ol.rowStart[0] + 1], 1);  // "AB" exactly, not "ab"
  EXPECT_EQ(ol.code[ol.rowStart[0] + 3], 2);  // "cD" is "Cd" up to case
  TestEnv e;
  pVQmodel m = e.model();
  const std::string p = io_write_temp("case2.mpi", text("Ab"));
  EXPECT_EQ(VQreadMPIFile(m, p.c_str()), 2008);  // "ab" and "AB" both match
  std::remove(p.c_str());
}

TEST_F(MpiRead, LongLinesAndNamesReadWhole) {
  const std::string longName(5000, 'v');
  std::string text = kSmall;
  text.replace(text.find("  X    0  1  10  C"), 18, "  " + longName + "    0  1  10  C");
  text.replace(text.find("    EP_PUSH_VAR  X\n"), 19, "    EP_PUSH_VAR  " + longName + "\n");
  text.replace(text.find("    EP_PUSH_VAR  x\n"), 19, "    EP_PUSH_VAR  " + longName + "\n");
  ASSERT_EQ(read_text("long.mpi", text, VQreadMPIFile), 0);
  std::vector<char> name(6000);
  ASSERT_EQ(VQgetVariableNamej(model, 0, name.data()), 0);
  EXPECT_EQ(std::string(name.data()), longName);
  const std::string out = io_temp_path("long_out.mpi");
  ASSERT_EQ(VQwriteMPIFile(model, out.c_str()), 0);
  EXPECT_NE(slurp(out).find(longName), std::string::npos);
  std::remove(out.c_str());
}

TEST_F(MpiRead, UnreadableFileIsAnIoError) {
  EXPECT_EQ(VQreadMPIFile(model, "/nonexistent/dir/x.mpi"), 2002);
  // A directory opens but cannot be read: an I/O error, not an empty file.
  EXPECT_EQ(VQreadMPIFile(model, ::testing::TempDir().c_str()), 2002);
  EXPECT_EQ(VQreadMPIFile(nullptr, "x.mpi"), 2010);
  EXPECT_EQ(VQwriteMPIFile(nullptr, "x.mpi"), 2010);
}

// write -> read -> write gives the same text, and the reread model the same
// counts, bounds and code.
void expect_round_trip(pVQmodel src, const std::string &tag, bool gz = false) {
  const std::string a = io_temp_path(tag + "_a.mpi" + (gz ? ".gz" : "")), b = io_temp_path(tag + "_b.mpi");
  ASSERT_EQ(VQwriteMPIFile(src, a.c_str()), 0) << tag;
  TestEnv e;
  pVQmodel m = e.model();
  ASSERT_EQ(VQreadMPIFile(m, a.c_str()), 0) << tag;
  ASSERT_EQ(VQwriteMPIFile(m, b.c_str()), 0) << tag;
  std::string ta;
  if (gz) {
    gzFile g = gzopen(a.c_str(), "rb");
    char buf[65536];
    int n;
    while ((n = gzread(g, buf, sizeof buf)) > 0) ta.append(buf, (size_t)n);
    gzclose(g);
  } else {
    ta = slurp(a);
  }
  // Blocks (sets, all-different, semidefinite) come back as blocks, each
  // standing for a row of its own. A block that had no row gets one on the
  // first reading (the texts then differ in their row counts); from then on
  // rows and text stay as they are.
  EXPECT_EQ(src->nSETS, m->nSETS) << tag;
  EXPECT_EQ(src->nALLDIFF, m->nALLDIFF) << tag;
  EXPECT_EQ(src->nPOSD, m->nPOSD) << tag;
  const bool blocks = src->nSETS > 0 || src->nALLDIFF > 0 || src->nPOSD > 0;
  std::string tb = slurp(b);
  const InstructionList *x = src->instrList, *y = m->instrList;
  ASSERT_EQ(x->varTable.nVars, y->varTable.nVars) << tag;
  if (blocks) {
    TestEnv e2;
    pVQmodel again = e2.model();
    ASSERT_EQ(VQreadMPIFile(again, b.c_str()), 0) << tag;
    EXPECT_EQ(again->instrList->conList.nRows, y->conList.nRows) << tag;
    EXPECT_EQ(again->nCons, m->nCons) << tag;
    const std::string c = io_temp_path(tag + "_c.mpi");
    ASSERT_EQ(VQwriteMPIFile(again, c.c_str()), 0) << tag;
    ta = slurp(c);
    std::remove(c.c_str());
  } else {
    ASSERT_EQ(x->conList.nRows, y->conList.nRows) << tag;
  }
  // Compared whole, reported by the first differing line.
  if (ta != tb) {
    size_t at = 0;
    while (at < ta.size() && at < tb.size() && ta[at] == tb[at]) ++at;
    const size_t from = ta.rfind('\n', at) == std::string::npos ? 0 : ta.rfind('\n', at) + 1;
    ADD_FAILURE() << tag << ": texts differ at \"" << ta.substr(from, 80) << "\" / \"" << tb.substr(from, 80) << "\"";
  }
  for (int j = 0; j < x->varTable.nVars; ++j) {
    EXPECT_EQ(x->varTable.lower[j], y->varTable.lower[j]) << tag << " " << j;
    EXPECT_EQ(x->varTable.upper[j], y->varTable.upper[j]) << tag << " " << j;
  }
  std::remove(a.c_str());
  std::remove(b.c_str());
}

TEST_F(MpiRead, SmallFixtureRoundTripsPlainAndCompressed) {
  ASSERT_EQ(read_text("rt.mpi", kSmall, VQreadMPIFile), 0);
  expect_round_trip(model, "small");
  expect_round_trip(model, "smallgz", true);
}

// Vector pushes, texts and counted operators survive write, read, write.
TEST_F(MpiRead, VectorAndTextOperandsRoundTrip) {
  std::string text = kSmall;
  text.replace(text.find("  C2  E\n"), 8,
               "  C3  G\n"
               "    EP_VPUSH_NUM 3\n"
               "      1.5\n"
               "      -2\n"
               "      1.5\n"
               "    EP_VPUSH_VAR 3\n"
               "      X\n"
               "      Y\n"
               "      Z\n"
               "    EP_SUMPROD 3 2\n"
               "    EP_PUSH_STR  beta\n"
               "    EP_PUSH_STR  Alpha\n"
               "    EP_EQUAL\n"
               "    EP_PLUS\n"
               "  C2  E\n");
  ASSERT_EQ(read_text("vec.mpi", text, VQreadMPIFile), 0);
  expect_round_trip(model, "vec");
}

TEST(MpiWrite, PoolObjectivesComeBackWithTheirFields) {
  TestEnv e;
  pVQmodel m = e.model();
  std::string text = kSmall;
  text.replace(text.find("NUMOBJS 1"), 9, "NUMOBJS 2");
  text.replace(text.find("    EP_SQR\n"), 11, "");  // a linear model
  text.replace(text.find("CONSTRAINTS\n"), 12,
               "  SECOND  MAX  LINEAR  2  0.1  0  1.5\n"
               "    EP_PUSH_NUM  0\n"
               "    EP_PUSH_VAR  X\n"
               "    EP_PLUS\n"
               "    EP_PUSH_VAR  Y\n"
               "    EP_PUSH_NUM  2.5\n"
               "    EP_MULTIPLY\n"
               "    EP_PLUS\n"
               "CONSTRAINTS\n");
  const std::string p = io_write_temp("pool.mpi", text);
  ASSERT_EQ(VQreadMPIFile(m, p.c_str()), 0);
  ObjPoolList *pool = vqi_get_objpool_t(m);
  ASSERT_NE(pool, nullptr);
  ASSERT_EQ(pool->nCount, 2);
  const ObjPoolEntry &en = pool->entries[1];
  EXPECT_EQ(en.nSense, -1);
  EXPECT_EQ(en.nRank, 2);
  EXPECT_DOUBLE_EQ(en.dRelTol, 0.1);
  EXPECT_DOUBLE_EQ(en.dWeight, 1.5);
  std::remove(p.c_str());
  expect_round_trip(m, "pool");
}

TEST(MpiWrite, NumbersKeepEverySignificantDigitAndConstPropertyIsWritten) {
  TestEnv e;
  pVQmodel m = e.model();
  std::string text = kSmall;
  text.replace(text.find("2.5\n    EP_MULTIPLY"), 3, "0.1");
  text.replace(text.find("  C2  E"), 7, "  C2  E  CONST");
  const std::string p = io_write_temp("digits.mpi", text);
  ASSERT_EQ(VQreadMPIFile(m, p.c_str()), 0);
  ASSERT_EQ(VQwriteMPIFile(m, p.c_str()), 0);
  const std::string out = slurp(p);
  EXPECT_NE(out.find("0.10000000000000001"), std::string::npos);
  EXPECT_NE(out.find("CONST"), std::string::npos);
  TestEnv e2;
  pVQmodel m2 = e2.model();
  ASSERT_EQ(VQreadMPIFile(m2, p.c_str()), 0);
  EXPECT_EQ(m2->instrList->conList.rowProp[1], 1);
  std::remove(p.c_str());
}

TEST(MpiWrite, CodeWithoutANameIsRefused) {
  TestEnv e;
  pVQmodel m = e.model();
  const std::string p = io_write_temp("noname.mpi", kSmall);
  ASSERT_EQ(VQreadMPIFile(m, p.c_str()), 0);
  EquationList &cl = m->instrList->conList;
  const int saved = cl.code[cl.rowEnd[1] - 1];
  cl.code[cl.rowEnd[1] - 1] = 1097;  // a code without a name
  EXPECT_EQ(VQwriteMPIFile(m, p.c_str()), 2008);
  cl.code[cl.rowEnd[1] - 1] = saved;
  std::remove(p.c_str());
}

TEST(MpiRoundTrip, LinearModelsFromMpsFiles) {
  const std::string dir = data_set_dir("netlib");
  int done = 0;
  for (const char *name : {"afiro", "adlittle", "blend", "sc50a", "share2b", "kb2", "boeing2"}) {
    const std::string path = dir + name + ".mps.gz";
    if (!std::ifstream(path)) continue;
    TestEnv e;
    pVQmodel m = e.model();
    ASSERT_EQ(VQreadMPSFile(m, path.c_str(), 0), 0) << name;
    ASSERT_EQ(VQloadData2Inst(m), 0) << name;
    expect_round_trip(m, name);
    ++done;
  }
  if (!done) GTEST_SKIP() << "no netlib models under " << dir;
}

}  // namespace

namespace {

// Every model of the public MPS, LP and NL sets that loads goes through
// write, read and write with the same text and bounds.
TEST(MpiRoundTripSlow, EveryPublicModel) {
  const std::string root = shared_data_root();
  int loaded = 0;
  const struct {
    const char *set, *suffix;
  } sets[] = {{"netlib", ".mps.gz"}, {"maros_meszaros", ".QPS"}, {"sample", ".mps"}, {"sample", ".lp"},
              {"lp_format", ".lp"},  {"nl", ".nl"}};
  for (const auto &s : sets) {
    for (const std::string &path : io_files_in(root + "/" + s.set, s.suffix)) {
      TestEnv e;
      pVQmodel m = e.model();
      const std::string suf = s.suffix;
      int rc;
      if (suf == ".lp") rc = VQreadLPFile(m, path.c_str());
      else if (suf == ".nl") rc = VQreadNLFile(m, path.c_str());
      else rc = VQreadMPSFile(m, path.c_str(), 0);
      if (rc != 0 || (suf != ".nl" && VQloadData2Inst(m) != 0)) continue;
      ++loaded;
      const std::string tag = path.substr(path.rfind('/') + 1);
      expect_round_trip(m, tag);
    }
  }
  if (!loaded) GTEST_SKIP() << "no public models under " << root;
  std::printf("%d models round-tripped\n", loaded);
}

}  // namespace

namespace {

// A constraint that is a block alone is that block's row: reading keeps it
// as one row, and writing puts the block back in its place.
TEST(MpiWrite, BlockRowsKeepTheirPlace) {
  std::string text = kSmall;
  text.replace(text.find("  C2  E\n"), 8,
               "  B1  G\n"
               "    EP_ALLDIFF  2  0  5\n"
               "      X\n"
               "      Y\n"
               "  B2  G\n"
               "    EP_SETS  1  2\n"
               "      X\n"
               "      Z\n"
               "  C2  E\n");
  const std::string p = io_write_temp("blockrows.mpi", text);
  TestEnv e;
  pVQmodel m = e.model();
  ASSERT_EQ(VQreadMPIFile(m, p.c_str()), 0) << text;
  EXPECT_EQ(m->nCons, 4);
  ASSERT_EQ(m->nALLDIFF, 1);
  ASSERT_EQ(m->nSETS, 1);
  EXPECT_EQ(m->pALLDIFFCons[0].marker, 1);
  ASSERT_EQ(VQwriteMPIFile(m, p.c_str()), 0);
  const std::string once = slurp(p);
  const size_t b1 = once.find("B1"), c2 = once.find("C2  ");
  ASSERT_NE(b1, std::string::npos) << once;
  EXPECT_LT(b1, once.find("EP_ALLDIFF")) << once;
  EXPECT_LT(once.find("EP_SETS"), c2) << once;
  TestEnv e2;
  pVQmodel again = e2.model();
  ASSERT_EQ(VQreadMPIFile(again, p.c_str()), 0) << once;
  EXPECT_EQ(again->nCons, 4);
  ASSERT_EQ(VQwriteMPIFile(again, p.c_str()), 0);
  EXPECT_EQ(slurp(p), once);
  std::remove(p.c_str());
}

// Sets of a model have no row in the loaded list; the writer gives each a
// block row of its own, and the reader loads them as sets again.
TEST(MpiWrite, SetsAreWrittenAsBlockRows) {
  TestEnv e;
  pVQmodel m = e.model();
  const std::string mps = io_write_temp("sets.mps",
                                        "NAME SETS\nROWS\n N OBJ\n L R1\nCOLUMNS\n X OBJ 1 R1 1\n Y OBJ 2 R1 1\n"
                                        " Z OBJ 3 R1 1\nRHS\n RHS R1 4\nBOUNDS\n UP BND X 4\n UP BND Y 4\n UP BND Z 4\n"
                                        "SOS\n S1 SET0001\n    X\n    Z\n S2 SET0002\n    X\n    Y\n    Z\nENDATA\n");
  ASSERT_EQ(VQreadMPSFile(m, mps.c_str(), 0), 0);
  std::remove(mps.c_str());
  ASSERT_EQ(m->nSETS, 2);
  const std::string p = io_temp_path("sets.mpi");
  ASSERT_EQ(VQwriteMPIFile(m, p.c_str()), 0);
  const std::string text = slurp(p);
  EXPECT_NE(text.find("EP_SETS                 1            2\n    X"), std::string::npos) << text;
  EXPECT_NE(text.find("EP_SETS                 2            3\n"), std::string::npos) << text;
  TestEnv e2;
  pVQmodel b = e2.model();
  ASSERT_EQ(VQreadMPIFile(b, p.c_str()), 0) << text;
  ASSERT_EQ(b->nSETS, 2);
  EXPECT_EQ(b->pszSETStype[1], 2);
  EXPECT_EQ(b->panSETScnt ? b->panSETScnt[1] : b->paiSETSbegcol[2] - b->paiSETSbegcol[1], 3);
  std::remove(p.c_str());
}

}  // namespace

namespace {

// Stochastic-parameter operands keep their names through write and read.
TEST(MpiWrite, StochasticParameterNamesComeBack) {
  TestEnv e;
  pVQmodel m = e.model();
  std::string text = kSmall;
  text.replace(text.find("    EP_PUSH_NUM  1\n    EP_MINUS\nENDMODEL"), 19, "    EP_PUSH_SPAR  Demand\n");
  const std::string p = io_write_temp("spar.mpi", text);
  ASSERT_EQ(VQreadMPIFile(m, p.c_str()), 0) << text;
  char name[64];
  ASSERT_EQ(VQgetStocParName(m, 0, name, sizeof name), 0);
  EXPECT_STREQ(name, "Demand");
  EXPECT_EQ(VQgetStocParName(m, 1, name, sizeof name), 2052);
  ASSERT_EQ(VQwriteMPIFile(m, p.c_str()), 0);
  const std::string out = slurp(p);
  EXPECT_NE(out.find("EP_PUSH_SPAR Demand"), std::string::npos) << out;
  expect_round_trip(m, "spar");
  std::remove(p.c_str());
}

}  // namespace
