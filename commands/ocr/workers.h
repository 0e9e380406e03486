// Pages recognised side by side. The emulated PC is one machine per process, so each page is
// run in a worker process of its own, forked from this one; the results come back through a
// pipe and are handed on in the order of the pages.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

struct PageResult {
  bool ok = false;
  std::string error;   // the line for stderr (without the program's name); empty when none
  std::string text;    // the page's text, laid out and encoded
  std::string tree;    // the shelf tree the page was read with; empty: the default tree
  std::string choice;  // how each tree read the page's first lines, when it was chosen
};

// Calls recognise(i) for every i below count, in at most jobs worker processes at a time (in
// this process when jobs is 1 or there is one page), and deliver(i, result) here for each i
// in order, as soon as the pages before it are delivered. When deliver returns false no
// further page is delivered: the workers still running are ended (SIGTERM) and waited for.
void run_pages(size_t count, int jobs, const std::function<PageResult(size_t)>& recognise,
               const std::function<bool(size_t, const PageResult&)>& deliver);
