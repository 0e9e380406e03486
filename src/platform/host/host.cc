// The host in force and the reset of the devices.
#include "platform/host/host.h"

#include "platform/bios.h"
#include "platform/drives.h"
#include "platform/ega.h"
#include "platform/host/headless_host.h"
#include "platform/keyboard.h"
#include "platform/mouse_driver.h"

namespace {

// Keeps the host pointer and the exit mode that the whole PC shares, and returns the devices to
// power-on. The pointer is not owned, so an installed host must outlive its use. While it is null,
// pc_host() falls back to the headless singleton.
Host* installed_host = nullptr;
bool exit_throws = false;

}  // namespace

Host& pc_host() {
  return installed_host ? *installed_host : HeadlessHost::instance();
}

void pc_set_host(Host* host) {
  installed_host = host;
}

void pc_set_exit_throws(bool throws) {
  exit_throws = throws;
}

bool pc_exit_throws() {
  return exit_throws;
}

// The installed host and the exit mode stay as they are.
void pc_reset_devices() {
  ega_reset();
  kbd_reset();
  mouse_driver_reset();
  set_diskette_drives(2);
  bios_single_drive = 0;
  drives_set_equipment_source(biosequip);
  drives_reset();
}

void host_key_pressed(uint16_t word) {
  kbd_push(word);
}
