// CALC sections, control statements and procedures of whole scripts: the
// model text is compiled, each CALC section runs as soon as it is compiled,
// and its console output is compared with the expected lines.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "../compiler/compiler_fixture.h"

namespace {

const std::filesystem::path kCorpus = std::filesystem::path(VARKO_SHARED_DATA) / ".." / "tevro-corpus";

// The model part of a corpus script: the lines up to and including END.
std::string corpus_model(const std::string &name) {
  std::ifstream in(kCorpus / (name + ".tvr"));
  std::string line, text;
  while (std::getline(in, line)) {
    text += line + "\n";
    if (line == "END") break;
  }
  return text;
}

// Compiles a model text with the corpus folder as the working directory,
// where its @FILE( sections are found.
struct Script : CompilerEngine {
  bool ok = false;
  std::string run(const std::string &text) {
    std::filesystem::path saved = std::filesystem::current_path();
    std::filesystem::current_path(kCorpus);
    ok = compile(text);
    std::filesystem::current_path(saved);
    return output();
  }
};

TEST(CalcCorpus, ScriptsPrintTheirExpectedLines) {
  struct Case {
    const char *name;
    const char *lines;
  } cases[] = {
      {"C8",
       "1 1 0\n2 -3 -2\n3 -3 1200 -2\n3 1 -4 -8 64 4\n  3.14|      ab|3 5\nababab ABCD 3 10\n20 0.5 9 3\n"
       "2020-2-29 12:30:15.25\n"},
      {"C9", "K=8 S=16 Z=48\n"},
      {"C10", "6 3 1 0\n AMS BER CPH\n37 59\n"},
      {"C11", "N=4\n4 28\n"},
      {"C12", "4 50 30\n"},
  };
  for (const Case &c : cases) {
    std::string text = corpus_model(c.name);
    if (text.empty()) GTEST_SKIP() << "corpus not found";
    Script s;
    std::string out = s.run(text);
    EXPECT_TRUE(s.ok) << c.name << "\n" << out;
    EXPECT_EQ(out, c.lines) << c.name;
  }
}

}  // namespace
