// DOS file services of the emulated PC: small integer handles over the host's files, -1 on
// failure, raw bytes without line-end translation. Paths are host paths while no drive is
// mapped and DOS paths while drives are (drives.h, dos_dir.h); then a device error (a drive
// not ready or write-protected, a read or write fault) asks the critical-error handler first.
#pragma once

#include <cstdint>
#include <string>

inline constexpr int DOS_READ = 0;   // open for reading
inline constexpr int DOS_WRITE = 1;  // open for writing
inline constexpr int DOS_RDWR = 2;   // open for reading and writing

inline constexpr int DOS_SEEK_SET = 0;
inline constexpr int DOS_SEEK_END = 2;

// Opens an existing file; the handle, or -1 when it is missing or the access is refused. A
// bare name opened for reading that the current directory lacks is looked for on the data
// search path (drives.h).
int dos_open(const char* path, int access);
// Creates a file (an existing one is emptied) for reading and writing; a handle or -1.
int dos_create(const char* path);
// Reads up to count bytes; the number read (short at the end of the file), or -1.
int dos_read(int handle, void* buffer, unsigned count);
// Writes count bytes at the current position; the number written (less when the disk is
// full), or -1.
int dos_write(int handle, const void* buffer, unsigned count);
// Moves to offset from the start (DOS_SEEK_SET) or the end (DOS_SEEK_END); the new
// position, or -1.
int32_t dos_seek(int handle, int32_t offset, int origin);
// Length of the file in bytes, or -1.
int32_t dos_filelength(int handle);
// Releases the handle; 0, or -1 for a handle that is not open.
int dos_close(int handle);

// Files held in memory, for tools that hand the program bytes they made themselves (a page
// converted in memory, a page read from a pipe). A registered name is opened for reading by
// dos_open exactly as given, ahead of any host file or drive, and its handles are served by
// dos_read, dos_seek, dos_filelength and dos_close; writing to it fails. The bytes are copied;
// handles already open keep the bytes they were opened on when the name is registered again
// or forgotten.
void dos_memory_file(const std::string& name, std::string bytes);
// Forgets a registered name (nothing happens for a name that is not registered).
void dos_memory_file_forget(const std::string& name);
