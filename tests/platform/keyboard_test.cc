/*
 * Checks the keyboard layer from key names down to the BIOS and DOS style reads. A key is one
 * 16-bit word, scan code in the high byte and character in the low byte. Words put in by
 * headless_key, kbd_push or a script wait in one queue, which bioskey and getch both drain. Tests
 * that use the queue or the shift flags call headless_start first.
 */
#include "platform/keyboard.h"

#include <gtest/gtest.h>

#include "platform/bios.h"
#include "platform/cp866.h"
#include "platform/host/headless.h"
#include "platform/host/host.h"
#include "platform/keys.h"

namespace {

// Case is ignored in key names and modifiers ("esc", "alt+x") but counts for a single letter: "a"
// and "A" share scan code 0x1E and differ in the low byte, 0x61 and 0x41. Alt leaves the low byte
// 0, while Ctrl+C gives character 3.
TEST(KeyNames, NamesGiveRealKeyWords) {
  const struct {
    const char* name;
    uint16_t word;
  } cases[] = {
      {"Esc", 0x011B},     {"Enter", 0x1C0D},     {"Tab", 0x0F09},    {"Backspace", 0x0E08},
      {"Del", 0x5300},     {"Home", 0x4700},      {"End", 0x4F00},    {"Up", 0x4800},
      {"Down", 0x5000},    {"Left", 0x4B00},      {"Right", 0x4D00},  {"F1", 0x3B00},
      {"F10", 0x4400},     {"F11", 0x8500},       {"a", 0x1E61},      {"A", 0x1E41},
      {"z", 0x2C7A},       {"7", 0x0837},         {"0", 0x0B30},      {" ", 0x3920},
      {"Alt+F", 0x2100},   {"alt+x", 0x2D00},     {"Alt+1", 0x7800},  {"Ctrl+C", 0x2E03},
      {"Shift+q", 0x1051}, {"Shift+F1", 0x5400},  {"Alt+F4", 0x6B00}, {"0x011B", 0x011B},
      {"esc", 0x011B},     {"Shift+Tab", 0x0F00},
  };
  for (const auto& c : cases) EXPECT_EQ(key_word_from_name(c.name), c.word) << c.name;
  // Zero means "no such key"; 0x10000 is one more than a 16-bit word can hold.
  for (const char* bad : {"", "Escape2", "F13", "F0", "Alt+", "Meta+A", "0x10000", "Ctrl+!"})
    EXPECT_EQ(key_word_from_name(bad), 0) << bad;
}

TEST(KeyNames, CyrillicCharactersTypeOnTheRussianLayout) {
  EXPECT_EQ(key_word_for_char(0xA9), 0x10A9);  // й on the Q key
  EXPECT_EQ(key_word_for_char(0x89), 0x1089);  // Й
  EXPECT_EQ(key_word_for_char(0xE0), 0x23E0);  // р on the H key
  EXPECT_EQ(key_word_for_char(0xEF), 0x2CEF);  // я on the Z key
  EXPECT_EQ(key_word_for_char(0xF1), 0x29F1);  // ё
  EXPECT_EQ(key_word_for_char('\n'), kKeyEnter);
  EXPECT_EQ(key_word_for_char(0x01), 0);
  EXPECT_EQ(cp866_from_unicode(0x0440), 0xE0);  // р
  EXPECT_EQ(cp866_from_unicode(0x042F), 0x9F);  // Я
  // The euro sign is not in code page 866; failure here is -1, not 0 as for key words.
  EXPECT_EQ(cp866_from_unicode(0x20AC), -1);
}

TEST(BiosKeyboard, PeekLeavesTheKeyReadTakesItInOrder) {
  headless_start();
  headless_key(kKeyEsc);
  headless_key(0x1E61);
  EXPECT_EQ(bioskey(1), kKeyEsc);
  EXPECT_EQ(bioskey(1), kKeyEsc);
  EXPECT_EQ(bioskey(0), kKeyEsc);
  EXPECT_EQ(bioskey(0), 0x1E61);
  EXPECT_EQ(bioskey(1), 0);
}

TEST(BiosKeyboard, ShiftFlagsComeFromTheHost) {
  headless_start();
  host_shift_flags(kShiftAlt | kShiftLeft);
  EXPECT_EQ(bioskey(2), kShiftAlt | kShiftLeft);
}

TEST(DosConsole, ExtendedKeysArriveAsZeroThenScanCode) {
  headless_start();
  headless_key(kKeyUp);
  headless_key(kKeyEnter);
  headless_key(0x23E0);  // the Cyrillic letter р is 0xE0 and no extended key
  headless_key(kKeyF10);
  EXPECT_TRUE(kbhit());
  EXPECT_EQ(getch(), 0);
  EXPECT_TRUE(kbhit());  // the owed scan code counts as a waiting key
  EXPECT_EQ(getch(), 72);
  EXPECT_EQ(getch(), 13);
  EXPECT_EQ(getch(), 0xE0);
  // F10 is 0x4400: its low byte is 0, so getch gives 0 first and the scan code 0x44 on the next
  // call.
  EXPECT_EQ(getch(), 0);
  EXPECT_EQ(getch(), 0x44);
  EXPECT_FALSE(kbhit());
}

TEST(KeyQueue, FullQueueDropsNewKeysAndKeepsOldOnes) {
  headless_start();
  // Each word is different, so the reads below prove both the order and that 0x2222 displaced
  // nothing.
  for (int i = 0; i < kKeyQueueSize; ++i) EXPECT_TRUE(kbd_push(static_cast<uint16_t>(0x1000 + i)));
  EXPECT_FALSE(kbd_push(0x2222));
  EXPECT_EQ(kbd_pending(), kKeyQueueSize);
  for (int i = 0; i < kKeyQueueSize; ++i) ASSERT_EQ(bioskey(0), 0x1000 + i);
  EXPECT_EQ(kbd_pending(), 0);
}

TEST(KeyQueue, WaitingForAKeyWithNoInputLeftEndsTheRun) {
  headless_start("key a\n");
  int got = 0;
  const int status = headless_run([&] {
    got = bioskey(0);
    bioskey(0);  // nothing more will come
    ADD_FAILURE() << "bioskey(0) returned without a key";
    return 7;
  });
  EXPECT_EQ(got, 0x1E61);
  // The status is 0, not the 7 of the lambda, because the second bioskey(0) never returns to it.
  EXPECT_EQ(status, 0);
  EXPECT_TRUE(headless_ended());
}

}  // namespace
