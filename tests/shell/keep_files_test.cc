// The program never writes over the page it reads or over the host's own files, and a load
// that names no page keeps the page that was open.
#include <unistd.h>

#include <filesystem>

#include "platform/dos_names.h"
#include "platform/drives.h"
#include "program_fixture.h"
#include "support/screen_text.h"

using namespace steps;

namespace {

constexpr const char* kOutputIsPage = " ASCII file is the graphic file ";

// A directory of its own whose whole host path is made of DOS names, so that it can be typed
// as a path on C: without aliases: C:\TMP\KV12345, say. Empty dos_path when the host's
// temporary directory has a name DOS cannot show.
class DosNamedDir {
 public:
  DosNamedDir() {
    std::error_code ec;
    const std::filesystem::path base =
        std::filesystem::canonical(std::filesystem::temp_directory_path(ec), ec);
    if (ec) return;
    std::string dos = "C:";
    for (const auto& part : base.relative_path()) {
      if (!dos_name_valid(part.string())) return;
      dos += "\\" + dos_upper(part.string());
    }
    for (int n = getpid() % 100000, tries = 0; tries < 100; ++n, ++tries) {
      const std::string name = "kv" + std::to_string(n % 100000);
      if (std::filesystem::create_directory(base / name, ec)) {
        path_ = (base / name).string();
        dos_path_ = dos + "\\" + dos_upper(name);
        return;
      }
    }
  }
  ~DosNamedDir() {
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
  }
  DosNamedDir(const DosNamedDir&) = delete;
  DosNamedDir& operator=(const DosNamedDir&) = delete;

  const std::string& path() const { return path_; }
  const std::string& dos_path() const { return dos_path_; }

 private:
  std::string path_, dos_path_;
};

std::string output_file(const std::string& path) {
  return file_item(1) + type_path(path) + ok();
}

}  // namespace

TEST_F(ProgramTest, StartRefusesToWriteIntoThePageItself) {
  const std::vector<uint8_t> page = pcx_file(patterned_page(100, 200));
  struct Case {
    const char* what;
    const char* host_name;  // the page's file in the test directory
    const char* load;       // typed into " Load .PCX "
    const char* output;     // typed into " Load .TXT ", or null for the name made from the page's
    void (*other_name)(const std::string& page, const std::string& name);
    const char* other;  // the other name, in the test directory
  };
  const auto hard_link = [](const std::string& p, const std::string& n) {
    std::filesystem::create_hard_link(p, n);
  };
  const auto symbolic_link = [](const std::string& p, const std::string& n) {
    std::filesystem::create_symlink(p, n);
  };
  const Case cases[] = {
      {"a page named PAGE.TXT", "page.txt", "PAGE.TXT", nullptr, nullptr, nullptr},
      {"Load .TXT naming the page", "page.pcx", "PAGE.PCX", "PAGE.PCX", nullptr, nullptr},
      {"Load .TXT naming a hard link to the page", "page.pcx", "PAGE.PCX", "OTHER.TXT", hard_link,
       "other.txt"},
      {"Load .TXT naming a symbolic link to the page", "page.pcx", "PAGE.PCX", "LINK.TXT",
       symbolic_link, "link.txt"},
  };
  for (const Case& c : cases) {
    write(c.host_name, page);
    if (c.other_name != nullptr) c.other_name(file(c.host_name), file(c.other));
    // Were the page taken for an existing output file, Left and Enter would empty it (New).
    run(close_about() + load_pcx(c.load) + (c.output ? output_file(c.output) : "") + bar_item(3) +
        key("Left") + key("Enter") + during_run());
    EXPECT_TRUE(screen_shows(kOutputIsPage)) << c.what;
    EXPECT_FALSE(screen_shows(" ASCII file already exist ")) << c.what;
    const std::string kept = read(c.host_name);
    EXPECT_EQ(kept, std::string(page.begin(), page.end())) << c.what;
    TearDown();
    std::filesystem::remove(file(c.host_name));
    if (c.other != nullptr) std::filesystem::remove(file(c.other));
  }
}

TEST_F(ProgramTest, AnOutputFileBesideThePageIsStillWritten) {
  copy_sample("page.txt");
  run(close_about() + load_pcx("PAGE.TXT") + output_file("OUT.TXT") + bar_item(3) + during_run());
  EXPECT_FALSE(screen_shows(kOutputIsPage));
  EXPECT_TRUE(screen_shows(" Successful recognition "));
  EXPECT_NE(read("out.txt").find("Kelvadra reads"), std::string::npos);
}

TEST_F(ProgramTest, ALoadThatNamesNoPageKeepsTheOpenPage) {
  copy_sample("sample.pcx");
  write("garbage.pcx", std::vector<uint8_t>(300, 0x5A));
  write("long.pcx", pcx_header(10, 8001));
  struct Case {
    const char* name;
    const char* message;
  };
  const Case cases[] = {
      {"MISSING.PCX", " File can't be open "},
      {"GARBAGE.PCX", " Invalid PCX format "},
      {"LONG.PCX", " File is very large "},
  };
  for (const Case& c : cases) {
    const std::string load = close_about() + load_pcx("SAMPLE.PCX") + load_pcx(c.name);
    run(load);
    EXPECT_TRUE(screen_shows(c.message)) << c.name;
    run(load + dismiss());
    EXPECT_TRUE(screen_shows("Recognition from D:\\SAMPLE.PCX to D:\\SAMPLE.TXT")) << c.name;
    // The page is still open, and Start reads it into its own text file.
    run(load + dismiss() + bar_item(3) + during_run());
    EXPECT_TRUE(screen_shows(" Successful recognition ")) << c.name;
    EXPECT_NE(read("sample.txt").find("Kelvadra reads"), std::string::npos) << c.name;
    TearDown();
    std::filesystem::remove(file("sample.txt"));
  }
}

TEST_F(ProgramTest, DriveCIsReadOnlyUnlessMappedWritable) {
  DosNamedDir host;
  if (host.dos_path().empty()) GTEST_SKIP() << "the temporary directory has no DOS name";
  copy_sample("sample.pcx");
  const std::string out = host.path() + "/out.txt";
  const std::string start = close_about() + load_pcx("SAMPLE.PCX") +
                            output_file(host.dos_path() + "\\OUT.TXT") + bar_item(3);

  run(start);
  EXPECT_TRUE(screen_shows("Drive C is write-protected"));
  run(start + key("Right") + key("Enter") + "wait 2\n");  // Abort
  EXPECT_TRUE(screen_shows(" ASCII file can't be open. "));
  EXPECT_FALSE(std::filesystem::exists(out));

  // The page's own drive stays writable.
  run(close_about() + load_pcx("SAMPLE.PCX") + bar_item(3) + during_run());
  EXPECT_TRUE(screen_shows(" Successful recognition "));
  EXPECT_TRUE(exists("sample.txt"));

  // --drive C=/ makes it writable.
  run(start + during_run(), [] { ASSERT_TRUE(drives_map_option("C=/", nullptr)); });
  EXPECT_FALSE(screen_shows("write-protected"));
  EXPECT_TRUE(screen_shows(" Successful recognition "));
  ASSERT_TRUE(std::filesystem::exists(out));
  EXPECT_GT(std::filesystem::file_size(out), 0u);
}
