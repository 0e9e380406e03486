// The file dialog's paths where they meet DOS and the user.
#include "filedialog/dialog_path.h"

#include <cstring>

#include "filedialog/dos_path.h"
#include "filedialog/scandirs.h"
#include "filedialog/scandirs_state.h"
#include "platform/dos_dir.h"
#include "shell/messages.h"

namespace {

// The current directory of the current drive from its root ("\" or "\SCANS"), into dir
// (kDirChars + 1 bytes); false when DOS cannot tell it or it is too long.
bool current_dir(char* dir) {
  char reported[kPathBytes] = {};
  if (dos_get_cur_dir(0, reported) != 0) return false;
  // DOS reports the directory without its leading '\', the root as an empty string, so the '\' is
  // put in front here.
  char full[kDirChars + 1] = "\\";
  if (!append_text(full, sizeof full, reported)) return false;
  std::memcpy(dir, full, sizeof full);
  return true;
}

// Cuts each name of path to 8 characters and each extension to 3, as DOS takes a name
// typed longer: "SCANNEDPAGE.PCXX" is SCANNEDP.PCX.
void cut_long_names(char* path) {
  // The cut is made in place: out never passes p, since no step writes more characters than it
  // reads.
  char* out = path;
  const char* p = path;
  while (*p != 0) {
    if (*p == '\\' || *p == '/' || *p == ':') {
      *out++ = *p++;
      continue;
    }
    const char* end = p + std::strcspn(p, "\\/:");
    if ((end - p == 1 && p[0] == '.') || (end - p == 2 && p[0] == '.' && p[1] == '.')) {
      while (p < end) *out++ = *p++;
      continue;
    }
    size_t kept = 0;
    bool in_ext = false;
    for (; p < end; ++p) {
      // Only the first dot opens the extension; a later one counts among its three characters, so
      // "A.B.CDE" becomes "A.B.C".
      if (*p == '.' && !in_ext) {
        in_ext = true;
        kept = 0;
        *out++ = *p;
        continue;
      }
      if (kept < (in_ext ? 3u : 8u)) *out++ = *p;
      ++kept;
    }
  }
  *out = 0;
}

}  // namespace

void show_dir_gone(const char* dir) {
  constexpr size_t kMessageChars = 40;  // what the message box holds
  char text[kMessageChars + 1];
  copy_text(text, sizeof text, kDirGone);
  // When the whole directory does not fit, the text is built again with the drive alone, taken
  // from the first two characters of dir, which must be the letter and its colon.
  if (!append_text(text, sizeof text, dir) || !append_text(text, sizeof text, " ")) {
    const char drive[] = {dir[0], dir[1], ' ', 0};
    copy_text(text, sizeof text, kDirGone);
    append_text(text, sizeof text, drive);
  }
  show_message(text);
}

bool complete_typed_path(const char* typed, const char* default_ext, char* out) {
  char text[kPadLength + kExtChars + 3] = {};
  // The length is tested before the names are cut, so a path too long as typed is refused even if
  // cutting would make it fit.
  if (!copy_text(text, sizeof text, typed)) {
    show_message(kPathTooLong);
    return false;
  }
  cut_long_names(text);
  size_t n = std::strlen(text);
  char last = text[n - 1];
  // With ".PCX" as default_ext, "C:\SCANS\" becomes "C:\SCANS\*.PCX".
  if (last == ':' || last == '\\') {
    append_text(text, sizeof text, "*");
    append_text(text, sizeof text, default_ext);
  } else if (last == '*' && (n == 1 || text[n - 2] == '\\' || text[n - 2] == ':')) {
    append_text(text, sizeof text, default_ext);
  }
  DosPathParts parts;
  if (!split_dos_path(text, &parts)) {
    show_message(kPathTooLong);
    return false;
  }
  // "." and ".." name directories: they are listed like a path that ends in '\'.
  if (parts.name[0] == 0 && parts.ext[0] == 0) copy_text(parts.name, sizeof parts.name, "*");
  if (parts.ext[0] == 0) copy_text(parts.ext, sizeof parts.ext, default_ext);
  if (!merge_dos_path(out, parts)) {
    show_message(kPathTooLong);
    return false;
  }
  return true;
}

void climb_dir(char* dir) {
  // The work is done on a copy so that dir stays as it was when there is no parent.
  // "C:\SCANS\OLD\" gives "C:\SCANS\"; "C:\" is cut to "C:", has no '\' left and only sounds the
  // alarm.
  char cut[kDirChars + 1];
  copy_text(cut, sizeof cut, dir);
  size_t n = std::strlen(cut);
  if (n > 0 && cut[n - 1] == '\\') cut[--n] = 0;
  char* last = std::strrchr(cut, '\\');
  if (last == nullptr) {
    alarm(1);
    return;
  }
  last[1] = 0;
  copy_text(dir, kDirChars + 1, cut);
}

// Resolves path by really moving to its drive and directory. On success DOS is left there, and the
// caller goes back with the saved values; on failure path is not changed.
int16_t make_path(char* path, int16_t* saved_drive, char* saved_dir) {
  DosPathParts parts;
  if (!split_dos_path(path, &parts)) {
    show_message(kPathTooLong);
    return 0;
  }
  int16_t former_drive = static_cast<int16_t>(dos_get_drive());
  if (parts.drive[0] == 0) {
    parts.drive[0] = static_cast<char>('A' + former_drive);
    parts.drive[1] = ':';
    parts.drive[2] = 0;
  }
  parts.drive[0] = upper_letter(parts.drive[0]);
  int16_t drive = static_cast<int16_t>(parts.drive[0] - 'A');

  set_disk(drive);
  if (dos_get_drive() != drive) {
    show_message(kCantSetDisk);
    dos_set_drive(former_drive);
    return 0;
  }
  // DOS keeps a current directory for each drive: this is the one of the drive just selected, not
  // of former_drive. It must be read before ch_dir changes it.
  char former_dir[kDirChars + 1];
  if (!current_dir(former_dir)) {
    show_message(kInvalidDir);
    dos_set_drive(former_drive);
    return 0;
  }
  if (dos_cur_dir_lost(drive)) {
    char gone[kDirChars + 3];
    copy_text(gone, sizeof gone, parts.drive);
    append_text(gone, sizeof gone, former_dir);
    show_dir_gone(gone);
  }
  // Usable only once former_dir is known; the failures above have just the drive to put back.
  auto go_back = [&](const char* message) {
    show_message(message);
    restore_disk(former_dir, former_drive);
    return static_cast<int16_t>(0);
  };
  if (parts.dir[0] != 0) {
    char target[kDirChars + 1];
    copy_text(target, sizeof target, parts.dir);
    size_t n = std::strlen(target);
    // DOS takes no closing '\' in a directory change except for the root, so "\SCANS\" loses it
    // and "\" keeps it.
    if (n > 1 && target[n - 1] == '\\') target[n - 1] = 0;
    if (ch_dir(target) != 0) return go_back(kInvalidDir);
  }
  char full_dir[kDirChars + 1];
  // Reading the directory back makes a relative one full: "..\NEW" typed in \SCANS\OLD gives
  // "\SCANS\NEW".
  if (!current_dir(full_dir)) return go_back(kInvalidDir);
  char merged[kPathBytes];
  if (!merge_dos_path(merged, parts.drive, full_dir, parts.name, parts.ext)) {
    return go_back(kPathTooLong);
  }
  std::memcpy(path, merged, std::strlen(merged) + 1);
  if (saved_drive != nullptr) *saved_drive = former_drive;
  // Copies the whole array, so saved_dir needs kDirChars + 1 bytes.
  if (saved_dir != nullptr) std::memcpy(saved_dir, former_dir, sizeof former_dir);
  return 1;
}

// Fails when the directory cannot be entered, since make_path has to go there to learn its full
// name.
int16_t make_full_path(char* path) {
  int16_t saved_drive = 0;
  char saved_dir[kDirChars + 1];
  if (make_path(path, &saved_drive, saved_dir) == 0) return 0;
  restore_disk(saved_dir, saved_drive);
  return 1;
}
