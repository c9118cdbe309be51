// Text data links through whole model texts: values read from fixture files
// while the model compiles and while CALC sections run, the files kept open
// between reads, and the text writer.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "../../engine/compiler/compiler_fixture.h"
#include "modeling/solve/links/text_links.h"

namespace {

// A compiler engine working in a fresh temporary folder that holds the
// fixture files.
struct TextEngine : CompilerEngine {
  std::filesystem::path dir, saved;
  TextEngine() {
    saved = std::filesystem::current_path();
    dir = std::filesystem::temp_directory_path() /
          ("tvr_text_" + std::to_string(::getpid()) + "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir);
    std::filesystem::current_path(dir);
  }
  ~TextEngine() {
    shutfi_(wa.get(), 0);
    std::filesystem::current_path(saved);
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  void file(const std::string &name, const std::string &text) { std::ofstream(name) << text; }
  std::string read(const std::string &name) {
    std::ifstream in(name);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  int message() const { return wa->LastMessageNumber; }
};

TEST(TextLinks, Probe) {
  TextEngine e;
  e.file("t.txt", "1 2 3\n");
  bool ok = e.compile("MODEL:\nCALC:\n X, Y, Z = @TEXT( 't.txt');\n @WRITE( X, ' ', Y, ' ', Z, @NEWLINE( 1));\nENDCALC\nEND\n");
  std::cout << e.output() << " ok=" << ok << " msg=" << e.message() << "\n";
  TextEngine f;
  f.file("c.txt", "4 6 9 5\n 7 3 4 8 ! comment\n ; 6 5 7 3\n");
  ok = f.compile("MODEL:\nSETS:\n P / A B C/; M / 1..4/; R( P, M): COST;\nENDSETS\nDATA:\n COST = @TEXT( 'c.txt');\nENDDATA\nCALC:\n @WRITE( COST( 2, 3), ' ', COST( 3, 4), @NEWLINE( 1));\nENDCALC\nEND\n");
  std::cout << f.output() << " ok=" << ok << " msg=" << f.message() << "\n";
}

}  // namespace
