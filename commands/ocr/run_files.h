// The temporary file each recognition run writes its text into, and the process's signals.
// The file has no name: it is held in memory, or made unnamed in its directory (or, where the
// file system cannot do that, made under a fresh name and unlinked at once), so that however
// the process ends,
// also by SIGKILL, closing its descriptor is the file's end. When SIGINT, SIGTERM or SIGPIPE
// ends a process that started workers, it passes the signal on to them, waits for them, then
// ends by the same signal.
#pragma once

#include <sys/types.h>

#include <string>

// Installs the handlers of the three signals and ignores SIGXFSZ; once, before the first run
// file or worker.
void install_run_file_cleanup();
// Creates a run file: a file in memory (memfd), or where the system offers none, one made
// by make_run_file_in_tmpdir. Its descriptor, which the caller closes, or -1 with the line for
// stderr in *error.
int make_run_file(std::string* error);
// Creates a run file, readable and writable by this user only, in $TMPDIR (in /tmp when
// $TMPDIR is unset or empty); its descriptor, which the caller closes, or -1 with the line for
// stderr in *error, naming the directory.
int make_run_file_in_tmpdir(std::string* error);

// Workers the signal handlers pass signals on to. Call worker_forking() before fork(); in the
// child, worker_started(0) right after it; in the parent, worker_started(pid). worker_ended
// when the parent has reaped one.
void worker_forking();
void worker_started(pid_t pid);
void worker_ended(pid_t pid);
