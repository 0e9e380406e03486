// The file dialog's state in one place: the list of names of the directory shown, where the
// seven visible lines start in it, the texts of the critical-error request and the limits of
// a DOS path.
#pragma once

#include <cstdint>

// A DOS path as the dialog keeps it: drive "C:", directory "\SCANS\", name "PAGE01" and
// extension ".PCX", 79 characters at most with its terminating zero in 80 bytes.
inline constexpr int kDriveChars = 2;
inline constexpr int kDirChars = 65;
inline constexpr int kNameChars = 8;
inline constexpr int kExtChars = 4;
inline constexpr int kPathChars = kDriveChars + kDirChars + kNameChars + kExtChars;
inline constexpr int kPathBytes = kPathChars + 1;

// The list: up to 400 names of 12 characters; a directory's name ends in '\'. Directories
// come first, each group sorted by strcmp, so the parent "..\" leads.
inline constexpr int kDirEntries = 400;
inline constexpr int kDirEntryBytes = 14;
inline constexpr int kDirLines = 7;       // lines of the list window, items 43 to 49
inline constexpr int kDirLineChars = 13;  // characters of one line (blank padded)
extern char dir_list[kDirEntries][kDirEntryBytes];
extern int16_t dir_next_entry;  // number of entries in dir_list
extern int16_t dir_cur_entry;   // entry shown on the first line

// The critical-error request: "Drive X" with X replaced by the drive letter (for disk errors
// only), then the text of the error code; codes above 12 share the last text.
inline constexpr int kCriticalCodes = 14;
extern const char* const critical_error_messages[kCriticalCodes];
extern const char critical_drive_prefix[8];
