// PNG files of 8-bit RGB pictures, for snapshots and for the tests that read them back.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Writes width x height pixels 0xRRGGBB, row by row; false with a message in *error.
bool write_png_rgb(const char* path, const uint32_t* rgb, int width, int height,
                   std::string* error);

// Reads a PNG of any colour type into pixels 0xRRGGBB; false with a message in *error.
bool read_png_rgb(const char* path, std::vector<uint32_t>* rgb, int* width, int* height,
                  std::string* error);
