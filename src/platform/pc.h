// The emulated PC as a whole: the reset of its devices, how the end of the program leaves the
// PC, and the PC's start from its main(). The PC's main() takes the host options (--headless
// SCRIPT, --snapshot FILE, --scale N, ...), starts the host and calls program_main(), which
// each program built on the PC defines; the program itself keeps no command line.
#pragma once

// Resets every device to its state at power-on: adapter, key queue, mouse driver, equipment
// word, drives.
void pc_reset_devices();

// How dos_exit leaves: false (a PC started from its main()) ends the process; true (a PC run
// in-process by tests or tools) throws PcExit to the caller of the program.
struct PcExit {
  int status;
};
void pc_set_exit_throws(bool throws);
bool pc_exit_throws();

// The status the process ends with when the host ends the program (a headless script used
// up, the window closed): the program sets it as its work goes. 0 at power-on.
void pc_set_exit_status(int status);
int pc_exit_status();

// Defined by the program running on the emulated PC; its result is the exit status.
int program_main();

// The PC's options; false with a message on stderr when they are not understood.
bool pc_start(int argc, char** argv);
// Presents the last frame, writes the final snapshot and releases the host.
void pc_stop();
