// The reset of the devices and the switch that tells dos_exit how to leave.
#include "platform/pc.h"

#include "platform/bios.h"
#include "platform/drives.h"
#include "platform/ega.h"
#include "platform/keyboard.h"
#include "platform/mouse_driver.h"

namespace {

bool exit_throws = false;
int exit_status = 0;

}  // namespace

void pc_set_exit_throws(bool throws) {
  exit_throws = throws;
}

bool pc_exit_throws() {
  return exit_throws;
}

void pc_set_exit_status(int status) {
  exit_status = status;
}

int pc_exit_status() {
  return exit_status;
}

void pc_reset_devices() {
  exit_status = 0;
  ega_reset();
  kbd_reset();
  mouse_driver_reset();
  set_diskette_drives(2);
  bios_single_drive = 0;
  drives_set_equipment_source(biosequip);
  drives_reset();
}
