// The window host: the emulated PC's screen in an SDL2 window, its keyboard and mouse, and the
// speaker through SDL audio.
#pragma once

#include <cstdint>
#include <string>

// Opens the window and installs the host. scale: the window is scale x (640 x 480), the
// 640 x 350 screen stretched to a 4:3 monitor's shape; 0 picks the largest that fits the
// desktop. snapshot_path, when given, receives a PNG of the screen at the end. false with a
// message in *error when no window can be opened.
bool sdl_host_start(int scale, const char* snapshot_path, std::string* error);

// Presents the current frame at once, changed or not (for measurements).
void sdl_host_present();
// Frames presented since the window opened.
uint64_t sdl_host_presented_frames();

// The speaker's square wave: samples of signed 16 bits at rate hertz for a tone of freq hertz
// (0: silence), continuing from *phase (in 1/rate steps of one period), which it advances.
void fill_square_wave(int16_t* out, int samples, unsigned freq, unsigned rate, uint32_t* phase);
