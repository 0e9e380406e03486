// CPU time of a program that waits for input in the window host: it draws a screen, shows
// the cursor and polls the keyboard and the mouse as the program's dialogs do, for a few
// seconds, then prints the share of one core it used. Run it on a display (idle_cpu.sh
// starts an Xvfb of its own).
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "graphics/egalibtc.h"
#include "mouse/msmouse.h"
#include "platform/bios.h"
#include "platform/pc.h"

namespace {

double cpu_seconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
         (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

}  // namespace

int program_main() {
  const char* env = std::getenv("IDLE_SECONDS");
  const double seconds = env ? std::atof(env) : 5.0;
  InitEGAgraphics(1);
  SetColor(1);
  Solid_Box(0, 0, 639, 349);
  ResetMouse();
  ShowMouseCursor();
  const auto start = std::chrono::steady_clock::now();
  const double cpu_start = cpu_seconds();
  long polls = 0;
  for (;;) {
    if (kbhit() && getch() == 27) break;
    GetMouseState();
    ++polls;
    if (polls % 64 == 0 &&
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() >= seconds)
      break;
  }
  const double wall =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const double cpu = cpu_seconds() - cpu_start;
  char line[120];
  std::snprintf(line, sizeof line,
                "waiting for input: %.1f %% of a core over %.1f s (%ld polls; target < 5 %%)",
                100.0 * cpu / wall, wall, polls);
  std_output_line(line);
  return 0;
}
