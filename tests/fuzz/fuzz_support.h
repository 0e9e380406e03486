// Shared pieces of the fuzz targets: a private scratch directory in memory-backed storage,
// and whole files written there.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// A directory of this process's own, made once (under /dev/shm when it exists); removed at
// exit.
const std::string& fuzz_scratch_dir();
// Writes size bytes as the file name in the scratch directory; returns its path.
std::string fuzz_write(const std::string& name, const uint8_t* data, size_t size);
// The checkout's data directory (the shipped trees).
const char* fuzz_data_dir();
