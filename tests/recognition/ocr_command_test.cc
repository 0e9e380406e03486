// The batch command: options, encodings, layouts, output file, standard input and output,
// messages, exit status, workers, signals and the tree search.
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "pcx_fixture.h"
#include "run_fixture.h"

namespace {

// What one finished command left behind. A status of -1 means it did not exit by itself, for
// instance because a signal killed it, so a crash cannot match the statuses 0, 1 and 2 the tests
// expect.
struct Ran {
  int status = -1;
  std::string out, err;
};

struct Setting {
  std::string in = "/dev/null";  // standard input
  std::vector<std::string> env;  // NAME=VALUE added to the environment
  std::string command = KV_OCR_COMMAND;
  rlim_t file_size_limit = RLIM_INFINITY;  // ulimit -f, in bytes
};

// Runs kelvadra-ocr with args in directory cwd, standard output and error captured.
Ran ocr(const std::vector<std::string>& args, const std::string& cwd, const TempDir& dir,
        const Setting& setting = {}) {
  std::string out = dir.file("stdout"), err = dir.file("stderr");
  pid_t pid = fork();
  if (pid == 0) {
    if (chdir(cwd.c_str()) != 0 || !std::freopen(setting.in.c_str(), "r", stdin) ||
        !std::freopen(out.c_str(), "w", stdout) || !std::freopen(err.c_str(), "w", stderr))
      _exit(126);
    unsetenv("KELVADRA_TREES");
    const rlimit limit{setting.file_size_limit, setting.file_size_limit};
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(126);
    for (const std::string& e : setting.env) putenv(const_cast<char*>(e.c_str()));
    std::vector<char*> argv{const_cast<char*>(setting.command.c_str())};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(setting.command.c_str(), argv.data());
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

// Keeps the trees apart from the pages: trees_ is what --trees names, work_ is the working
// directory. GoogleTest builds a new fixture for each test, so a test may delete or damage a tree
// without disturbing the others.
class OcrCommand : public ::testing::Test {
 protected:
  void SetUp() override {
    // The two trees answer with different letters, so the recognised text itself shows which tree
    // was read: capital Pe for eng.trr, r for rus.trr.
    trr::Write(trees_.file("eng.trr"), every_glyph_tree(0x8F));  // capital Pe
    trr::Write(trees_.file("rus.trr"), every_glyph_tree('r'));
    // Three glyphs at row 10 and two at row 60. kPage spells out exactly these counts, so the
    // drawing and that constant have to change together.
    Bitmap page(40, 120);
    draw_glyphs(page, 16, 10, 3, 8, 20, 4);
    draw_glyphs(page, 16, 60, 2, 8, 20, 4);
    write_bytes(work_.file("page.pcx"), pcx_file(page));
    Bitmap one(40, 60);
    draw_glyphs(one, 16, 10, 1, 8, 20, 4);
    write_bytes(work_.file("one.pcx"), pcx_file(one));
    // The first byte, 10, is the PCX signature, yet 60 bytes cannot hold the 128-byte header. The
    // file is therefore expected to fail as an invalid PCX and not as an unknown kind of file.
    write_bytes(work_.file("bad.pcx"), std::vector<uint8_t>(60, 10));
    // One row beyond the limit of 8000 that the failure table checks.
    write_bytes(work_.file("tall.pcx"), pcx_header(40, 8001));
    Bitmap ruled(40, 400);
    ruled.box(300, 0, 302, 399);
    write_bytes(work_.file("ruled.pcx"), pcx_file(ruled));
    // As a signed 16-bit number 40000 becomes 40000 - 65536 = -25536, which a plain "greater than
    // 8000" comparison would let through. The command must still call the file too large.
    write_bytes(work_.file("huge.pcx"), pcx_header(40, 40000));
  }
  // Puts --trees and its directory ahead of the test's own arguments. Tests that examine the tree
  // search itself call ocr() directly, because this option would decide the search for them.
  Ran run(std::vector<std::string> args, const Setting& setting = {}) {
    args.insert(args.begin(), {"--trees", trees_.path()});
    return ocr(args, work_.path(), work_, setting);
  }
  TempDir trees_, work_;
};

const std::string kPe3 = "\xD0\x9F\xD0\x9F\xD0\x9F";  // three capital Pe, UTF-8
const std::string kPe2 = "\xD0\x9F\xD0\x9F";
// page.pcx as plain text: its two rows of glyphs lie far enough apart for the run to write a
// blank line between them.
const std::string kPage = kPe3 + "\n\n" + kPe2 + "\n";

TEST_F(OcrCommand, WritesPlainUtf8TextByDefault) {
  Ran r = run({"page.pcx"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out, kPage);
}

TEST_F(OcrCommand, PageLayoutInCp866GivesTheRunsOwnBytes) {
  Ran r = run({"--layout", "page", "--encoding", "cp866", "page.pcx"});
  EXPECT_EQ(r.status, 0) << r.err;
  // The run's leading blank lines and indentation, and no line end after its last line.
  EXPECT_EQ(r.out.substr(0, 2), "\r\n");
  // The space before the glyphs shows that the indentation was kept. In cp866 a capital Pe is the
  // single byte 0x8F.
  EXPECT_NE(r.out.find(" \x8F\x8F\x8F\r\n"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.substr(r.out.size() - 2), "\x8F\x8F") << r.out;
  // The same encoding in the plain layout: indentation and leading blank lines are gone, but line
  // ends are still CR LF, where the UTF-8 text in kPage has a bare LF.
  Ran plain = run({"--encoding", "cp866", "page.pcx"});
  EXPECT_EQ(plain.out, "\x8F\x8F\x8F\r\n\r\n\x8F\x8F\r\n");
}

TEST_F(OcrCommand, PlainLayoutKeepsOneBlankLineForAParagraphGap) {
  Bitmap gapped(40, 400);
  draw_glyphs(gapped, 16, 10, 3, 8, 20, 4);
  draw_glyphs(gapped, 16, 250, 2, 8, 20, 4);
  write_bytes(work_.file("gapped.pcx"), pcx_file(gapped));
  // Establishes that the page layout really leaves at least two blank lines in this gap. Without
  // that, the plain result below would not show that several blank lines are reduced to one.
  Ran page = run({"--layout", "page", "gapped.pcx"});
  ASSERT_NE(page.out.find(kPe3 + "\n\n\n"), std::string::npos) << page.out;
  Ran r = run({"gapped.pcx"});
  EXPECT_EQ(r.out, kPe3 + "\n\n" + kPe2 + "\n");
}

TEST_F(OcrCommand, StandardInputAndStandardOutput) {
  Setting from_page;
  from_page.in = work_.file("page.pcx");
  Ran r = run({"-o", "-", "-"}, from_page);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, kPage);

  // Text that matches no image signature. The message has to say "standard input" where a file
  // name would stand.
  Setting from_text;
  from_text.in = work_.file("stdin.txt");
  write_bytes(from_text.in, {'h', 'i', '\n'});
  r = run({"-"}, from_text);
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("not an image this program reads: standard input"), std::string::npos)
      << r.err;
  // Standard input can be read through just once, so naming it twice is a usage error (status 2),
  // not a failed page (status 1).
  EXPECT_EQ(run({"-", "-"}).status, 2);
}

TEST_F(OcrCommand, PagesAreSeparatedByFormFeedsInTheOrderGiven) {
  const std::string one = "\xD0\x9F\n";
  const std::string& page = kPage;
  // One worker and three must give the same bytes, although with three a short page may be
  // finished before a longer one given earlier.
  for (const char* jobs : {"1", "3"}) {
    Ran r = run({"-j", jobs, "one.pcx", "page.pcx", "missing.pcx", "one.pcx", "page.pcx"});
    EXPECT_EQ(r.status, 1) << jobs;
    // Five pages make four form feeds. The missing third page contributes no text but keeps its
    // place, hence the two form feeds with nothing between them.
    EXPECT_EQ(r.out, one + "\f" + page + "\f" + "\f" + one + "\f" + page) << jobs;
    EXPECT_NE(r.err.find("cannot open missing.pcx: No such file or directory"), std::string::npos)
        << r.err;
  }
  Ran r = run({"-j", "2", "one.pcx", "page.pcx", "one.pcx"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, one + "\f" + page + "\f" + one);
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
  // The name given to -o was relative, so the file has to appear in the directory the command was
  // started in.
  std::vector<uint8_t> text = read_bytes(work_.file("text.txt"));
  EXPECT_NE(std::string(text.begin(), text.end()).find("\xD0\x9F\xD0\x9F"), std::string::npos);
}

TEST_F(OcrCommand, TheOutputIsNeverOneOfThePages) {
  const std::vector<uint8_t> page = read_bytes(work_.file("page.pcx"));
  std::filesystem::create_hard_link(work_.file("page.pcx"), work_.file("hard.txt"));
  std::filesystem::create_symlink("page.pcx", work_.file("soft.txt"));
  struct Case {
    const char* what;
    std::vector<std::string> args;
  };
  const Case cases[] = {
      {"the page itself", {"-o", "page.pcx", "page.pcx"}},
      {"another path to it", {"-o", "./page.pcx", "one.pcx", "page.pcx"}},
      {"a hard link to it", {"-o", "hard.txt", "page.pcx"}},
      {"a symbolic link to it", {"-o", "soft.txt", "page.pcx"}},
      {"--output=", {"--output=" + work_.file("page.pcx"), "page.pcx"}},
  };
  for (const Case& c : cases) {
    Ran r = run(c.args);
    EXPECT_EQ(r.status, 2) << c.what << ": " << r.err;
    EXPECT_NE(r.err.find("is the page page.pcx; nothing written"), std::string::npos)
        << c.what << ": " << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << c.what << ": " << r.err;
    EXPECT_EQ(read_bytes(work_.file("page.pcx")), page) << c.what;
  }
}

TEST_F(OcrCommand, TheOutputIsMadeOnlyWhenAPageWasRead) {
  Ran r = run({"-o", "out.txt", "missing.pcx"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("cannot open missing.pcx"), std::string::npos) << r.err;
  EXPECT_FALSE(std::filesystem::exists(work_.file("out.txt")));

  r = run({"-o", "out.txt", "bad.pcx", "missing.pcx"});
  EXPECT_EQ(r.status, 1);
  EXPECT_FALSE(std::filesystem::exists(work_.file("out.txt")));

  // An existing file is not emptied when no page could be read.
  write_bytes(work_.file("old.txt"), {'o', 'l', 'd'});
  r = run({"-o", "old.txt", "missing.pcx"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(read_bytes(work_.file("old.txt")), (std::vector<uint8_t>{'o', 'l', 'd'}));

  // One page read is enough; the failed one before it keeps its place (the form feed).
  r = run({"-o", "out.txt", "missing.pcx", "page.pcx"});
  EXPECT_EQ(r.status, 1);
  const std::vector<uint8_t> out = read_bytes(work_.file("out.txt"));
  EXPECT_EQ(std::string(out.begin(), out.end()), "\f" + kPage);
}

// kelvadra-ocr started with args in cwd, its standard input a pipe (*in, for the caller to
// write and close) and its output and messages in out and err; its pid.
pid_t start_ocr(const std::vector<std::string>& args, const std::string& cwd, int* in,
                const std::string& out, const std::string& err) {
  // Close-on-exec: no other command holds this one's input open.
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return -1;
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(fds[0], STDIN_FILENO);
    close(fds[0]);
    close(fds[1]);
    if (chdir(cwd.c_str()) != 0 || !std::freopen(out.c_str(), "w", stdout) ||
        !std::freopen(err.c_str(), "w", stderr))
      _exit(126);
    unsetenv("KELVADRA_TREES");
    std::vector<char*> argv{const_cast<char*>(KV_OCR_COMMAND)};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(KV_OCR_COMMAND, argv.data());
    _exit(127);
  }
  close(fds[0]);
  *in = fds[1];
  return pid;
}

// Whether process pid holds a whole-file lock on file, as /proc/locks lists them.
bool holds_lock(pid_t pid, const std::string& file) {
  struct stat st {};
  if (stat(file.c_str(), &st) != 0) return false;
  std::ifstream locks("/proc/locks");
  std::string line;
  while (std::getline(locks, line)) {
    std::istringstream fields(line);
    std::string n, kind, mode, access, owner, where;
    fields >> n >> kind >> mode >> access >> owner >> where;
    if (kind == "FLOCK" && owner == std::to_string(pid) &&
        where.substr(where.rfind(':') + 1) == std::to_string(st.st_ino))
      return true;
  }
  return false;
}

bool wait_for_lock(pid_t pid, const std::string& file) {
  for (int i = 0; i < 50000; ++i) {
    if (holds_lock(pid, file)) return true;
    usleep(100);
  }
  return false;
}

int exit_status(pid_t pid) {
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A second command on the same output, while the first holds it, stops before it writes
// anything: the file is the first one's text alone. An existing output is held from the
// start; a new one from when its first page is written.
TEST_F(OcrCommand, OneCommandWritesAnOutputAtATime) {
  const std::vector<uint8_t> page = read_bytes(work_.file("page.pcx"));
  const std::string trees = trees_.path();
  const std::string in_use =
      "kelvadra-ocr: out.txt is in use by another process; nothing written\n";
  {
    // The first holds the existing file while it waits for its page on standard input.
    write_bytes(work_.file("out.txt"), {'o', 'l', 'd'});
    int in = -1;
    const pid_t first = start_ocr({"--trees", trees, "-o", "out.txt", "-"}, work_.path(), &in,
                                  work_.file("first.out"), work_.file("first.err"));
    ASSERT_TRUE(wait_for_lock(first, work_.file("out.txt")));
    Ran second = run({"-o", "out.txt", "one.pcx"});
    EXPECT_EQ(second.status, 1);
    EXPECT_EQ(second.err, in_use);
    EXPECT_EQ(read_bytes(work_.file("out.txt")), (std::vector<uint8_t>{'o', 'l', 'd'}));
    ASSERT_EQ(write(in, page.data(), page.size()), static_cast<ssize_t>(page.size()));
    close(in);
    EXPECT_EQ(exit_status(first), 0);
    const std::vector<uint8_t> out = read_bytes(work_.file("out.txt"));
    EXPECT_EQ(std::string(out.begin(), out.end()), kPage);
  }
  {
    // The second waits for its first page before it looks at the output; the first makes the
    // file and holds it while it reads its other pages. The second's workers are ended.
    Bitmap long_page(200, 3000);
    for (int y = 10; y + 30 < 3000; y += 40) draw_glyphs(long_page, 16, y, 60, 8, 20, 4);
    write_bytes(work_.file("long.pcx"), pcx_file(long_page));
    std::remove(work_.file("out.txt").c_str());
    int in = -1;
    const pid_t second =
        start_ocr({"--trees", trees, "-j", "2", "-o", "out.txt", "-", "long.pcx", "long.pcx"},
                  work_.path(), &in, work_.file("second.out"), work_.file("second.err"));
    usleep(20000);
    std::vector<std::string> pages{"--trees", trees, "-j", "1", "-o", "out.txt"};
    for (int i = 0; i < 40; ++i) pages.push_back(i % 2 ? "one.pcx" : "long.pcx");
    int first_in = -1;
    const pid_t first =
        start_ocr(pages, work_.path(), &first_in, work_.file("first.out"), work_.file("first.err"));
    close(first_in);
    ASSERT_TRUE(wait_for_lock(first, work_.file("out.txt")));
    ASSERT_EQ(write(in, page.data(), page.size()), static_cast<ssize_t>(page.size()));
    close(in);
    EXPECT_EQ(exit_status(second), 1);
    const std::vector<uint8_t> err = read_bytes(work_.file("second.err"));
    EXPECT_EQ(std::string(err.begin(), err.end()), in_use);
    EXPECT_EQ(exit_status(first), 0);
    pages.erase(pages.begin(), pages.begin() + 6);
    const std::vector<uint8_t> out = read_bytes(work_.file("out.txt"));
    EXPECT_EQ(std::string(out.begin(), out.end()), run(pages).out);
  }
}

TEST_F(OcrCommand, AFailingPageIsReportedAndTheOthersAreRecognised) {
  Ran r = run({"bad.pcx", "page.pcx", "missing.pcx"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("bad.pcx: Invalid PCX format"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("cannot open missing.pcx: No such file or directory"), std::string::npos)
      << r.err;
  EXPECT_NE(r.out.find("\xD0\x9F\xD0\x9F\xD0\x9F"), std::string::npos) << r.out;
}

// Several pages with positions make one document: its head and tail once, a page for each
// page that was read, in the order given also with workers, numbered by its place among the
// pages; a page that fails is left out. txt, named, is the default's text.
TEST_F(OcrCommand, PagesWithPositionsMakeOneDocument) {
  struct Case {
    std::vector<std::string> format;
    std::string head, page, tail;
  };
  const Case cases[] = {
      {{"-f", "hocr"}, "<?xml", "<div class='ocr_page' id='page_", "</html>\n"},
      {{"--format=alto"}, "<?xml", "<Page ID=\"page_", "</alto>\n"},
      {{"-ftsv"}, "level\tpage_num\tblock_num", "\n1\t", ""},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = c.format;
    args.insert(args.end(), {"-j", "2", "page.pcx", "bad.pcx", "one.pcx"});
    Ran r = run(args);
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_EQ(r.out.find(c.head), 0u) << r.out;
    EXPECT_EQ(r.out.find(c.head, 1), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find('\f'), std::string::npos);
    const size_t first = r.out.find(c.page + "1"), third = r.out.find(c.page + "3");
    EXPECT_NE(first, std::string::npos) << r.out;
    EXPECT_NE(third, std::string::npos) << r.out;
    EXPECT_LT(first, third);
    EXPECT_EQ(r.out.find(c.page + "2"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.substr(r.out.size() - c.tail.size()), c.tail);
  }
  EXPECT_EQ(run({"-f", "txt", "page.pcx", "one.pcx"}).out, run({"page.pcx", "one.pcx"}).out);
}

// Text that is markup in XML is escaped in hOCR and ALTO, and written as it is in TSV.
TEST_F(OcrCommand, TextThatIsMarkupIsEscaped) {
  for (const char mark : {'&', '<', '"'}) {
    trr::Write(trees_.file("eng.trr"), every_glyph_tree(static_cast<uint8_t>(mark)));
    const std::string entity = mark == '&' ? "&amp;" : mark == '<' ? "&lt;" : "&quot;";
    Ran hocr = run({"-f", "hocr", "one.pcx"});
    EXPECT_EQ(hocr.status, 0) << hocr.err;
    EXPECT_NE(hocr.out.find("'>" + entity + "</span></span>"), std::string::npos) << hocr.out;
    Ran alto = run({"-f", "alto", "one.pcx"});
    EXPECT_NE(alto.out.find("CONTENT=\"" + entity + "\"/>"), std::string::npos) << alto.out;
    Ran tsv = run({"-f", "tsv", "one.pcx"});
    EXPECT_NE(tsv.out.find(std::string("\t") + mark + "\n"), std::string::npos) << tsv.out;
  }
}

TEST_F(OcrCommand, FailuresOfTheRunAndOfTheOutput) {
  struct Case {
    const char* what;
    std::vector<std::string> args;
    enum { kKeep, kRemove, kDamage } tree;
    int status;
    const char* message;
  };
  const Case cases[] = {
      {"no tree", {"page.pcx"}, Case::kRemove, 1, "cannot find eng.trr: looked in "},
      {"a tree shorter than its count",
       {"page.pcx"},
       Case::kDamage,
       1,
       "/eng.trr: Data reading error"},
      {"output cannot be written",
       {"-o", "/dev/full", "page.pcx"},
       Case::kKeep,
       1,
       "cannot write to /dev/full: No space left on device"},
      {"output cannot be opened",
       {"-o", "/nonexistent-dir/x.txt", "page.pcx"},
       Case::kKeep,
       1,
       "cannot open /nonexistent-dir/x.txt: No such file or directory"},
      {"a directory for a page", {"."}, Case::kKeep, 1, "cannot open .: Is a directory"},
      {"a file of another kind",
       {"stdout"},
       Case::kKeep,
       1,
       "not an image this program reads: stdout (PNG, TIFF, PNM, PCX, JPEG, BMP, GIF, WebP or PAM "
       "expected)"},
      {"a damaged PNG", {"cut.png"}, Case::kKeep, 1, "cannot read cut.png: "},
      {"more than 8000 rows, no data", {"tall.pcx"}, Case::kKeep, 1, "cannot read tall.pcx: "},
      {"a row count beyond 16 signed bits, no data",
       {"huge.pcx"},
       Case::kKeep,
       1,
       "cannot read huge.pcx: "},
      {"unknown option", {"--colour", "page.pcx"}, Case::kKeep, 2, "unknown option: --colour"},
      {"unknown language", {"-l", "fra", "page.pcx"}, Case::kKeep, 2, "unknown language: fra"},
      {"jobs not a number", {"-j", "x", "page.pcx"}, Case::kKeep, 2, "-j needs a number"},
      {"unknown layout", {"--layout", "wide", "page.pcx"}, Case::kKeep, 2, "unknown layout: wide"},
      {"unknown format", {"-f", "xml", "page.pcx"}, Case::kKeep, 2, "unknown format: xml"},
      {"format without a value", {"page.pcx", "--format"}, Case::kKeep, 2, "--format needs"},
      {"unknown order", {"--order", "down", "page.pcx"}, Case::kKeep, 2, "unknown order: down"},
      {"no page", {}, Case::kKeep, 2, "no page given"},
  };
  write_bytes(work_.file("cut.png"), {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0});
  for (const Case& c : cases) {
    if (c.tree == Case::kRemove) std::remove(trees_.file("eng.trr").c_str());
    if (c.tree == Case::kDamage) write_bytes(trees_.file("eng.trr"), {0xFF, 0xFF, 1, 2, 3});
    Ran r = run(c.args);
    EXPECT_EQ(r.status, c.status) << c.what << ": " << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << c.what << ": " << r.err;
    if (c.tree != Case::kKeep) trr::Write(trees_.file("eng.trr"), every_glyph_tree(0x8F));
  }
}

// Past the file-size limit (ulimit -f) the output keeps what was written before it, and the
// command says why it stopped instead of dying of SIGXFSZ.
TEST_F(OcrCommand, AFileSizeLimitIsReportedAndKeepsTheWrittenPrefix) {
  // The limit holds each run's file and the message (stderr is a file too), not the output.
  const std::vector<std::string> pages(16, "page.pcx");
  const std::string whole = run(pages).out;
  ASSERT_GT(whole.size(), 150u);
  Setting limited;
  limited.file_size_limit = 100;
  struct Case {
    std::vector<std::string> output;
    const char* file;   // in the work directory
    const char* shown;  // as the message names it
  };
  const Case cases[] = {{{"-o", "out.txt"}, "out.txt", "out.txt"},
                        {{}, "stdout", "standard output"}};
  for (const Case& c : cases) {
    std::vector<std::string> args = c.output;
    args.insert(args.end(), pages.begin(), pages.end());
    Ran r = run(args, limited);
    EXPECT_EQ(r.status, 1) << c.shown << ": " << r.err;
    EXPECT_EQ(r.err,
              std::string("kelvadra-ocr: cannot write to ") + c.shown + ": File too large\n");
    const std::vector<uint8_t> out = read_bytes(work_.file(c.file));
    EXPECT_EQ(std::string(out.begin(), out.end()), whole.substr(0, 100)) << c.shown;
  }
}

TEST_F(OcrCommand, APageOfOnlyARuleIsReadToTheEnd) {
  // A rule through more than a band is no text: the run finishes the page without it.
  Ran r = run({"ruled.pcx"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
}

TEST_F(OcrCommand, PagePathsAreResolvedBeforeChangingIntoTheTreesDirectory) {
  Ran r = ocr({"--trees", trees_.path(), work_.file("page.pcx"), "page.pcx"}, work_.path(), work_);
  EXPECT_EQ(r.status, 0) << r.err;
  size_t first = r.out.find("\xD0\x9F\xD0\x9F\xD0\x9F");
  ASSERT_NE(first, std::string::npos);
  // The search resumes 6 bytes on, past three letters of two bytes each. The first page's other
  // row has two glyphs, so a match here must come from the second page.
  EXPECT_NE(r.out.find("\xD0\x9F\xD0\x9F\xD0\x9F", first + 6), std::string::npos) << r.out;
}

TEST_F(OcrCommand, TheTreesMessageNamesEveryPlaceLookedIn) {
  // A copy outside the build tree, which would otherwise find the checkout's trees.
  TempDir prefix;
  std::filesystem::create_directories(prefix.file("bin"));
  std::filesystem::copy_file(KV_OCR_COMMAND, prefix.file("bin/kelvadra-ocr"));
  // KELVADRA_TREES will name this directory, which exists but no longer holds the tree, so the
  // search has to go on to its later places.
  std::remove(trees_.file("eng.trr").c_str());
  Setting env;
  env.command = prefix.file("bin/kelvadra-ocr");
  env.env = {"KELVADRA_TREES=" + trees_.path()};
  Ran r = ocr({"page.pcx"}, work_.path(), work_, env);
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("cannot find eng.trr: looked in " + trees_.path() + ", "), std::string::npos)
      << r.err;
  // Checks the end of the list and its order: the share directory beside the copied binary, then
  // the current directory, then the hint.
  EXPECT_NE(r.err.find(", " + prefix.file("share/kelvadra") + ", .; use --trees"),
            std::string::npos)
      << r.err;
}

// An installation moved elsewhere finds the trees beside its own binary; KELVADRA_TREES comes
// before them and --trees before both.
TEST_F(OcrCommand, TreesAreFoundBesideTheBinaryWhereverItIsInstalled) {
  TempDir prefix;
  namespace fs = std::filesystem;
  fs::create_directories(prefix.file("bin"));
  fs::create_directories(prefix.file("share/kelvadra"));
  fs::copy_file(KV_OCR_COMMAND, prefix.file("bin/kelvadra-ocr"));
  fs::copy_file(trees_.file("eng.trr"), prefix.file("share/kelvadra/eng.trr"));
  Setting installed;
  installed.command = prefix.file("bin/kelvadra-ocr");
  // No --trees, no KELVADRA_TREES, and no tree in work_: the copy under prefix is what the
  // installed binary has to find.
  Ran r = ocr({"page.pcx"}, work_.path(), work_, installed);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, kPage);

  TempDir other;
  // This tree answers e and the installed one Pe, so the next two results tell which directory
  // won.
  trr::Write(other.file("eng.trr"), every_glyph_tree('e'));
  installed.env = {"KELVADRA_TREES=" + other.path()};
  r = ocr({"one.pcx"}, work_.path(), work_, installed);
  EXPECT_EQ(r.out, "e\n") << r.err;
  // The variable is still set here, so getting Pe shows that the option overrides it.
  r = ocr({"--trees", prefix.file("share/kelvadra"), "one.pcx"}, work_.path(), work_, installed);
  EXPECT_EQ(r.out, "\xD0\x9F\n") << r.err;
}

// directory_iterator leaves out "." and "..", so an empty result means an empty directory.
std::vector<std::string> entries(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir))
    names.push_back(e.path().filename().string());
  return names;
}

// A command of many long pages under way in a process group of its own, with its TMPDIR in
// tmp and its standard output a pipe; started() waits until it has delivered its first page,
// so that later runs are under way.
class LongBatch {
 public:
  LongBatch(const std::string& work, const std::string& trees, const std::string& tmp,
            const char* jobs) {
    Bitmap tall(200, 7000);
    for (int y = 10; y + 30 < 7000; y += 40) draw_glyphs(tall, 16, y, 60, 8, 20, 4);
    write_bytes(work + "/tall.pcx", pcx_file(tall));
    // Enough pages that the command is still reading when it is ended.
    std::vector<std::string> args{"--trees", trees, "-j", jobs};
    for (int i = 0; i < 200; ++i) args.push_back("tall.pcx");
    int out[2];
    if (pipe(out) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      setpgid(0, 0);
      setenv("TMPDIR", tmp.c_str(), 1);
      dup2(out[1], STDOUT_FILENO);
      close(out[0]);
      close(out[1]);
      int null = open("/dev/null", O_WRONLY);
      dup2(null, STDERR_FILENO);
      if (chdir(work.c_str()) != 0) _exit(126);
      std::vector<char*> argv{const_cast<char*>(KV_OCR_COMMAND)};
      for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      execv(KV_OCR_COMMAND, argv.data());
      _exit(127);
    }
    setpgid(pid_, pid_);
    close(out[1]);
    out_ = out[0];
  }
  ~LongBatch() {
    if (drain_.joinable()) drain_.join();
    if (out_ >= 0) close(out_);
  }
  bool started() {
    pollfd p{out_, POLLIN, 0};
    return poll(&p, 1, 60000) == 1;
  }
  // Reads the output away from now on, so that the command never waits for its reader and
  // is always inside a run; then waits for a while of it.
  void run_for(useconds_t time) {
    drain_ = std::thread([fd = out_] {
      char buffer[65536];
      while (read(fd, buffer, sizeof buffer) > 0) {
      }
    });
    usleep(time);
  }
  pid_t pid() const { return pid_; }
  // Closes the reading end of the output.
  void close_output() {
    close(out_);
    out_ = -1;
  }
  // The signal that ended the command, or 0.
  int wait() {
    int status = 0;
    waitpid(pid_, &status, 0);
    return WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  }

 private:
  pid_t pid_ = -1;
  int out_ = -1;
  std::thread drain_;
};

// However the command is ended, the files the runs write into are gone afterwards.
TEST_F(OcrCommand, SignalsLeaveNoTemporaryFileBehind) {
  for (int sig : {SIGINT, SIGTERM, SIGPIPE}) {
    TempDir tmp;
    LongBatch batch(work_.path(), trees_.path(), tmp.path(), "2");
    ASSERT_TRUE(batch.started()) << "signal " << sig;
    // SIGPIPE by closing the reading end of its output, the others by the signal itself.
    if (sig == SIGPIPE) {
      batch.close_output();
    } else {
      kill(batch.pid(), sig);
    }
    EXPECT_EQ(batch.wait(), sig);
    // The workers have been waited for before the command ended.
    EXPECT_TRUE(entries(tmp.path()).empty()) << "signal " << sig << ": " << entries(tmp.path())[0];
  }
}

// A run's file has no name, so that even SIGKILL, which no handler sees, leaves nothing.
TEST_F(OcrCommand, SigkillLeavesNoTemporaryFileBehind) {
  for (const char* jobs : {"1", "2"}) {
    TempDir tmp;
    LongBatch batch(work_.path(), trees_.path(), tmp.path(), jobs);
    ASSERT_TRUE(batch.started()) << "-j " << jobs;
    batch.run_for(50000);
    // The command and its workers, at once.
    kill(-batch.pid(), SIGKILL);
    EXPECT_EQ(batch.wait(), SIGKILL);
    EXPECT_TRUE(entries(tmp.path()).empty()) << "-j " << jobs << ": " << entries(tmp.path())[0];
  }
}

// A run's file is held in memory: a $TMPDIR that cannot be used does not stop a page.
TEST_F(OcrCommand, ATemporaryDirectoryThatIsGoneDoesNotStopThePage) {
  Setting missing;
  missing.env = {"TMPDIR=" + work_.file("gone")};
  Ran r = run({"page.pcx"}, missing);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, kPage);
  EXPECT_EQ(r.err, "");
}

}  // namespace

TEST_F(OcrCommand, A1BitPageBeyondTheRunsLimitsIsReadReduced) {
  // The run reads 8000 rows of 4095 bytes; these are read at half their size, glyphs of 16 x
  // 40 pixels becoming the 8 x 20 of the other pages here.
  struct Case {
    const char* what;
    int bytes_per_line, rows, glyph_y;
  } cases[] = {
      {"rows of 4096 bytes", 4096, 100, 20},
      {"8400 rows", 40, 8400, 8300},
  };
  for (const Case& c : cases) {
    Bitmap page(c.bytes_per_line, c.rows);
    draw_glyphs(page, 32, c.glyph_y, 3, 16, 40, 8);
    // Ymax as other writers set it, one less than the rows.
    std::vector<uint8_t> file = pcx_file(page);
    file[10] = static_cast<uint8_t>((c.rows - 1) & 0xFF);
    file[11] = static_cast<uint8_t>((c.rows - 1) >> 8);
    write_bytes(work_.file("big.pcx"), file);
    Ran r = run({"big.pcx"});
    EXPECT_EQ(r.status, 0) << c.what << ": " << r.err;
    EXPECT_EQ(r.out, kPe3 + "\n") << c.what;
  }
  // One whose data is cut short says so.
  Ran r = run({"tall.pcx"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("cannot read tall.pcx: "), std::string::npos) << r.err;
}

// A shelf beside the trees: "good" reads every glyph as o, "bad" as x, the general tree as
// capital Pe; the word list knows "oo" and "ooo".
class OcrShelf : public OcrCommand {
 protected:
  void SetUp() override {
    OcrCommand::SetUp();
    for (const auto& [name, code] : {std::pair<std::string, uint8_t>{"good", 'o'}, {"bad", 'x'}}) {
      std::filesystem::create_directories(trees_.file("shelf/" + name));
      trr::Write(trees_.file("shelf/" + name + "/eng.trr"), every_glyph_tree(code));
    }
    const std::string words = "oo\nooo\n";
    write_bytes(trees_.file("eng.words"), std::vector<uint8_t>(words.begin(), words.end()));
  }
};

TEST_F(OcrShelf, AutoReadsEachPageWithTheTreeWhoseWordsTheListKnows) {
  Ran r = run({"--trees", "auto", "-v", "-j", "2", "page.pcx", "one.pcx"});
  EXPECT_EQ(r.status, 0) << r.err;
  // one.pcx holds one glyph: a word of one letter tells nothing, and the general tree stays.
  EXPECT_EQ(r.out, "ooo\n\noo\n\f\xD0\x9F\n");
  EXPECT_NE(r.err.find("page.pcx: tree good (letters in known words: general 0/5, bad 0/5, "
                       "good 5/5)"),
            std::string::npos)
      << r.err;
  EXPECT_NE(r.err.find("one.pcx: tree general"), std::string::npos) << r.err;
}

// Each page's tree in the formats with positions: hOCR's x_tree on the page, ALTO's
// processing step a tree (the head describes one for each tree a page may be read with);
// TSV's fixed columns hold no choice. Without the shelf nothing names a tree.
TEST_F(OcrShelf, TheFormatsWithPositionsNameEachPagesTree) {
  const std::vector<std::string> auto_args{"--trees", "auto", "page.pcx", "one.pcx"};
  auto with = [&](std::vector<std::string> args, const std::string& format) {
    args.insert(args.begin(), {"-f", format});
    Ran r = run(args);
    EXPECT_EQ(r.status, 0) << r.err;
    return r.out;
  };
  auto count = [](const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
  };
  const std::string hocr = with(auto_args, "hocr");
  const size_t good = hocr.find("; ppageno 0; x_tree \"good\"'>");
  const size_t general = hocr.find("; ppageno 1; x_tree \"general\"'>");
  EXPECT_NE(good, std::string::npos) << hocr;
  EXPECT_NE(general, std::string::npos) << hocr;
  EXPECT_LT(good, general);
  EXPECT_EQ(count(with({"page.pcx", "one.pcx"}, "hocr"), "x_tree"), 0U);

  const std::string alto = with(auto_args, "alto");
  for (const char* step : {"<Processing ID=\"ocr_1\">\n      <processingCategory>contentGeneration"
                           "</processingCategory>\n      <processingStepSettings>tree general"
                           "</processingStepSettings>\n",
                           "<Processing ID=\"ocr_2\">", "<processingStepSettings>tree bad<",
                           "<Processing ID=\"ocr_3\">", "<processingStepSettings>tree good<",
                           "<Page ID=\"page_1\" PHYSICAL_IMG_NR=\"1\" WIDTH=\"320\" HEIGHT=\"121\" "
                           "PROCESSING=\"ocr_3\">",
                           "<Page ID=\"page_2\" PHYSICAL_IMG_NR=\"2\" WIDTH=\"320\" HEIGHT=\"61\" "
                           "PROCESSING=\"ocr_1\">"})
    EXPECT_NE(alto.find(step), std::string::npos) << step << "\n" << alto;
  EXPECT_EQ(count(alto, "<Processing "), 3U);
  // A tree forced for every page is the one step of the document.
  const std::string forced = with({"--tree", "bad", "page.pcx"}, "alto");
  EXPECT_EQ(count(forced, "<Processing "), 1U);
  EXPECT_NE(forced.find("<processingStepSettings>tree bad</processingStepSettings>"),
            std::string::npos);
  EXPECT_NE(forced.find("PROCESSING=\"ocr_1\">"), std::string::npos);
  const std::string plain = with({"page.pcx"}, "alto");
  EXPECT_EQ(count(plain, "<Processing "), 1U);
  EXPECT_EQ(count(plain, "processingStepSettings"), 0U);
  EXPECT_EQ(count(plain, "PROCESSING="), 0U);

  // The choice leaves TSV's rows as the chosen tree's own.
  EXPECT_EQ(with({"--trees", "auto", "page.pcx"}, "tsv"),
            with({"--tree", "good", "page.pcx"}, "tsv"));
}

TEST_F(OcrShelf, TreeNameForcesOneAndTheDefaultStaysTheGeneralTree) {
  const struct {
    std::vector<std::string> args;
    std::string out;
  } cases[] = {
      {{"--tree", "bad", "page.pcx"}, "xxx\n\nxx\n"},
      {{"--tree", "general", "page.pcx"}, kPage},
      {{"page.pcx"}, kPage},
  };
  for (const auto& c : cases) {
    Ran r = run(c.args);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, c.out) << c.args[0];
  }
}

TEST_F(OcrShelf, AnUnknownTreeNameIsAUsageErrorThatListsTheTrees) {
  Ran r = run({"--tree", "sans", "page.pcx"});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.out, "");
  EXPECT_NE(r.err.find("no tree sans for eng.trr"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("the trees are: general bad good"), std::string::npos) << r.err;
  Ran both = run({"--trees", "auto", "--tree", "bad", "page.pcx"});
  EXPECT_EQ(both.status, 2);
}

TEST_F(OcrShelf, WithoutTheWordListAutoSaysSoAndReadsWithTheGeneralTree) {
  std::filesystem::remove(trees_.file("eng.words"));
  Ran r = run({"--trees", "auto", "page.pcx"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, kPage);
  EXPECT_NE(r.err.find("eng.words: the pages are read with the general tree"), std::string::npos)
      << r.err;
}

TEST_F(OcrShelf, TheTopIsFoundBelowABlankFirstBand) {
  // The page's only text lines start below the first band of 174 rows.
  Bitmap low(40, 600);
  draw_glyphs(low, 16, 300, 3, 8, 20, 4);
  draw_glyphs(low, 16, 350, 2, 8, 20, 4);
  write_bytes(work_.file("low.pcx"), pcx_file(low));
  Ran r = run({"--trees", "auto", "-v", "low.pcx"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "ooo\noo\n");
  EXPECT_NE(r.err.find("tree good (letters in known words: general 0/5, bad 0/5, good 5/5)"),
            std::string::npos)
      << r.err;
}

TEST_F(OcrShelf, AGeneralTreeThatKnowsItsWordsIsKeptWithoutTryingTheShelf) {
  trr::Write(trees_.file("eng.trr"), every_glyph_tree('o'));
  Ran r = run({"--trees", "auto", "-v", "page.pcx"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "ooo\n\noo\n");
  EXPECT_NE(r.err.find("page.pcx: tree general (letters in known words: general 5/5)\n"),
            std::string::npos)
      << r.err;
}

TEST_F(OcrShelf, EveryTreeReadsTheFirstTwoLinesAndThreeFinalistsTwoMore) {
  for (const char* name : {"more1", "more2", "more3"}) {
    std::filesystem::create_directories(trees_.file(std::string("shelf/") + name));
    trr::Write(trees_.file(std::string("shelf/") + name + "/eng.trr"), every_glyph_tree('o'));
  }
  // Five lines of two glyphs: each line a word "oo" to the o trees.
  Bitmap lines(40, 260);
  for (int k = 0; k < 5; ++k) draw_glyphs(lines, 16, 10 + 50 * k, 2, 8, 20, 4);
  write_bytes(work_.file("lines.pcx"), pcx_file(lines));
  Ran r = run({"--trees", "auto", "-v", "lines.pcx"});
  EXPECT_EQ(r.status, 0) << r.err;
  // The four o trees tie on the first two lines; the first three of them in the shelf's
  // order and the general tree read the third and fourth; the fifth is not read.
  EXPECT_NE(r.err.find("lines.pcx: tree good (letters in known words: general 0/8, bad 0/4, "
                       "good 8/8, more1 8/8, more2 8/8, more3 4/4)"),
            std::string::npos)
      << r.err;
}

TEST_F(OcrShelf, BookChoosesOnceByTheFirstPagesForEveryPage) {
  // On its own one.pcx keeps the general tree (a word of one letter tells nothing); in the
  // book it is read with the tree the first pages chose, the earliest page's on a tie.
  Ran r = run({"--trees", "book", "-v", "-j", "2", "page.pcx", "one.pcx"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "ooo\n\noo\n\fo\n");
  EXPECT_NE(r.err.find("tree good for every page (chosen by the first pages: page.pcx good, "
                       "one.pcx general)"),
            std::string::npos)
      << r.err;
  EXPECT_NE(r.err.find("one.pcx: tree good\n"), std::string::npos) << r.err;
}
