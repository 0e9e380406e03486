// The PC's main(): its options, the host, then the program.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/bios.h"
#include "platform/drives.h"
#include "platform/host/headless_host.h"
#include "platform/host/host.h"
#include "platform/host/sdl_host.h"
#include "platform/host_fs.h"
#include "platform/mouse_driver.h"
#include "platform/pc.h"

namespace {

// Used as a printf format with the command name as its one argument, so it must keep exactly one
// %s, and any other percent sign has to be doubled.
constexpr const char* kUsage =
    "usage: %s [--headless SCRIPT] [--snapshot FILE] [--scale N] [--drives N]\n"
    "          [--drive X=DIR[:ro]]... [--append DIR]... [--no-mouse]\n"
    "          [--help] [--version]\n"
    "  --headless SCRIPT  run without a window, input from SCRIPT (docs/headless-scripts.md)\n"
    "  --snapshot FILE    save the screen as PNG at the end\n"
    "  --scale N          window of N x 640 x 480, at most the largest that fits the\n"
    "                     desktop (default: that largest)\n"
    "  --drives N         number of diskette drives, 1 to 4 (default 2)\n"
    "  --drive X=DIR      drive X: is the directory DIR (:ro read-only); C: is / read-only\n"
    "                     (--drive C=/ makes it writable), D: the directory the program\n"
    "                     starts from, A: and B: empty diskette drives\n"
    "  --append DIR       data files missing from the current directory are found in DIR\n"
    "  --no-mouse         the PC has no mouse driver\n"
    "  -h, --help         this text\n"
    "  --version          the version\n";

// The command's name as it was started, without its directory.
const char* command_name(const char* argv0) {
  // "/usr/bin/prog" gives "prog"; a name without a slash is returned whole. The result points into
  // argv0, not to a copy.
  const char* slash = std::strrchr(argv0, '/');
  return slash ? slash + 1 : argv0;
}

// A usage error: one line, then where the whole usage is. Always false, for pc_start to return.
bool usage_error(const char* name, const std::string& what) {
  std::fprintf(stderr, "%s: %s\nTry '%s --help' for more information.\n", name, what.c_str(), name);
  return false;
}

// Accepts a decimal number from lo to hi with nothing after it: "3" passes, "3x" and an empty text
// fail. A number too big for long comes back from strtol as its limit and fails the range test. On
// failure *value is untouched.
bool to_int(const char* text, int lo, int hi, int* value) {
  char* end = nullptr;
  const long v = std::strtol(text, &end, 10);
  if (end == text || *end || v < lo || v > hi) return false;
  *value = static_cast<int>(v);
  return true;
}

}  // namespace

bool pc_start(int argc, char** argv) {
  const char* script = nullptr;
  const char* snapshot = nullptr;
  // A scale of 0 cannot be given as an option, since --scale takes 1 to 8, so it tells
  // sdl_host_start() that none was asked for.
  int scale = 0, drives = 2;
  bool mouse = true;
  // Both lists are only collected while parsing, because they have to be applied after
  // drives_standard(). The pointers refer to argv, which outlives them.
  std::vector<const char*> drive_options, append_dirs;
  const char* name = command_name(argv[0]);
  for (int i = 1; i < argc; ++i) {
    const char* opt = argv[i];
    if (!std::strcmp(opt, "--help") || !std::strcmp(opt, "-h")) {
      std::printf(kUsage, name);
      std::exit(0);
    }
    if (!std::strcmp(opt, "--version")) {
      std::printf("%s %s\n", name, KV_VERSION);
      std::exit(0);
    }
    if (!std::strcmp(opt, "--no-mouse")) {
      mouse = false;
      continue;
    }
    // Each option listed here needs its own branch below, except --drives, which the last branch
    // handles without testing the name. An option added only here would be parsed as a drive
    // count.
    const bool takes_value = !std::strcmp(opt, "--headless") || !std::strcmp(opt, "--snapshot") ||
                             !std::strcmp(opt, "--scale") || !std::strcmp(opt, "--drives") ||
                             !std::strcmp(opt, "--drive") || !std::strcmp(opt, "--append");
    if (!takes_value) return usage_error(name, std::string("unknown option '") + opt + "'");
    if (i + 1 >= argc) return usage_error(name, std::string(opt) + " needs a value");
    // The next argument is taken whatever it looks like: "--snapshot --help" saves to a file named
    // "--help".
    const char* value = argv[++i];
    if (!std::strcmp(opt, "--headless")) {
      script = value;
    } else if (!std::strcmp(opt, "--snapshot")) {
      snapshot = value;
    } else if (!std::strcmp(opt, "--scale")) {
      if (!to_int(value, 1, 8, &scale))
        return usage_error(name, std::string("--scale wants 1 to 8, not '") + value + "'");
    } else if (!std::strcmp(opt, "--drive")) {
      drive_options.push_back(value);
    } else if (!std::strcmp(opt, "--append")) {
      append_dirs.push_back(value);
    } else if (!to_int(value, 1, 4, &drives)) {
      return usage_error(name, std::string("--drives wants 1 to 4, not '") + value + "'");
    }
  }

  // main() has no handler for PcExit, so dos_exit must not throw here as it does under
  // headless_start().
  pc_set_exit_throws(false);
  // The reset comes before the settings from the options, since it puts the diskette count back to
  // two.
  pc_reset_devices();
  set_diskette_drives(drives);
  mouse_driver_set_installed(mouse);
  std::string start_dir;
  if (host_fs().get_cwd(&start_dir) != 0) {
    std::fprintf(stderr, "%s: cannot tell the current directory\n", argv[0]);
    return false;
  }
  // The standard mapping goes first so that --drive can remap its letters, C: and D: included. The
  // options follow in command-line order, so the last one for a letter wins.
  drives_standard(start_dir);
  for (const char* value : drive_options) {
    std::string error;
    if (!drives_map_option(value, &error)) return usage_error(name, error);
  }
  for (const char* dir : append_dirs) {
    HostStat st;
    // Checked here because drives_append() returns nothing and could not report a bad directory.
    if (host_fs().stat(dir, true, &st) != 0 || st.kind != HostKind::kDirectory) {
      std::fprintf(stderr, "%s: --append: no directory '%s'\n", name, dir);
      return false;
    }
    drives_append(dir);
  }
  if (script) {
    std::vector<ScriptStep> steps;
    std::string error;
    if (!read_script_file(script, &steps, &error)) {
      std::fprintf(stderr, "%s: %s\n", argv[0], error.c_str());
      return false;
    }
    pc_set_host(nullptr);
    // start() is called directly, since headless_start() would reset the devices again and lose
    // the --drives count. Leading drives steps in the script are applied now and so override
    // --drives.
    HeadlessHost::instance().start(std::move(steps), snapshot);
    return true;
  }
  std::string error;
  if (!sdl_host_start(scale, snapshot, &error)) {
    std::fprintf(stderr, "%s: %s; --headless SCRIPT runs without a window\n", argv[0],
                 error.c_str());
    return false;
  }
  return true;
}

void pc_stop() {
  // Goes to whichever host pc_start() left in force, which then saves the final snapshot if one
  // was asked for.
  pc_host().end(0);
}

int main(int argc, char** argv) {
  // A failed start has already printed its message, so only the status 2 is left to give.
  if (!pc_start(argc, argv)) return 2;
  const int status = program_main();
  pc_stop();
  return status;
}
