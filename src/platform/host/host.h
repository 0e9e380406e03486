// The seam between the emulated PC's devices and the host that shows them. Devices call the
// current Host when the program waits (idle, retrace), beeps or ends; hosts feed input into
// the devices through the notifications below and read finished frames from frame.h.
// Devices never see the host's libraries; the device reset and the exit switch are in pc.h.
#pragma once

#include <cstdint>

class Host {
 public:
  virtual ~Host() = default;

  // The program polled the keyboard or the mouse and found nothing new. The host delivers
  // pending input or waits a little for it. blocking: the program cannot go on without a key
  // (bioskey(0), getch()), so a host with no more input ends the run.
  virtual void idle(bool blocking) = 0;
  // Returns at the start of the next display frame.
  virtual void wait_retrace() = 0;
  // Frames since the host started.
  virtual uint64_t retrace_count() = 0;
  // Speaker: a square wave of freq hertz from now on; 0 silences it.
  virtual void tone(unsigned freq) = 0;
  // The driver moved the pointer itself (int 0x33 function 4 or a reset): a host with a real
  // pointer follows.
  virtual void pointer_moved(int x, int y) {}
  // The program wrote a line to standard output (already on stdout).
  virtual void output_line(const char* text) {}
  // The program ends with this status: last frame, final snapshot, release. The caller then
  // leaves the program.
  virtual void end(int status) = 0;
};

// The host in force: the one installed, or the headless host when none is.
Host& pc_host();
// Installs a host (nullptr: back to the headless host).
void pc_set_host(Host* host);

// Input from the host: the one door through which host events reach the devices. A host
// calls these, never the key queue or the mouse driver's state behind them; the keyboard
// (keyboard.cc) and the mouse driver (mouse_driver.cc) answer them.
//
// A key press, as its key word (keys.h); dropped when the key queue is full.
void host_key_pressed(uint16_t word);
// The shift flags (kShift* in keys.h) that bioskey(2) reports from now on.
void host_shift_flags(uint8_t flags);
// Positions are screen pixels (0..639, 0..349); the mouse driver clamps them to its limits
// and counts the motion in mickeys. Buttons: 0 left, 1 right, 2 middle.
void host_mouse_moved(int x, int y);
void host_mouse_button(int button, bool down);
