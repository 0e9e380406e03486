// The headless host: the emulated PC without a display, run in this process. Tests and batch
// tools start it, run the program (or parts of it) under it, feed input directly or by a
// script, and read back the screen and the sounds.
//
//   headless_start("click 100 50\nkey Esc\n");
//   int status = headless_run([] { return program_main(); });
//   headless_snapshot("screen.png");
//
// Script steps are taken one at a time when the program polls for input and finds none, so a
// scripted run is deterministic. When the script is used up and the program waits for a key
// (bioskey(0), getch()), or polls 1000 times in a row with nothing arriving (a dialog loop
// that would wait for ever; see headless_keep_polling for batch runs), the run ends as by
// dos_exit(0), with a note on stderr.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// Starts the headless PC afresh: every device back to power-on (text mode, empty key queue,
// mouse driver reset, 2 diskette drives, clock 0, no tones), then the script (may be empty).
// snapshot_path, when given, receives the final snapshot at the end of the run. false, with
// "<script>:<line>: <message>" in *error, when the script is not understood (the PC is then
// started without it).
bool headless_start(const std::string& script = "", const char* snapshot_path = nullptr,
                    std::string* error = nullptr);
// The same with the script read from a file; false also when the file cannot be read.
bool headless_start_file(const char* script_path, const char* snapshot_path, std::string* error);
// Runs program as the program of the PC and returns its result, or the status given to
// dos_exit (which, under the headless host started here, returns to this call).
int headless_run(const std::function<int()>& program);
// Writes the final snapshot (if a path was given and the run has not ended yet).
void headless_stop();
// For a program that only polls to see whether it is interrupted (a batch recognition run
// checks for Esc between bands): polling in vain once the script is used up no longer ends
// the run, however long the program goes on. A program that waits for a key still ends it.
// headless_start turns this off again.
void headless_keep_polling(bool on);

// Direct input, delivered at once (before any remaining script step).
void headless_key(uint16_t word);
void headless_move(int x, int y);
void headless_button(int button, bool down);  // 0 left, 1 right

// Saves the composited screen (cursor included) as PNG; false with a message on stderr.
bool headless_snapshot(const char* path);

// Tones of the speaker in order: frequency in hertz and how many retrace frames it lasted.
// A tone still sounding is not in the list until it ends.
struct HeadlessTone {
  unsigned frequency;
  uint64_t frames;
  bool operator==(const HeadlessTone&) const = default;
};
const std::vector<HeadlessTone>& headless_tones();
// Lines the program wrote with std_output_line.
const std::vector<std::string>& headless_output();
// Script steps not taken yet.
size_t headless_steps_left();
// Whether the run has ended (dos_exit, or the script was used up while the program waited).
bool headless_ended();
