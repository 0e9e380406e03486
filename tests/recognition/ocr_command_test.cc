// The batch command: options, encodings, output file, messages and exit status.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "pcx_fixture.h"
#include "run_fixture.h"

namespace {

struct Ran {
  int status = -1;
  std::string out, err;
};

// Runs kelvadra-ocr with args in directory cwd, standard output and error captured.
Ran ocr(const std::vector<std::string>& args, const std::string& cwd, const TempDir& dir) {
  std::string out = dir.file("stdout"), err = dir.file("stderr");
  pid_t pid = fork();
  if (pid == 0) {
    if (chdir(cwd.c_str()) != 0 || !std::freopen(out.c_str(), "w", stdout) ||
        !std::freopen(err.c_str(), "w", stderr))
      _exit(126);
    std::vector<char*> argv{const_cast<char*>(KV_OCR_COMMAND)};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(KV_OCR_COMMAND, argv.data());
    _exit(127);
  }
  Ran r;
  int status = 0;
  waitpid(pid, &status, 0);
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  std::vector<uint8_t> o = read_bytes(out), e = read_bytes(err);
  r.out.assign(o.begin(), o.end());
  r.err.assign(e.begin(), e.end());
  return r;
}

class OcrCommand : public ::testing::Test {
 protected:
  void SetUp() override {
    trr::Write(trees_.file("eng.trr"), every_glyph_tree(0x8F));  // capital Pe
    trr::Write(trees_.file("rus.trr"), every_glyph_tree('r'));
    Bitmap page(40, 120);
    draw_glyphs(page, 16, 10, 3, 8, 20, 4);
    draw_glyphs(page, 16, 60, 2, 8, 20, 4);
    write_bytes(work_.file("page.pcx"), pcx_file(page));
    write_bytes(work_.file("bad.pcx"), std::vector<uint8_t>(60, 10));
    write_bytes(work_.file("tall.pcx"), pcx_header(40, 8001));
    Bitmap ruled(40, 400);
    ruled.box(300, 0, 302, 399);
    write_bytes(work_.file("ruled.pcx"), pcx_file(ruled));
    write_bytes(work_.file("huge.pcx"), pcx_header(40, 40000));
  }
  Ran run(std::vector<std::string> args) {
    args.insert(args.begin(), {"--trees", trees_.path()});
    return ocr(args, work_.path(), work_);
  }
  TempDir trees_, work_;
};

TEST_F(OcrCommand, WritesUtf8WithLineFeedsByDefault) {
  Ran r = run({"page.pcx"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_NE(r.out.find("\xD0\x9F\xD0\x9F\xD0\x9F\n"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find('\r'), std::string::npos);
  EXPECT_EQ(r.out.back(), '\n');
}

TEST_F(OcrCommand, Cp866GivesTheRunsOwnBytes) {
  Ran r = run({"--encoding", "cp866", "page.pcx"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("\x8F\x8F\x8F\r\n"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.substr(0, 2), "\r\n");
}

TEST_F(OcrCommand, RussianReadsTheRussianTree) {
  Ran r = run({"-l", "rus", "page.pcx"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("rrr"), std::string::npos) << r.out;
}

TEST_F(OcrCommand, WritesIntoTheOutputFile) {
  Ran r = run({"-o", "text.txt", "page.pcx"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "");
  std::vector<uint8_t> text = read_bytes(work_.file("text.txt"));
  EXPECT_NE(std::string(text.begin(), text.end()).find("\xD0\x9F\xD0\x9F"), std::string::npos);
}

TEST_F(OcrCommand, AFailingPageIsReportedAndTheOthersAreRecognised) {
  Ran r = run({"bad.pcx", "page.pcx", "missing.pcx"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("bad.pcx: Invalid PCX format"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("missing.pcx: File can't be open"), std::string::npos) << r.err;
  EXPECT_NE(r.out.find("\xD0\x9F\xD0\x9F\xD0\x9F"), std::string::npos) << r.out;
}

TEST_F(OcrCommand, FailuresOfTheRunAndOfTheOutput) {
  struct Case {
    const char* what;
    std::vector<std::string> args;
    bool remove_tree;
    int status;
    const char* message;
  };
  const Case cases[] = {
      {"no tree", {"page.pcx"}, true, 1, "page.pcx: File .TRR cant be open"},
      {"output cannot be written",
       {"-o", "/dev/full", "page.pcx"},
       false,
       1,
       "cannot write the text"},
      {"output cannot be opened",
       {"-o", "/nonexistent-dir/x.txt", "page.pcx"},
       false,
       1,
       "ASCII file can't be open."},
      {"a band with nothing finished",
       {"ruled.pcx"},
       false,
       1,
       "ruled.pcx: Recognition is completed (stopped early"},
      {"more than 8000 rows", {"tall.pcx"}, false, 1, "tall.pcx: File is very large"},
      {"a row count beyond 16 signed bits", {"huge.pcx"}, false, 1, "huge.pcx: File is very large"},
      {"unknown option", {"--colour", "page.pcx"}, false, 2, "unknown option: --colour"},
      {"unknown language", {"-l", "fra", "page.pcx"}, false, 2, "unknown language: fra"},
      {"no page", {}, false, 2, "no page given"},
  };
  for (const Case& c : cases) {
    if (c.remove_tree) std::remove(trees_.file("eng.trr").c_str());
    Ran r = run(c.args);
    EXPECT_EQ(r.status, c.status) << c.what << ": " << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << c.what << ": " << r.err;
    if (c.remove_tree) trr::Write(trees_.file("eng.trr"), every_glyph_tree(0x8F));
  }
}

TEST_F(OcrCommand, PagePathsAreResolvedBeforeChangingIntoTheTreesDirectory) {
  Ran r = ocr({"--trees", trees_.path(), work_.file("page.pcx"), "page.pcx"}, work_.path(), work_);
  EXPECT_EQ(r.status, 0) << r.err;
  size_t first = r.out.find("\xD0\x9F\xD0\x9F\xD0\x9F");
  ASSERT_NE(first, std::string::npos);
  EXPECT_NE(r.out.find("\xD0\x9F\xD0\x9F\xD0\x9F", first + 6), std::string::npos) << r.out;
}

}  // namespace
