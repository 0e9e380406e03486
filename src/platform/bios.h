// BIOS and DOS console services of the emulated PC: keyboard, equipment word, vertical
// retrace timing, speaker, standard output and the end of the program.
#pragma once

#include <cstdint>

#include "platform/keys.h"

// BIOS keyboard (int 16h). cmd 1: the waiting key word (scan code << 8 | character, named in
// keys.h) without removing it, 0 when none; cmd 0: removes and returns the next key word,
// waiting for one; cmd 2: the shift flags (kShift* in keys.h).
int bioskey(int cmd);

// DOS console input from the same key queue: kbhit() is non-zero when a key waits; getch()
// reads one without echo, an extended key (character 0) as 0 and then its scan code. The
// keyboard delivers grey keys in their plain form (0x4800), so character 0xE0 is always the
// code page 866 letter it stands for.
// A poll (bioskey(1), kbhit(), and int 0x33 function 3) that finds nothing new lets the host
// wait a little for input, so that a program polling in a loop does not spin; bioskey(0) and
// getch() wait until a key comes.
int kbhit();
int getch();

// Equipment word (int 11h). Bits 6-7: diskette drives minus one; bits 4-5: initial display.
uint16_t biosequip();
// The host sets the number of diskette drives it reports (1 to 4, clamped; default 2).
void set_diskette_drives(int count);
// The BIOS data byte at 0000:0504 of a machine with one diskette drive: 0 while the drive
// answers as A:, 1 while it answers as B:. Programs read and write it; 0 at power-on.
extern uint8_t bios_single_drive;

// Waits for the start of the next vertical retrace: one 1/60 s frame in the window host,
// one frame of virtual time in the headless host (no sleeping).
void wait_retrace();
// Frames of retrace time counted since start (virtual or real).
uint64_t retrace_count();

// PC speaker: a square-wave tone of freq hertz until nosound(). The headless host records
// every tone as (frequency, duration in retrace frames).
void sound(unsigned freq);
void nosound();

// One line on standard output (the console), also in graphics mode.
void std_output_line(const char* text);

// Ends the program at once with this status; the host saves its final snapshot first.
[[noreturn]] void dos_exit(int status);
