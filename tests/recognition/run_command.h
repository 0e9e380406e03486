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

// The command that sets one line of text in font at points and dpi, thresholded to one bit,
// as the PNG file png (ImageMagick's convert).
inline std::vector<std::string> set_line_command(const std::string& font, const std::string& text,
                                                 int points, int dpi, const std::string& png) {
  return {"convert",
          "-density",
          std::to_string(dpi),
          "-font",
          font,
          "-pointsize",
          std::to_string(points),
          "-background",
          "white",
          "-fill",
          "black",
          "label:" + text,
          "-bordercolor",
          "white",
          "-border",
          "30",
          "-colorspace",
          "gray",
          "-threshold",
          "50%",
          "-type",
          "bilevel",
          png};
}

}  // namespace test_process
