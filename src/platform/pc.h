// Start and end of the emulated PC. The PC's main() takes the host options (--headless
// SCRIPT, --snapshot FILE, --scale N, ...), starts the host and calls program_main(), which
// each program built on the PC defines; the program itself keeps no command line.
#pragma once

// Defined by the program running on the emulated PC; its result is the exit status.
int program_main();

// The PC's options; false with a message on stderr when they are not understood.
bool pc_start(int argc, char** argv);
// Presents the last frame, writes the final snapshot and releases the host.
void pc_stop();
