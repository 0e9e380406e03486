// Frames per second of presenting the screen in the window host: palette conversion,
// cursor composite, texture upload and copy to the window. Runs on SDL's offscreen video
// driver unless SDL_VIDEODRIVER says otherwise.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/ega.h"
#include "platform/frame.h"
#include "platform/host/host.h"
#include "platform/host/sdl_host.h"
#include "platform/mouse_driver.h"
#include "platform/pc.h"

namespace {

using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point t) {
  return std::chrono::duration<double>(Clock::now() - t).count();
}

// A picture with every colour in every byte position.
void fill_planes() {
  for (int offset = 0; offset < kEgaHeight * kEgaRowBytes; ++offset)
    for (int p = 0; p < 4; ++p)
      ega.plane[p][offset] = static_cast<uint8_t>((offset * 37 + p * 91) & 0xFF);
  ega_touch();
}

}  // namespace

int main(int argc, char** argv) {
  const int frames = argc > 1 ? std::atoi(argv[1]) : 2000;
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  pc_reset_devices();
  bios_set_video_mode(kBiosEgaHiresMode);
  fill_planes();
  MouseRegs show{};
  show.ax = 1;
  int33(show);

  std::vector<uint32_t> rgb(kEgaWidth * kEgaHeight);
  auto t = Clock::now();
  for (int i = 0; i < frames; ++i) {
    host_mouse_moved(i % kEgaWidth, i % kEgaHeight);
    compose_frame_rgb(rgb.data());
  }
  const double compose = seconds_since(t);
  std::printf("compose (palette + cursor):        %8.0f frames/s\n", frames / compose);

  std::string error;
  if (!sdl_host_start(1, nullptr, &error)) {
    std::fprintf(stderr, "present_bench: %s\n", error.c_str());
    return 1;
  }
  t = Clock::now();
  for (int i = 0; i < frames; ++i) {
    host_mouse_moved(i % kEgaWidth, i % kEgaHeight);
    sdl_host_present();
  }
  const double present = seconds_since(t);
  std::printf("present (compose + upload + copy): %8.0f frames/s (%s video driver)\n",
              frames / present, getenv("SDL_VIDEODRIVER"));
  pc_host().end(0);
  return 0;
}
