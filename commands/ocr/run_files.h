// The temporary file each recognition run writes its text into, and its removal however the
// process ends: at exit, or when SIGINT, SIGTERM or SIGPIPE ends it. A process that started
// workers passes those signals on to them, waits for them (each removes its own file), then
// ends by the same signal.
#pragma once

#include <sys/types.h>

#include <string>

// Installs the handlers of the three signals; once, before the first run file or worker.
void install_run_file_cleanup();
// Creates this process's run file (under $TMPDIR when its name is short enough for the
// program's 82-character path, else /tmp); its path, or empty with errno set.
std::string make_run_file();
// Removes this process's run file, if any.
void remove_run_file();

// Workers the signal handlers pass signals on to. Call worker_forking() before fork(); in the
// child, worker_started(0) right after it; in the parent, worker_started(pid). worker_ended
// when the parent has reaped one.
void worker_forking();
void worker_started(pid_t pid);
void worker_ended(pid_t pid);
