// What choosing a tree costs a page: for every page of a directory, the CPU time of its
// recognition with the general tree beside the CPU time of choosing among the shelf's trees
// by their first lines (what `kelvadra-ocr --trees auto` adds), the fastest of several passes
// each. Prints one row a page and the totals; the choice is the share it adds.
//
//   kv-choice-bench TREES PAGES_DIR [PASSES]
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "ocr_page.h"
#include "tree_choice.h"

namespace fs = std::filesystem;

namespace {

double CpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

double Fastest(int passes, const std::function<void()>& work) {
  double best = 0;
  for (int pass = 0; pass < passes; ++pass) {
    const double start = CpuSeconds();
    work();
    const double seconds = CpuSeconds() - start;
    if (pass == 0 || seconds < best) best = seconds;
  }
  return best;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: kv-choice-bench TREES PAGES_DIR [PASSES]\n");
    return 2;
  }
  const int passes = argc > 3 ? std::max(1, std::atoi(argv[3])) : 3;
  const fs::path trees = fs::absolute(argv[1]);
  std::vector<fs::path> pages;
  for (const auto& entry : fs::directory_iterator(argv[2]))
    if (entry.path().extension() == ".pcx") pages.push_back(fs::absolute(entry.path()));
  std::sort(pages.begin(), pages.end());
  if (pages.empty()) {
    std::fprintf(stderr, "no .pcx pages in %s\n", argv[2]);
    return 1;
  }
  if (chdir(trees.c_str()) != 0) {
    std::perror(argv[1]);
    return 1;
  }
  const std::string output = "/tmp/kv-choice-bench-" + std::to_string(getpid()) + ".txt";
  WordList words[2];
  const bool rus = words[0].load((trees / "rus.words").string());
  const bool eng = words[1].load((trees / "eng.words").string());
  if (!rus || !eng) {
    std::fprintf(stderr, "no rus.words or eng.words in %s\n", argv[1]);
    return 1;
  }
  const std::vector<ShelfTree> shelves[2] = {shelf_trees(trees.string(), "rus.trr"),
                                             shelf_trees(trees.string(), "eng.trr")};
  double all_page = 0, all_choice = 0, all_cut = 0, worst = 0;
  std::printf("%-40s %5s %10s %10s %8s %7s  %s\n", "page", "trees", "page ms", "choice ms",
              "top ms", "added", "chosen");
  for (const fs::path& page : pages) {
    const int16_t language = page.filename().string().rfind("rus-", 0) == 0 ? 0 : 1;
    const double read = Fastest(passes, [&] { recognise_page(page.string(), language, output); });
    size_t chosen = 0;
    const double choice = Fastest(passes, [&] {
      chosen = choose_tree(page.string(), language, shelves[language], words[language], nullptr);
    });
    // The top's rows alone: what the choice pays before any tree reads.
    const double cut = Fastest(passes, [&] { read_page_top(page.string(), kChoiceLines); });
    all_page += read;
    all_choice += choice;
    all_cut += cut;
    worst = std::max(worst, choice / read);
    std::printf("%-40s %5zu %10.2f %10.2f %8.2f %6.1f%%  %s\n", page.stem().c_str(),
                shelves[language].size(), 1000 * read, 1000 * choice, 1000 * cut,
                100 * choice / read, shelves[language][chosen].name.c_str());
  }
  std::remove(output.c_str());
  std::printf(
      "%zu pages: %.2f ms a page, the choice %.2f ms a page (its top's rows %.2f ms): %.1f %% "
      "added (worst page %.1f %%)\n",
      pages.size(), 1000 * all_page / static_cast<double>(pages.size()),
      1000 * all_choice / static_cast<double>(pages.size()),
      1000 * all_cut / static_cast<double>(pages.size()), 100 * all_choice / all_page, 100 * worst);
  return 0;
}
