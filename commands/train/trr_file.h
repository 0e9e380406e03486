// Writing a tree file: the node count, the node records in the file's little-endian
// layout, and the terminating record.
#pragma once

#include <string>
#include <vector>

#include "classify/classify_state.h"

namespace train {

// Writes records (numbered 1..1099, any order) to path; false when it cannot be written.
bool write_tree_file(const std::string& path, const std::vector<TreeNode>& records);

}  // namespace train
