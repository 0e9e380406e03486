// The window host on SDL's offscreen video driver: what reaches the devices from SDL events,
// and when frames are presented.
#include "platform/host/sdl_host.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "platform/bios.h"
#include "platform/ega.h"
#include "platform/host/host.h"
#include "platform/host/sdl_keys.h"
#include "platform/keyboard.h"
#include "platform/mouse_driver.h"
#include "platform/pc.h"

namespace {

TEST(SdlKeys, KeysThatTypeNoTextGiveTheirKeyWords) {
  const struct {
    SDL_Keycode key;
    SDL_Scancode scancode;
    uint16_t mod;
    uint16_t word;
  } cases[] = {
      {SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, 0, 0x011B},
      {SDLK_RETURN, SDL_SCANCODE_RETURN, 0, 0x1C0D},
      {SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, 0, 0x1C0D},
      {SDLK_TAB, SDL_SCANCODE_TAB, KMOD_LSHIFT, 0x0F00},
      {SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE, 0, 0x0E08},
      {SDLK_DELETE, SDL_SCANCODE_DELETE, 0, 0x5300},
      {SDLK_LEFT, SDL_SCANCODE_LEFT, 0, 0x4B00},
      {SDLK_F1, SDL_SCANCODE_F1, 0, 0x3B00},
      {SDLK_F1, SDL_SCANCODE_F1, KMOD_RSHIFT, 0x5400},
      {SDLK_F10, SDL_SCANCODE_F10, KMOD_LALT, 0x7100},
      {SDLK_f, SDL_SCANCODE_F, KMOD_LALT, 0x2100},
      {0x0430, SDL_SCANCODE_F, KMOD_LALT, 0x2100},  // Alt and the F key under a Russian layout
      {SDLK_c, SDL_SCANCODE_C, KMOD_LCTRL, 0x2E03},
      {SDLK_1, SDL_SCANCODE_1, KMOD_LALT, 0x7800},
      {SDLK_a, SDL_SCANCODE_A, 0, 0},            // text input brings it
      {SDLK_LSHIFT, SDL_SCANCODE_LSHIFT, 0, 0},  // a modifier alone is no key
  };
  for (const auto& c : cases)
    EXPECT_EQ(sdl_key_word(c.key, c.scancode, c.mod), c.word) << SDL_GetKeyName(c.key);
}

TEST(SdlKeys, TextInputBecomesCodePage866KeyWords) {
  EXPECT_EQ(sdl_text_key_words("a Z"), (std::vector<uint16_t>{0x1E61, 0x3920, 0x2C5A}));
  EXPECT_EQ(sdl_text_key_words("\xD0\xB4\xD0\xAF\xD1\x91"),  // дЯё
            (std::vector<uint16_t>{0x26A4, 0x2C9F, 0x29F1}));
  EXPECT_EQ(sdl_text_key_words("\xE2\x82\xAC!"), (std::vector<uint16_t>{0x0221}));  // € dropped
  EXPECT_TRUE(sdl_text_key_words("\xD0").empty());  // broken sequence
}

TEST(Speaker, SquareWaveHasTheToneFrequencyAndContinuesAcrossBuffers) {
  // 441 Hz at 44100 samples a second: 50 samples high, 50 low.
  std::vector<int16_t> wave(250);
  uint32_t phase = 0;
  fill_square_wave(wave.data(), 130, 441, 44100, &phase);
  fill_square_wave(wave.data() + 130, 120, 441, 44100, &phase);
  for (int i = 0; i < 250; ++i) {
    ASSERT_EQ(wave[i] > 0, (i % 100) < 50) << i;
    ASSERT_NE(wave[i], 0) << i;
  }
  fill_square_wave(wave.data(), 250, 0, 44100, &phase);
  for (int16_t sample : wave) ASSERT_EQ(sample, 0);
}

class SdlHostTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
  }
  void SetUp() override {
    pc_reset_devices();
    pc_set_exit_throws(true);
    std::string error;
    ASSERT_TRUE(sdl_host_start(1, nullptr, &error)) << error;
    bios_set_video_mode(kBiosEgaHiresMode);
  }
  void TearDown() override {
    pc_host().end(0);  // closes the window unless the test closed it
    pc_set_exit_throws(false);
  }
  static void push(const SDL_Event& e) { SDL_PushEvent(const_cast<SDL_Event*>(&e)); }
  static MouseRegs mouse(uint16_t function, uint16_t bx = 0) {
    MouseRegs r{};
    r.ax = function;
    r.bx = bx;
    int33(r);
    return r;
  }
};

TEST_F(SdlHostTest, WindowPointerMapsOntoTheScreenAndQuickClicksAreSeenWhole) {
  // The 640 x 480 window shows the 640 x 350 screen: y 220 of the window is row 160.
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.x = 100;
  e.motion.y = 220;
  push(e);
  SDL_Event b{};
  b.type = SDL_MOUSEBUTTONDOWN;
  b.button.button = SDL_BUTTON_LEFT;
  b.button.x = 100;
  b.button.y = 220;
  push(b);
  b.type = SDL_MOUSEBUTTONUP;
  push(b);
  kbhit();  // the program polls and finds nothing: the host takes the events
  MouseRegs s = mouse(3);
  EXPECT_EQ(s.cx, 100);
  EXPECT_EQ(s.dx, 160);
  EXPECT_EQ(s.bx, 1);  // the press is seen before the release comes
  kbhit();
  EXPECT_EQ(mouse(3).bx, 0);
  EXPECT_EQ(mouse(5, 0).bx, 1);
  EXPECT_EQ(mouse(6, 0).bx, 1);
}

TEST_F(SdlHostTest, RetraceWaitsBetweenPollsLetNoQuickClickGoByUnseen) {
  SDL_Event b{};
  b.type = SDL_MOUSEBUTTONDOWN;
  b.button.button = SDL_BUTTON_RIGHT;
  b.button.x = 10;
  b.button.y = 10;
  push(b);
  b.type = SDL_MOUSEBUTTONUP;
  push(b);
  kbhit();  // takes the press
  wait_retrace();
  wait_retrace();
  EXPECT_EQ(mouse(3).bx, 2);
  kbhit();  // polled again: now the release
  EXPECT_EQ(mouse(3).bx, 0);
}

TEST_F(SdlHostTest, KeysAndTextReachTheKeyQueue) {
  SDL_Event k{};
  k.type = SDL_KEYDOWN;
  k.key.keysym.sym = SDLK_UP;
  k.key.keysym.scancode = SDL_SCANCODE_UP;
  push(k);
  SDL_Event t{};
  t.type = SDL_TEXTINPUT;
  std::strcpy(t.text.text, "\xD0\xB4");  // д
  push(t);
  EXPECT_EQ(bioskey(0), kKeyUp);
  EXPECT_EQ(bioskey(0), 0x26A4);
}

TEST_F(SdlHostTest, FramesArePresentedOnlyWhenChangedAndAtMostSixtyASecond) {
  using namespace std::chrono;
  for (int i = 0; i < 10; ++i) {  // let the window settle (first exposure)
    kbhit();
    std::this_thread::sleep_for(milliseconds(5));
  }
  std::this_thread::sleep_for(milliseconds(30));
  kbhit();
  const uint64_t settled = sdl_host_presented_frames();
  for (int i = 0; i < 50; ++i) kbhit();
  EXPECT_EQ(sdl_host_presented_frames(), settled) << "nothing changed, nothing presented";

  ega.plane[0][0] ^= 0x80;
  ega_touch();
  kbhit();
  EXPECT_EQ(sdl_host_presented_frames(), settled + 1);

  // A program that draws all the time gets at most 60 frames a second.
  const auto start = steady_clock::now();
  while (steady_clock::now() - start < milliseconds(300)) {
    ega.plane[0][1] ^= 0x80;
    ega_touch();
    kbhit();
  }
  const uint64_t frames = sdl_host_presented_frames() - settled - 1;
  EXPECT_LE(frames, 300u * 60 / 1000 + 2);
  EXPECT_GE(frames, 5u);

  // Moving the shown cursor is a change too; moving the hidden one is not.
  std::this_thread::sleep_for(milliseconds(20));
  kbhit();
  const uint64_t before = sdl_host_presented_frames();
  host_mouse_moved(10, 10);
  std::this_thread::sleep_for(milliseconds(20));
  kbhit();
  EXPECT_EQ(sdl_host_presented_frames(), before);
  mouse(1);
  std::this_thread::sleep_for(milliseconds(20));
  kbhit();
  EXPECT_EQ(sdl_host_presented_frames(), before + 1);
}

TEST_F(SdlHostTest, RetraceWaitsLastOneFrame) {
  using namespace std::chrono;
  wait_retrace();
  const uint64_t first = retrace_count();
  const auto start = steady_clock::now();
  for (int i = 0; i < 6; ++i) wait_retrace();
  const auto took = duration_cast<milliseconds>(steady_clock::now() - start).count();
  // Each wait ends at a frame boundary of its own (a loaded machine may skip some).
  EXPECT_GE(retrace_count() - first, 6u);
  EXPECT_GE(took, 5 * 1000 / 60);
}

TEST_F(SdlHostTest, SpeakerPlaysThroughTheAudioDevice) {
  sound(500);  // opens the (dummy) audio device on first use
  wait_retrace();
  nosound();
  sound(350);
  nosound();
  SUCCEED();
}

TEST_F(SdlHostTest, ClosingTheWindowEndsTheProgram) {
  SDL_Event q{};
  q.type = SDL_QUIT;
  push(q);
  int status = -1;
  try {
    kbhit();
  } catch (const PcExit& e) {
    status = e.status;
  }
  EXPECT_EQ(status, 0);
}

}  // namespace
