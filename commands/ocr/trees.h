// Where the batch command finds the recognition trees.
#pragma once

#include <string>
#include <vector>

// The directories looked in, in order: dir_option alone when given; else $KELVADRA_TREES,
// share/kelvadra beside the installation the running program belongs to (found from
// /proc/self/exe, so a moved installation still finds its own), the checkout's data/ when
// the program runs from its build tree, and the current directory.
std::vector<std::string> tree_directories(const std::string& dir_option);

// The first of dirs that holds the file name; empty when none does.
std::string find_tree(const std::vector<std::string>& dirs, const std::string& name);
