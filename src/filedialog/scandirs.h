// The file selection dialog, the single-diskette check and the handler of DOS critical
// errors.
#pragma once

#include <cstdint>

// Runs the dialog from path (at least 82 bytes: the starting path in, the chosen one out),
// listing files with default_ext (".PCX" or ".TXT"). 1 when a file was confirmed, 0 when the
// dialog was cancelled (path unchanged). The current drive and directory are the same after
// the dialog as before it.
int16_t read_file_name(char* path, const char* default_ext);

// On a machine with one diskette drive, asks for the diskette of drive letter (A or B, any
// case) when the drive last served as the other letter.
void check_phantom_diskette(char letter);
// check_phantom_diskette, then selects drive (0 = A:); returns the number of drive letters.
int16_t set_disk(int16_t drive);
// check_phantom_diskette for the current drive, then changes directory; 0 or -1.
int16_t ch_dir(const char* path);
// The critical-error handler (installed by the program's start): asks "Drive X is not
// ready" and the like with Retry and Abort; returns 1 (retry) or 3 (fail).
int critical_error(uint16_t ax, uint16_t di);
// The message of a critical error as the handler shows it.
void critical_error_text(uint16_t ax, uint16_t di, char* text /* 48 bytes */);
