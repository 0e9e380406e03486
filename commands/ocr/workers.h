// Pages recognised side by side. The emulated PC is one machine per process, so the pages are
// run in worker processes forked from this one, each taking page after page as a single
// process does them one at a time; the results come back through pipes and are handed on in
// the order of the pages.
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

// The CPUs this process may run on (its affinity, as taskset or a container's cpuset leave
// it), at least 1; the online CPUs when the affinity cannot be read.
int usable_cpus();

// Calls recognise(i) for every i below count, in at most jobs worker processes (in this
// process when jobs is 1 or there is one page), and deliver(i, result) here for each i
// in order, as soon as the pages before it are delivered. When deliver returns false no
// further page is delivered: the workers still running are ended (SIGTERM) and waited for.
void run_pages(size_t count, int jobs, const std::function<PageResult(size_t)>& recognise,
               const std::function<bool(size_t, const PageResult&)>& deliver);
