// The headless host: virtual time, scripted input, PNG snapshots, a log of the tones.
#include "platform/host/headless.h"

#include <cstdio>
#include <fstream>
#include <sstream>

#include "platform/bios.h"
#include "platform/ega.h"
#include "platform/frame.h"
#include "platform/host/headless_host.h"
#include "platform/host/host.h"
#include "platform/host/png_io.h"
#include "platform/pc.h"

namespace {

// A program that polls this many times in a row without anything arriving, after the script
// is used up, is waiting for input that will never come.
constexpr int kVainPollLimit = 1000;

}  // namespace

// One object serves every run in the process, so whatever start() does not reset carries over from
// the run before.
HeadlessHost& HeadlessHost::instance() {
  static HeadlessHost host;
  return host;
}

// tone_start_ needs no reset here: tone() reads it only while tone_freq_ is nonzero, and sets it
// at each change of frequency.
void HeadlessHost::start(std::vector<ScriptStep> steps, const char* snapshot_path) {
  steps_ = std::move(steps);
  next_ = 0;
  frames_ = 0;
  tones_.clear();
  output_.clear();
  tone_freq_ = 0;
  vain_polls_ = 0;
  keep_polling_ = false;
  ended_ = false;
  snapshot_path_ = snapshot_path ? snapshot_path : "";
  // Settings that the program reads at its start take effect before it runs.
  while (next_ < steps_.size() && steps_[next_].kind == ScriptStep::kDrives)
    set_diskette_drives(steps_[next_++].a);
}

// With the steps snapshot, drives, key left, one call saves the picture, sets the drive count,
// queues the key and returns true. With only a snapshot left it still saves it, but returns false,
// so that poll counts as vain.
bool HeadlessHost::take_step() {
  while (next_ < steps_.size()) {
    const ScriptStep& step = steps_[next_++];
    switch (step.kind) {
      case ScriptStep::kKey:
        host_key_pressed(static_cast<uint16_t>(step.a));
        return true;
      case ScriptStep::kMove:
        host_mouse_moved(step.a, step.b);
        return true;
      case ScriptStep::kButton:
        host_mouse_button(step.a, step.b != 0);
        return true;
      case ScriptStep::kWait:
        // The clock jumps by the whole wait at once, so a tone sounding across it is logged that
        // much longer.
        frames_ += static_cast<uint64_t>(step.a);
        return true;
      case ScriptStep::kSnapshot:
        snapshot(step.path.c_str());
        break;  // a snapshot is no input: go on to the next step
      case ScriptStep::kDrives:
        set_diskette_drives(step.a);
        break;
    }
  }
  return false;
}

void HeadlessHost::idle(bool blocking) {
  if (take_step()) {
    vain_polls_ = 0;
    return;
  }
  // The 999th vain poll in a row still returns; the 1000th falls through and ends the run.
  // keep_polling_ is tested first, so the counter stands still while it is set. A blocking call
  // skips both tests.
  if (!blocking && (keep_polling_ || ++vain_polls_ < kVainPollLimit)) return;
  std::fputs("headless: the script is used up and the program waits for input; ending the run\n",
             stderr);
  dos_exit(pc_exit_status());
}

// A repeated frequency leaves the tone running instead of splitting it. 440 at frame 10 and 0 at
// frame 15 log {440, 5}; going straight to 880 also logs the 440 and starts the 880 in that same
// frame. Silences are not logged.
void HeadlessHost::tone(unsigned freq) {
  if (freq == tone_freq_) return;
  if (tone_freq_ != 0) tones_.push_back({tone_freq_, frames_ - tone_start_});
  tone_freq_ = freq;
  tone_start_ = frames_;
}

void HeadlessHost::output_line(const char* text) {
  output_.emplace_back(text);
}

// tone(0) closes a tone still sounding, so that it reaches the log. A second call returns at once
// and cannot overwrite the final snapshot.
void HeadlessHost::end(int status) {
  if (ended_) return;
  ended_ = true;
  tone(0);
  if (!snapshot_path_.empty()) snapshot(snapshot_path_.c_str());
}

bool HeadlessHost::snapshot(const char* path) {
  // Static because 640 x 350 pixels of 4 bytes, 896,000 in all, are a lot for the stack; calls
  // therefore share the buffer and must not overlap.
  static uint32_t rgb[kEgaWidth * kEgaHeight];
  compose_frame_rgb(rgb);
  std::string error;
  if (write_png_rgb(path, rgb, kEgaWidth, kEgaHeight, &error)) return true;
  std::fprintf(stderr, "headless: %s\n", error.c_str());
  return false;
}

void HeadlessHost::input_arrived() {
  vain_polls_ = 0;
}

void headless_keep_polling(bool on) {
  HeadlessHost::instance().keep_polling(on);
}

bool headless_start(const std::string& script, const char* snapshot_path, std::string* error) {
  std::vector<ScriptStep> steps;
  const bool ok = parse_script(script, "script", &steps, error);
  pc_set_host(nullptr);
  // Makes dos_exit throw PcExit, which headless_run() catches to return the status.
  pc_set_exit_throws(true);
  // Must precede start(): the reset puts back two diskette drives and would undo the script's
  // leading drives steps.
  pc_reset_devices();
  HeadlessHost::instance().start(std::move(steps), snapshot_path);
  return ok;
}

bool headless_start_file(const char* script_path, const char* snapshot_path, std::string* error) {
  std::vector<ScriptStep> steps;
  bool ok = read_script_file(script_path, &steps, error);
  pc_set_host(nullptr);
  pc_set_exit_throws(true);
  pc_reset_devices();
  HeadlessHost::instance().start(std::move(steps), snapshot_path);
  return ok;
}

bool read_script_file(const char* path, std::vector<ScriptStep>* steps, std::string* error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    if (error) *error = std::string("cannot read the script ") + path;
    // Emptied so that headless_start_file(), which starts the PC even after a failure, runs
    // without steps.
    steps->clear();
    return false;
  }
  std::ostringstream text;
  text << in.rdbuf();
  return parse_script(text.str(), path, steps, error);
}

int headless_run(const std::function<int()>& program) {
  // Only PcExit is turned into a status; any other exception passes on to the caller.
  try {
    return program();
  } catch (const PcExit& e) {
    return e.status;
  }
}

void headless_stop() {
  HeadlessHost::instance().end(0);
}

void headless_key(uint16_t word) {
  host_key_pressed(word);
  HeadlessHost::instance().input_arrived();
}

void headless_move(int x, int y) {
  host_mouse_moved(x, y);
  HeadlessHost::instance().input_arrived();
}

void headless_button(int button, bool down) {
  host_mouse_button(button, down);
  HeadlessHost::instance().input_arrived();
}

bool headless_snapshot(const char* path) {
  return HeadlessHost::instance().snapshot(path);
}

const std::vector<HeadlessTone>& headless_tones() {
  return HeadlessHost::instance().tones();
}

const std::vector<std::string>& headless_output() {
  return HeadlessHost::instance().output();
}

size_t headless_steps_left() {
  return HeadlessHost::instance().steps_left();
}

bool headless_ended() {
  return HeadlessHost::instance().ended();
}
