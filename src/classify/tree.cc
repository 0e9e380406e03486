#include "classify/tree.h"

#include <bit>
#include <cstdlib>

#include "classify/classify_state.h"
#include "platform/dos_file.h"

namespace {

constexpr int32_t kRecordBytes = static_cast<int32_t>(sizeof(TreeNode));

// The file is little-endian; on a big-endian host the 16-bit fields are turned around.
void FromLittleEndian(TreeNode* records, int32_t count) {
  if constexpr (std::endian::native == std::endian::big) {
    auto swap = [](int16_t v) {
      const auto u = static_cast<uint16_t>(v);
      return static_cast<int16_t>(static_cast<uint16_t>((u >> 8) | (u << 8)));
    };
    for (int32_t i = 0; i < count; ++i) {
      records[i].number = swap(records[i].number);
      records[i].if_true = swap(records[i].if_true);
      records[i].if_false = swap(records[i].if_false);
    }
  }
}

// The records up to the terminating one must all carry numbers the node table can index,
// and a terminating record must come among the count + 1 records read.
bool TableIsSound(const TreeNode* records, int32_t count) {
  for (int32_t i = 0; i < count; ++i) {
    if (records[i].number == 0) return true;
    if (records[i].number < 0 || records[i].number >= NODE_COUNT) return false;
  }
  return false;
}

}  // namespace

const char* TreeFileName(TextLanguage language) {
  return language == TextLanguage::English ? "eng.trr" : "rus.trr";
}

int16_t InitDerevo() {
  return LoadDerevo(TreeFileName(RunLanguage));
}

int16_t LoadDerevo(const char* path) {
  // Whatever this load comes to, no earlier tree stays in use: a failed load must not let a
  // run classify with the tree of another language or file.
  FreeDerevo();
  // Only reading takes place, so a write-protected tree file loads too.
  const int handle = dos_open(path, DOS_READ);
  if (handle < 0) return TREE_NOT_OPENED;

  uint8_t count_bytes[2];
  if (dos_seek(handle, 0, DOS_SEEK_SET) != 0 || dos_read(handle, count_bytes, 2) != 2) {
    dos_close(handle);
    return TREE_COUNT_UNREAD;
  }
  // The count is unsigned: up to 65535 records, whose block is always within reach.
  const int32_t count = count_bytes[0] | (count_bytes[1] << 8);
  const int32_t records = count + 1;
  const int32_t bytes = records * kRecordBytes;

  // A file shorter than its count announces is refused before anything is allocated for it.
  const int32_t length = dos_filelength(handle);
  if (length < 0 || length - 2 < bytes) {
    dos_close(handle);
    return TREE_RECORDS_UNREAD;
  }

  auto* block = static_cast<TreeNode*>(std::malloc(static_cast<size_t>(bytes)));
  if (block == nullptr) {
    dos_close(handle);
    return TREE_NO_MEMORY;
  }
  const int got = dos_read(handle, block, static_cast<unsigned>(bytes));
  dos_close(handle);
  if (got != bytes) {
    std::free(block);
    return TREE_RECORDS_UNREAD;
  }
  FromLittleEndian(block, records);
  if (!TableIsSound(block, records)) {
    std::free(block);
    return TREE_RECORDS_UNREAD;
  }

  Derevo = block;
  for (int32_t i = 0; i < records && block[i].number != 0; ++i) {
    PtrUsla[block[i].number] = &block[i];  // a later record of the same number wins
  }
  return TREE_LOADED;
}

void FreeDerevo() {
  std::free(Derevo);
  Derevo = nullptr;
  for (TreeNode*& entry : PtrUsla) entry = nullptr;
}
