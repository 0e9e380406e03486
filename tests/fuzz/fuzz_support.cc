/*
 * Gives a fuzz process one scratch directory, created on first use and removed by an exit handler,
 * and writes inputs there for code that takes a path.
 */
#include "fuzz_support.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

const std::string& fuzz_scratch_dir() {
  static const std::string dir = [] {
    const fs::path base = fs::exists("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
    const fs::path d = base / ("kelvadra-fuzz-" + std::to_string(getpid()));
    fs::create_directories(d);
    // The exit handler captures nothing, so the path must be static; built before the atexit call,
    // it is destroyed after the handler runs.
    static const std::string to_remove = d.string();
    std::atexit([] {
      std::error_code ec;
      fs::remove_all(to_remove, ec);
    });
    return d.string();
  }();
  return dir;
}

std::string fuzz_write(const std::string& name, const uint8_t* data, size_t size) {
  const std::string path = fuzz_scratch_dir() + "/" + name;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  return path;
}

const char* fuzz_data_dir() {
  return KV_SOURCE_DATA_DIR;
}
