// DOS paths taken apart and put together again: drive, directory, name and extension, each
// within its limit, and bounded copies that refuse a text too long for its buffer; the
// wild-card test and the comparison of two paths' directories.
#pragma once

#include <cstddef>

#include "filedialog/scandirs_state.h"

struct DosPathParts {
  char drive[kDriveChars + 1];  // "C:" or empty
  char dir[kDirChars + 1];      // up to and including the last '\' ("\SCANS\"), or empty
  char name[kNameChars + 1];    // "PAGE01", "*" or empty
  char ext[kExtChars + 1];      // from the name's last '.', with it (".PCX"), or empty
};

// Splits path: the drive is a letter and ':' at the start; the directory runs to the last '\'
// (or '/'); a last part "." or ".." belongs to the directory. false when a part is longer
// than its limit (the parts are then all empty).
bool split_dos_path(const char* path, DosPathParts* parts);

// Writes drive (':' added when it lacks one), dir ('\' added at its end), name and ext ('.'
// added in front) into out (kPathBytes), leaving out empty parts. false, with out unchanged,
// when a part so completed is longer than its limit.
bool merge_dos_path(char* out, const char* drive, const char* dir, const char* name,
                    const char* ext);
bool merge_dos_path(char* out, const DosPathParts& parts);

// Copies src into dst of size bytes; false, with dst unchanged, when it does not fit.
bool copy_text(char* dst, size_t size, const char* src);
// Appends src to the text in dst of size bytes; false, with dst unchanged, when it does not fit.
bool append_text(char* dst, size_t size, const char* src);

// 1 when both paths have the same drive and directory, else 0.
int16_t test_dir_match(const char* a, const char* b);
// 1 when text holds '*' or '?', else 0.
int16_t is_wild_card(const char* text);
// The drive letter c in upper case; any other character as it is.
char upper_letter(char c);
