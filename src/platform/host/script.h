// Scripts of the headless host: one command per line (docs/headless-scripts.md),
// turned into single steps that the host takes one at a time while the program waits.
#pragma once

#include <string>
#include <string_view>
#include <vector>

struct ScriptStep {
  enum Kind { kKey, kMove, kButton, kWait, kSnapshot, kDrives };
  Kind kind = kKey;
  int a = 0;         // key word; x; button (0 left, 1 right); frames; drives
  int b = 0;         // y; 1 down, 0 up
  std::string path;  // snapshot file
  int line = 0;      // where the command stands in the script
};

// Parses a script; on an error false, with "<name>:<line>: <what is wrong>" in *error.
// `type TEXT` becomes one key step per character (UTF-8 Cyrillic is typed in code page 866),
// `click X Y` a move, a press and a release.
bool parse_script(std::string_view text, std::string_view name, std::vector<ScriptStep>* steps,
                  std::string* error);
