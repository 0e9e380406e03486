// The Debian packages that provide the trainer's default faces and word lists, so that a
// missing one is named with what installs it.
#pragma once

#include <string>

namespace train {

// The package that provides the file at path (a face or word list of the trainer's lists),
// or empty when the file is not one of them.
std::string debian_package(const std::string& path);

// "FILE (Debian package P)" or just "FILE" when no package is known.
std::string with_package(const std::string& path);

}  // namespace train
