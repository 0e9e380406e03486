/*
 * Covers the scripted host that plays the user: script text is parsed into single steps, and
 * headless_start queues them for one run. The program pulls them in by polling, as a mouse or
 * keyboard call that finds nothing new takes what comes next. Time is virtual and counted in
 * retraces. headless_run calls the program and gives back a status, whether it returned, called
 * dos_exit or polled in vain after the script.
 */
#include "platform/host/headless.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "platform/bios.h"
#include "platform/ega.h"
#include "platform/host/png_io.h"
#include "platform/host/script.h"
#include "platform/keyboard.h"
#include "platform/mouse_driver.h"

namespace {

// Function 3 reads position and buttons. The call is also a poll and can itself take a script
// step, so the number of calls matters in the tests below.
MouseRegs mouse_state() {
  MouseRegs r{};
  r.ax = 3;
  int33(r);
  return r;
}

TEST(Script, ErrorsNameTheLine) {
  const struct {
    const char* script;
    const char* error;
  } cases[] = {
      {"key Esc\njump 1 2\n", "t:2: unknown command 'jump'"},
      {"# comment\n\nkey Hyper\n", "t:3: key: unknown key 'Hyper'"},
      {"key\n", "t:1: key: a key name is missing"},
      {"move 10\n", "t:1: move: X and Y are required"},
      {"move 700 10\n", "t:1: move: 700 10 is outside the 640 x 350 screen"},
      {"click 1 2 middle\n", "t:1: click: button must be left or right, not 'middle'"},
      {"down\n", "t:1: down: left or right is required"},
      {"wait soon\n", "t:1: wait: expected a number of frames, not 'soon'"},
      {"wait -1\n", "t:1: wait: expected a number of frames, not '-1'"},
      {"drives 5\n", "t:1: drives: expected a number of drives (1 to 4), not '5'"},
      {"snapshot\n", "t:1: snapshot: a file name is missing"},
      {"type\n", "t:1: type: the text is missing"},
      {"type a\xE2\x82\xAC\n", "t:1: type: no key types '\xE2\x82\xAC' (column 2 of the text)"},
  };
  for (const auto& c : cases) {
    std::vector<ScriptStep> steps;
    std::string error;
    EXPECT_FALSE(parse_script(c.script, "t", &steps, &error)) << c.script;
    EXPECT_EQ(error, c.error);
    // The list stays empty even when earlier lines were good, as in the first case, where key Esc
    // precedes the bad command.
    EXPECT_TRUE(steps.empty());
  }
}

TEST(Script, CommandsBecomeSingleSteps) {
  std::vector<ScriptStep> steps;
  std::string error;
  ASSERT_TRUE(parse_script("type a Я\r\nclick 5 6 right\nkey Alt+F\nwait 3\n", "t", &steps, &error))
      << error;
  // type gives one step per character (a, blank, Я), click gives move, press and release, then
  // come key and wait: 3 + 3 + 1 + 1 = 8. The carriage return is not typed.
  ASSERT_EQ(steps.size(), 8u);
  EXPECT_EQ(steps[0].a, 0x1E61);
  EXPECT_EQ(steps[1].a, 0x3920);
  EXPECT_EQ(steps[2].a, 0x2C9F);  // Я in code page 866, on the Z key
  EXPECT_EQ(steps[3].kind, ScriptStep::kMove);
  EXPECT_EQ(steps[4].kind, ScriptStep::kButton);
  EXPECT_EQ(steps[4].a, 1);
  EXPECT_EQ(steps[4].b, 1);
  EXPECT_EQ(steps[5].b, 0);
  EXPECT_EQ(steps[6].a, 0x2100);
  EXPECT_EQ(steps[7].kind, ScriptStep::kWait);
  EXPECT_EQ(steps[7].line, 4);
}

TEST(Headless, BadScriptIsReportedAndNotRun) {
  std::string error;
  EXPECT_FALSE(headless_start("key Esc\nfly\n", nullptr, &error));
  EXPECT_EQ(error, "script:2: unknown command 'fly'");
  EXPECT_EQ(headless_steps_left(), 0u);
  EXPECT_FALSE(headless_start_file("/nonexistent/x.txt", nullptr, &error));
  EXPECT_EQ(error, "cannot read the script /nonexistent/x.txt");
}

TEST(Headless, StepsArriveOnlyWhenTheProgramFindsNothing) {
  ASSERT_TRUE(headless_start("click 40 50\nkey Enter\n"));
  EXPECT_EQ(headless_steps_left(), 4u);
  MouseRegs s = mouse_state();  // first poll: a change (the answer is new) , no step taken
  EXPECT_EQ(headless_steps_left(), 4u);
  s = mouse_state();  // nothing new: the move arrives
  EXPECT_EQ(s.cx, 40);
  EXPECT_EQ(s.dx, 50);
  EXPECT_EQ(s.bx, 0);
  s = mouse_state();
  EXPECT_EQ(s.bx, 1);  // the press is seen on its own
  s = mouse_state();
  EXPECT_EQ(s.bx, 0);
  // The peek takes the key step and returns the key in the same call; the read after it removes
  // the key.
  EXPECT_EQ(bioskey(1), kKeyEnter);
  EXPECT_EQ(bioskey(0), kKeyEnter);
  EXPECT_EQ(headless_steps_left(), 0u);
}

TEST(Headless, WaitAndRetraceAdvanceVirtualTime) {
  ASSERT_TRUE(headless_start("wait 30\nkey Esc\n"));
  EXPECT_EQ(retrace_count(), 0u);
  wait_retrace();
  wait_retrace();
  EXPECT_EQ(retrace_count(), 2u);
  EXPECT_EQ(getch(), 27);  // the wait is taken first, then the key
  // Two retraces from before plus the 30 of the wait step, which all pass inside getch.
  EXPECT_EQ(retrace_count(), 32u);
}

TEST(Headless, TonesAreLoggedWithTheirLengthInFrames) {
  headless_start();
  // The two-tone alarm: 500 Hz for two frames, 350 Hz for two, silence.
  sound(500);
  wait_retrace();
  wait_retrace();
  sound(350);
  wait_retrace();
  wait_retrace();
  nosound();
  wait_retrace();
  sound(100);
  nosound();
  // A tone is logged when another sound or nosound ends it, with the retraces since it began; 100
  // Hz saw none and still gets an entry of length 0.
  const std::vector<HeadlessTone> expected = {{500, 2}, {350, 2}, {100, 0}};
  EXPECT_EQ(headless_tones(), expected);
  sound(440);  // still sounding: not logged yet
  EXPECT_EQ(headless_tones().size(), 3u);
}

TEST(Headless, PollingInVainAfterTheScriptEndsTheRun) {
  headless_start("key x\n");
  int polls = 0;
  const int status = headless_run([&] {
    for (;;) {
      ++polls;
      // One pass finds x, which is not q. Later passes find nothing, and the run ends from inside
      // a polling call, so control does not come back to this loop.
      if (kbhit() && getch() == 'q') return 5;  // never comes
    }
  });
  EXPECT_EQ(status, 0);
  EXPECT_TRUE(headless_ended());
  EXPECT_GT(polls, 1);
}

TEST(Headless, ABatchRunMayPollInVainForAsLongAsItTakes) {
  headless_start();
  headless_keep_polling(true);
  const int status = headless_run([] {
    for (int poll = 0; poll < 50000; ++poll) {
      if (bioskey(1) != 0) return 5;
    }
    return 7;
  });
  EXPECT_EQ(status, 7);
  headless_start();  // and the next run ends a vain poller again
  EXPECT_EQ(headless_run([] {
              for (;;)
                if (bioskey(1) != 0) return 5;
            }),
            0);
}

TEST(Headless, DosExitReturnsItsStatusToTheRunner) {
  headless_start();
  const int status = headless_run([]() -> int {
    std_output_line("Fatal error 3");
    // dos_exit does not return, so the lambda has no return statement and spells out its int
    // result instead.
    dos_exit(1);
  });
  EXPECT_EQ(status, 1);
  ASSERT_EQ(headless_output().size(), 1u);
  EXPECT_EQ(headless_output()[0], "Fatal error 3");
}

TEST(Headless, DrivesAtTheStartOfTheScriptApplyBeforeTheProgramRuns) {
  headless_start("drives 1\nkey Esc\n");
  // Bits 6 and 7 hold the number of drives minus one. headless_start itself applies the drives
  // step, without waiting for a poll.
  EXPECT_EQ((biosequip() >> 6) & 3, 0);
  headless_start();
  EXPECT_EQ((biosequip() >> 6) & 3, 1);  // two drives after a fresh start
}

TEST(Headless, SnapshotsShowThePaletteColoursAndTheCursor) {
  const std::string path = ::testing::TempDir() + "headless_snapshot.png";
  const std::string script_snap = ::testing::TempDir() + "headless_script_snapshot.png";
  // A file left by an earlier run would let the test pass without a new snapshot.
  std::remove(script_snap.c_str());
  headless_start("snapshot " + script_snap + "\nkey Esc\n", path.c_str());
  bios_set_video_mode(kBiosEgaHiresMode);
  // Pixel (0, 0) colour 3, pixel (8, 0) colour 12, pixel (16, 0) colour 6.
  ega.plane[0][0] = ega.plane[1][0] = 0x80;
  ega.plane[2][1] = ega.plane[3][1] = 0x80;
  ega.plane[1][2] = ega.plane[2][2] = 0x80;
  ega_touch();
  MouseRegs show{};
  show.ax = 1;
  int33(show);  // the arrow at the centre (320, 175), its tip black, white inside
  // The snapshot step stands before the key, so this getch takes it first; planes and cursor must
  // be set up by now.
  EXPECT_EQ(getch(), 27);
  headless_run([]() -> int { dos_exit(0); });
  for (const std::string& file : {path, script_snap}) {
    std::vector<uint32_t> rgb;
    int w = 0, h = 0;
    std::string error;
    ASSERT_TRUE(read_png_rgb(file.c_str(), &rgb, &w, &h, &error)) << error;
    ASSERT_EQ(w, 640);
    ASSERT_EQ(h, 350);
    EXPECT_EQ(rgb[0], 0x00AAAAu);
    EXPECT_EQ(rgb[8], 0xFF5555u);
    EXPECT_EQ(rgb[16], 0xAA5500u);
    EXPECT_EQ(rgb[1], 0x000000u);
    EXPECT_EQ(rgb[175 * 640 + 320], 0x000000u);
    EXPECT_EQ(rgb[177 * 640 + 321], 0xFFFFFFu);
  }
}

}  // namespace
