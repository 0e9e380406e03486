// The file dialog's paths where they meet DOS and the user: typed text completed to a
// pattern, a directory climbed one level, a path made absolute against the current drive and
// directory. A path that does not fit, or a place DOS refuses, ends in a message.
#pragma once

#include <cstdint>

inline constexpr char kPathTooLong[] = " Path is too long ";
inline constexpr char kCantSetDisk[] = " This disk can't be setted ";
inline constexpr char kInvalidDir[] = " Invalid drive or directory ";
inline constexpr char kDirGone[] = " Directory not found: back to ";

// Says that a directory was gone and the dialog went up to dir, a full DOS directory
// ("D:\SCANS"): " Directory not found: back to D:\SCANS ", or only the drive when that
// does not fit the message box.
void show_dir_gone(const char* dir);

// The text typed into the field, completed: each name cut to 8 characters and each extension
// to 3, as DOS does; a drive or directory gets "*" and the default extension, a bare "*" the
// extension, a name without extension the default one. Into out
// (kPathBytes); false after a message when it does not fit.
bool complete_typed_path(const char* typed, const char* default_ext, char* out);
// Cuts the last directory from dir (kDirChars + 1 bytes; "\SCANS\BOOK\" becomes
// "\SCANS\"). A directory with no level left to climb stays as it is, with a beep.
void climb_dir(char* dir);
// Makes path absolute: its drive (the current one when it names none) and directory become
// current, and path receives the full directory. The drive current before and that drive's
// former directory go to saved_drive and saved_dir (kDirChars + 1 bytes) when given. 1, or 0
// after a message with nothing changed. A current directory of that drive found gone has
// been moved up by DOS: that is said first (show_dir_gone).
int16_t make_path(char* path, int16_t* saved_drive, char* saved_dir);
// make_path, then back to the drive and directory current before; 1, or 0 after a message.
int16_t make_full_path(char* path);
