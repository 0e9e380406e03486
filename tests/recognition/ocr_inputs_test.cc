// The batch command's inputs as a hostile user gives them: files far larger than their page,
// a device and a FIFO that never end, standard input without an end, the widest page. The
// command runs as a child process under an address-space limit and its peak memory is read
// from the kernel's account of it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <tiffio.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "pcx_fixture.h"
#include "run_fixture.h"

namespace {

struct Ran {
  int status = -1;
  long peak_kib = 0;  // ru_maxrss
  std::string out, err;
};

// What the child's standard input is: a file, or a pipe fed with head and then, when
// endless, zeros until the command stops reading.
struct Input {
  std::string file = "/dev/null";
  std::string head;
  bool endless = false;
};
Input piped(const std::string& head, bool endless) {
  Input input;
  input.head = head;
  input.endless = endless;
  return input;
}
Input from_file(const std::string& file) {
  Input input;
  input.file = file;
  return input;
}

// Feeds fd with head, then zeros for as long as endless asks and the reader takes them.
pid_t feeder(int fd, const std::string& head, bool endless) {
  const pid_t pid = fork();
  if (pid == 0) {
    signal(SIGPIPE, SIG_DFL);
    size_t at = 0;
    while (at < head.size()) {
      const ssize_t n = write(fd, head.data() + at, head.size() - at);
      if (n <= 0) _exit(0);
      at += static_cast<size_t>(n);
    }
    static char zeros[65536];
    while (endless && write(fd, zeros, sizeof zeros) > 0) {
    }
    // A FIFO that never closes: held open until the reader is gone.
    if (!endless) pause();
    _exit(0);
  }
  return pid;
}

// Runs kelvadra-ocr under a 1 GiB address-space limit: a reader that follows the file's size
// instead of its page's fails there, or shows it in the peak.
Ran ocr(const std::vector<std::string>& args, const std::string& cwd, const TempDir& dir,
        const Input& input = {}) {
  const std::string out = dir.file("stdout"), err = dir.file("stderr");
  int pipe_fds[2] = {-1, -1};
  pid_t feeding = -1;
  if (!input.head.empty()) {
    EXPECT_EQ(pipe(pipe_fds), 0);
    feeding = feeder(pipe_fds[1], input.head, input.endless);
    close(pipe_fds[1]);
  }
  const pid_t pid = fork();
  if (pid == 0) {
    // The sanitizers' shadow memory needs far more address space than the limit.
    if (!KV_SANITIZED) {
      const rlimit limit{1L << 30, 1L << 30};
      setrlimit(RLIMIT_AS, &limit);
    }
    if (pipe_fds[0] >= 0 ? dup2(pipe_fds[0], STDIN_FILENO) < 0
                         : !std::freopen(input.file.c_str(), "r", stdin))
      _exit(126);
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
  if (pipe_fds[0] >= 0) close(pipe_fds[0]);
  Ran r;
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  if (feeding > 0) {
    kill(feeding, SIGKILL);
    waitpid(feeding, nullptr, 0);
  }
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  r.peak_kib = usage.ru_maxrss;
  std::vector<uint8_t> o = read_bytes(out), e = read_bytes(err);
  r.out.assign(o.begin(), o.end());
  r.err.assign(e.begin(), e.end());
  return r;
}

std::string text(const std::vector<uint8_t>& bytes) {
  return std::string(bytes.begin(), bytes.end());
}

// A grey page of the given width, as a raw PGM: three glyph-sized blocks of ink near its left
// edge and one at its right edge, on white paper.
std::string pgm(int width, int height) {
  std::string file = "P5 " + std::to_string(width) + " " + std::to_string(height) + " 255\n";
  std::string pixels(static_cast<size_t>(width) * height, static_cast<char>(255));
  auto block = [&](int x0) {
    for (int y = 10; y < 30; ++y)
      for (int x = x0; x < x0 + 8; ++x) pixels[static_cast<size_t>(y) * width + x] = 0;
  };
  block(16), block(28), block(40), block(width - 12);
  return file + pixels;
}

class OcrInputs : public ::testing::Test {
 protected:
  void SetUp() override {
    trr::Write(trees_.file("eng.trr"), every_glyph_tree(0x8F));
    trr::Write(trees_.file("rus.trr"), every_glyph_tree('r'));
    Bitmap page(40, 60);
    draw_glyphs(page, 16, 10, 3, 8, 20, 4);
    page_ = text(pcx_file(page));
  }
  Ran run(const std::string& page, const Input& input = {}) {
    return ocr({"--trees", trees_.path(), page}, work_.path(), work_, input);
  }
  // A file that holds bytes and then, up to size, a hole that reads as zeros and costs no disk.
  std::string sparse(const std::string& name, const std::string& bytes, off_t size) {
    const std::string path = work_.file(name);
    write_bytes(path, std::vector<uint8_t>(bytes.begin(), bytes.end()));
    EXPECT_EQ(truncate(path.c_str(), size), 0);
    return path;
  }
  TempDir trees_, work_;
  std::string page_;  // a small 1-bit page the run reads as it is
};

// A small multiple of the small pages here, with the process and its tree (and, in a
// sanitized build, the shadow memory beside them).
constexpr long kSmallPeakKib = (KV_SANITIZED ? 4 : 1) * 64 * 1024;
const std::string kPe3 = "\xD0\x9F\xD0\x9F\xD0\x9F";  // three capital Pe, UTF-8

TEST_F(OcrInputs, AFileFarLargerThanItsPageIsReadOnlyToThePagesEnd) {
  // 8-bit grey PCX rows of paper (code pairs of one byte each): a converted page.
  std::string grey = text(pcx_header(40, 40));
  grey[3] = 8;
  grey[8] = 39, grey[9] = 0;  // x_max: 40 pixels of one byte each
  for (int i = 0; i < 40 * 40; ++i) grey += "\xC1\xFF";
  struct Case {
    const char* what;
    std::string bytes;
  } cases[] = {{"the run's own 1-bit page", page_}, {"a grey PCX", grey}, {"a PGM", pgm(64, 40)}};
  for (const Case& c : cases) {
    const Ran r = run(sparse("big", c.bytes, 4LL << 30));
    EXPECT_EQ(r.status, 0) << c.what << ": " << r.err;
    EXPECT_LT(r.peak_kib, kSmallPeakKib) << c.what;
  }
}

TEST_F(OcrInputs, ADeviceWithoutEndIsRefusedFromItsHeader) {
  const Ran r = run("/dev/zero");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("not an image this program reads: /dev/zero"), std::string::npos) << r.err;
  EXPECT_LT(r.peak_kib, kSmallPeakKib);
}

TEST_F(OcrInputs, AFifoThatNeverClosesIsReadToItsPagesEnd) {
  const std::string fifo = work_.file("page.fifo");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  for (bool endless : {false, true}) {
    // The writer opens the FIFO once the command does, writes the page and then either holds
    // it open or writes zeros after it for ever.
    const pid_t writer = fork();
    if (writer == 0) {
      const int fd = open(fifo.c_str(), O_WRONLY);
      if (fd < 0) _exit(1);
      for (size_t at = 0; at < page_.size();) {
        const ssize_t n = write(fd, page_.data() + at, page_.size() - at);
        if (n <= 0) _exit(0);
        at += static_cast<size_t>(n);
      }
      static char zeros[65536];
      while (endless && write(fd, zeros, sizeof zeros) > 0) {
      }
      pause();
      _exit(0);
    }
    const Ran r = run(fifo);
    kill(writer, SIGKILL);
    waitpid(writer, nullptr, 0);
    EXPECT_EQ(r.status, 0) << endless << ": " << r.err;
    EXPECT_NE(r.out.find(kPe3), std::string::npos) << endless;
    EXPECT_LT(r.peak_kib, kSmallPeakKib) << endless;
  }
}

TEST_F(OcrInputs, StandardInputIsReadToItsPagesEndOrCutAtTheStatedLimit) {
  // A page followed by zeros without end: read to the page's end, the rest left unread.
  Ran r = run("-", piped(pgm(64, 40), true));
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_LT(r.peak_kib, kSmallPeakKib);
  // A TIFF's end is not known from its header: read to the stated limit, then refused.
  r = run("-", piped(std::string("II*\0\x08\0\0\0", 8), true));
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("cannot read standard input: no end of the page in its first 160 MiB, "
                       "the most read for one page"),
            std::string::npos)
      << r.err;
  EXPECT_LT(r.peak_kib, (KV_SANITIZED ? 4 : 1) * 300 * 1024);
}

TEST_F(OcrInputs, StandardInputRedirectedFromALargeFileIsNotCopied) {
  // 400 MiB of which the page is the first 3 KiB: at most a small multiple of the page is held.
  const Ran r = run("-", from_file(sparse("big", page_, 400 << 20)));
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_LT(r.peak_kib, kSmallPeakKib);
}

TEST_F(OcrInputs, TheWidestPageEveryReaderAcceptsIsRecognised) {
  for (int width : {32752, 32753, 32760}) {
    write_bytes(work_.file("wide.pgm"), [&] {
      const std::string s = pgm(width, 40);
      return std::vector<uint8_t>(s.begin(), s.end());
    }());
    const Ran r = run("wide.pgm");
    EXPECT_EQ(r.status, 0) << width << ": " << r.err;
    // The glyphs at the left edge, and the one at the right edge after them.
    EXPECT_EQ(r.out.substr(0, 6), kPe3) << width << ": " << r.out.substr(0, 40);
    EXPECT_EQ(r.out.substr(r.out.size() - 3), "\xD0\x9F\n") << width;
  }
}

TEST_F(OcrInputs, APageOfFineVerticalStripesReadsToItsEnd) {
  // Stripes 18 pixels wide and as far apart, slanting a pixel every 7 rows, over more rows
  // than a band holds: no band among them can be finished. Below them a line of three glyphs.
  Bitmap page(40, 600);
  for (int y = 0; y < 400; ++y)
    for (int x = 0; x < 320; ++x)
      if ((7 * x + y) % 256 < 128) page.set(x, y);
  draw_glyphs(page, 16, 480, 3, 8, 20, 4);
  write_bytes(work_.file("stripes.pcx"), pcx_file(page));
  const Ran r = run("stripes.pcx");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_NE(r.out.find(kPe3), std::string::npos) << r.out;
}

}  // namespace

namespace {

// A white grey TIFF of width x height pixels, LZW-compressed in one strip, as some scanners
// write them (libtiff reads an uncompressed single strip in smaller pieces by itself).
std::string one_strip_tiff(const std::string& path, uint32_t width, uint32_t height) {
  TIFF* t = TIFFOpen(path.c_str(), "w");
  TIFFSetField(t, TIFFTAG_IMAGEWIDTH, width);
  TIFFSetField(t, TIFFTAG_IMAGELENGTH, height);
  TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 1);
  TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 8);
  TIFFSetField(t, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
  TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK);
  TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
  TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, height);
  std::vector<uint8_t> row(width, 255);
  for (uint32_t y = 0; y < height; ++y) TIFFWriteScanline(t, row.data(), y, 0);
  TIFFClose(t);
  return path;
}

}  // namespace

TEST_F(OcrInputs, APageOfOneStripIsReadWithinItsPagesMemory) {
  // 8000 x 8000 grey pixels in one strip: 64 MB of page. In libtiff's RGBA form the strip
  // alone would be 256 MB beside it.
  const Ran r = run(one_strip_tiff(work_.file("one-strip.tif"), 8000, 8000));
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_LT(r.peak_kib, (KV_SANITIZED ? 4 : 1) * 300 * 1024);
}

TEST_F(OcrInputs, LibtiffIsLoadedForATiffPageOnly) {
  // The dynamic loader names every library it loads (LD_DEBUG=libs, on standard error).
  write_bytes(work_.file("page.pcx"), std::vector<uint8_t>(page_.begin(), page_.end()));
  const std::string grey = pgm(64, 40);
  write_bytes(work_.file("page.pgm"), std::vector<uint8_t>(grey.begin(), grey.end()));
  const std::string tif = one_strip_tiff(work_.file("page.tif"), 64, 40);
  setenv("LD_DEBUG", "libs", 1);
  const Ran pcx = run(work_.file("page.pcx"));
  const Ran pnm = run(work_.file("page.pgm"));
  const Ran tiff = run(tif);
  unsetenv("LD_DEBUG");
  EXPECT_EQ(pcx.err.find("libtiff.so"), std::string::npos) << pcx.err;
  EXPECT_EQ(pnm.err.find("libtiff.so"), std::string::npos) << pnm.err;
  EXPECT_NE(tiff.err.find("libtiff.so"), std::string::npos) << tiff.err;
  EXPECT_EQ(tiff.status, 0);
}
