/*
 * Builds an ordered list of candidate directories without checking that they exist; the lookup
 * then tests each on disk, so an earlier directory hides later ones.
 */
#include "trees.h"

#include <cstdlib>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

bool inside(const fs::path& dir, const fs::path& path) {
  auto d = dir.begin(), p = path.begin();
  // Whole components are compared, so /a/build does not contain /a/build2/x as a string prefix
  // test would say.
  for (; d != dir.end(); ++d, ++p)
    if (p == path.end() || *d != *p) return false;
  return true;
}

}  // namespace

std::vector<std::string> tree_directories(const std::string& dir_option) {
  if (!dir_option.empty()) return {dir_option};
  std::vector<std::string> dirs;
  const char* env = std::getenv("KELVADRA_TREES");
  if (env != nullptr && *env != 0) dirs.emplace_back(env);
  std::error_code ec;
  const fs::path exe = fs::canonical("/proc/self/exe", ec);
  if (!ec) {
    // Two levels up from the binary: /opt/k/bin/prog gives /opt/k/share/kelvadra.
    dirs.push_back((exe.parent_path().parent_path() / "share" / "kelvadra").string());
#if defined(KV_BUILD_DIR) && defined(KV_SOURCE_DATA_DIR)
    // Resolved like exe, since a symlink in either path would defeat the comparison by components.
    const fs::path build = fs::weakly_canonical(KV_BUILD_DIR, ec);
    if (!ec && inside(build, exe)) dirs.emplace_back(KV_SOURCE_DATA_DIR);
#endif
  }
  dirs.emplace_back(".");
  return dirs;
}

std::string find_tree(const std::vector<std::string>& dirs, const std::string& name) {
  for (const std::string& dir : dirs) {
    std::error_code ec;
    // With ec, a directory that is missing or unreadable counts as a miss instead of throwing.
    if (fs::is_regular_file(fs::path(dir) / name, ec)) return dir;
  }
  return "";
}
