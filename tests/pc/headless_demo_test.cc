// Runs the drawing program as its own process under the headless host and checks what it
// drew (through the snapshot it saved) and what it received (through its output).
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/host/png_io.h"

namespace {

// The shell splits options, so one string can carry several switches with their values. Standard
// error is joined to standard output in the file out, which is read back after the process has
// ended. The first line of the result is the raw value from std::system, which is 0 when the
// program exits with 0.
std::string run(const std::string& options, const std::string& out) {
  const std::string command = std::string(DRAW_DEMO) + " " + options + " >" + out + " 2>&1";
  const int status = std::system(command.c_str());
  std::ifstream in(out);
  std::stringstream text;
  text << in.rdbuf();
  return "status " + std::to_string(status) + "\n" + text.str();
}

std::string write_script(const std::string& name, const std::string& text) {
  const std::string path = ::testing::TempDir() + name;
  // The temporary stream closes at the end of this statement, so the script is complete on disk
  // before a process is started to read it.
  std::ofstream(path) << text;
  return path;
}

TEST(HeadlessDemo, SnapshotHasTheColoursOfThePictureAndTheInputArrives) {
  const std::string shot = ::testing::TempDir() + "demo_mid.png";
  const std::string final_shot = ::testing::TempDir() + "demo_final.png";
  // Pictures left by an earlier run are removed first; otherwise a run that saves nothing could
  // still pass on the old files.
  std::remove(shot.c_str());
  std::remove(final_shot.c_str());
  // The pointer is parked at (600, 330) before the snapshot, so the cursor covers known pixels
  // away from the boxes, the line and the click mark.
  const std::string script = write_script("demo.txt",
                                          "# draw, click, type, look, leave\n"
                                          "click 100 160\n"
                                          "click 500 300 right\n"
                                          "type hi\n"
                                          "key Up\n"
                                          "move 600 330\n"
                                          "snapshot " +
                                              shot +
                                              "\n"
                                              "key Esc\n");
  const std::string out = run("--headless " + script + " --snapshot " + final_shot,
                              ::testing::TempDir() + "demo_out.txt");
  // The whole output is compared, so order and count matter too. A typed character is reported as
  // its code, 'h' as 0x0068. Up arrives as 0 followed by 0x48, which the program joins to 0x4800.
  EXPECT_EQ(out,
            "status 0\n"
            "ready\n"
            "press left 100 160\n"
            "release left 100 160\n"
            "press right 500 300\n"
            "release right 500 300\n"
            "key 0x0068\n"
            "key 0x0069\n"
            "key 0x4800\n"
            "key 0x001B\n"
            "bye\n");

  // Esc leaves the loop without drawing, so the picture saved midway and the one saved at the end
  // must pass the same checks.
  for (const std::string& file : {shot, final_shot}) {
    std::vector<uint32_t> rgb;
    int w = 0, h = 0;
    std::string error;
    ASSERT_TRUE(read_png_rgb(file.c_str(), &rgb, &w, &h, &error)) << error;
    // The size is asserted before at() is used, because its index y * 640 + x is right for this
    // width alone and would otherwise run outside rgb.
    ASSERT_EQ(w, 640);
    ASSERT_EQ(h, 350);
    auto at = [&](int x, int y) { return rgb[y * 640 + x]; };
    // Most points sit on an edge, to catch a box that is off by one. The left click at (100, 160)
    // fills x 97 to 103, so x 96 must still show the background.
    const struct {
      int x, y;
      uint32_t rgb;
      const char* what;
    } named[] = {
        {5, 5, 0x0000AA, "background, colour 1"},
        {20, 20, 0x00AAAA, "colour 3 box, corner given last"},
        {219, 119, 0x00AAAA, "colour 3 box, corner given first"},
        {220, 119, 0x0000AA, "right of the colour 3 box"},
        {300, 60, 0xFF5555, "colour 12 box"},
        {540, 60, 0xAA5500, "colour 6 box: brown"},
        {20, 200, 0xFFFFFF, "line start"},
        {619, 200, 0xFFFFFF, "line end"},
        {320, 201, 0x0000AA, "below the line"},
        {100, 160, 0x55FF55, "click mark, colour 10"},
        {96, 160, 0x0000AA, "beside the click mark"},
        {600, 330, 0x000000, "cursor tip: black border"},
        {601, 332, 0xFFFFFF, "cursor inside: white"},
    };
    for (const auto& n : named) EXPECT_EQ(at(n.x, n.y), n.rgb) << n.what << " in " << file;
    // The text "Kelvadra PC" in yellow lies in 21..108 x 250..263.
    int yellow = 0;
    for (int y = 250; y < 264; ++y)
      for (int x = 21; x < 109; ++x) yellow += at(x, y) == 0xFFFF55;
    // The 11 characters cover 88 x 14 = 1232 pixels. The low bound shows that text was drawn
    // without tying the test to the shapes of the font.
    EXPECT_GT(yellow, 100) << file;
    EXPECT_EQ(at(20, 255), 0x0000AAu) << "text starts at x 21, " << file;
  }
}

TEST(HeadlessDemo, UsedUpScriptEndsTheWaitingProgramAndBadOptionsAreRefused) {
  // The script has no Esc, so the program is still polling when the input runs out and it is the
  // host that has to end it.
  const std::string script = write_script("short.txt", "key a\n");
  std::string out = run("--headless " + script, ::testing::TempDir() + "short_out.txt");
  EXPECT_NE(out.find("status 0\nready\nkey 0x0061\n"), std::string::npos) << out;
  EXPECT_NE(out.find("waits for input"), std::string::npos) << out;

  const std::string bad = write_script("bad.txt", "key a\nclick 1\n");
  out = run("--headless " + bad, ::testing::TempDir() + "bad_out.txt");
  EXPECT_NE(out.find("bad.txt:2: click: X and Y are required"), std::string::npos) << out;
  EXPECT_EQ(out.find("ready"), std::string::npos) << out;
  // rfind with position 0 matches at the very start or not at all, so this demands a status other
  // than 0.
  EXPECT_NE(out.rfind("status 0", 0), 0u) << out;

  out = run("--scale 0 --headless " + script, ::testing::TempDir() + "opt_out.txt");
  EXPECT_NE(out.find("--scale wants 1 to 8, not '0'"), std::string::npos) << out;
  out = run("--frobnicate", ::testing::TempDir() + "opt_out.txt");
  EXPECT_NE(out.find("unknown option '--frobnicate'"), std::string::npos) << out;
  out = run("--drives 5", ::testing::TempDir() + "opt_out.txt");
  EXPECT_NE(out.find("--drives wants 1 to 4, not '5'"), std::string::npos) << out;
  out = run("--headless", ::testing::TempDir() + "opt_out.txt");
  EXPECT_NE(out.find("--headless needs a value"), std::string::npos) << out;
  // Asking for help counts as success: status 0, with the usage text as the first output.
  out = run("--help", ::testing::TempDir() + "opt_out.txt");
  EXPECT_EQ(out.rfind("status 0\nusage: ", 0), 0u) << out;
}

}  // namespace
