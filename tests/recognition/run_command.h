// Runs another program from a test: ImageMagick and netpbm to set pages, the batch command to
// read them.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

namespace test_process {

// Runs argv[0] (looked up on PATH) with argv, its standard output into the file out when one
// is given; returns its exit status, 126 when out cannot be opened, 127 when it cannot be
// started, -1 when it did not exit.
inline int run(const std::vector<std::string>& argv, const std::string& out = "") {
  pid_t pid = fork();
  if (pid == 0) {
    if (!out.empty() && !std::freopen(out.c_str(), "w", stdout)) _exit(126);
    std::vector<char*> a;
    for (const std::string& s : argv) a.push_back(const_cast<char*>(s.c_str()));
    a.push_back(nullptr);
    execvp(a[0], a.data());
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace test_process
