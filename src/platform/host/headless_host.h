// The headless host object behind headless.h, also used by the PC's main() for --headless.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/host/headless.h"
#include "platform/host/host.h"
#include "platform/host/script.h"

class HeadlessHost : public Host {
 public:
  static HeadlessHost& instance();

  // A new run: clock 0, no tones, these steps; leading `drives` steps are taken at once.
  void start(std::vector<ScriptStep> steps, const char* snapshot_path);

  void idle(bool blocking) override;
  void wait_retrace() override { ++frames_; }
  uint64_t retrace_count() override { return frames_; }
  void tone(unsigned freq) override;
  void output_line(const char* text) override;
  void end(int status) override;

  bool snapshot(const char* path);
  // Input came from outside the script: the program is not polling in vain.
  void input_arrived();
  void keep_polling(bool on) { keep_polling_ = on; }

  const std::vector<HeadlessTone>& tones() const { return tones_; }
  const std::vector<std::string>& output() const { return output_; }
  size_t steps_left() const { return steps_.size() - next_; }
  bool ended() const { return ended_; }

 private:
  // Takes script steps up to the first that gives the program input or time; false when the
  // script is used up.
  bool take_step();

  std::vector<ScriptStep> steps_;
  size_t next_ = 0;
  uint64_t frames_ = 0;
  std::vector<HeadlessTone> tones_;
  std::vector<std::string> output_;
  unsigned tone_freq_ = 0;
  uint64_t tone_start_ = 0;
  int vain_polls_ = 0;
  bool keep_polling_ = false;  // polling in vain never ends the run
  bool ended_ = false;
  std::string snapshot_path_;
};

// Reads and parses a script file; false with a message in *error.
bool read_script_file(const char* path, std::vector<ScriptStep>* steps, std::string* error);
