// The host in force.
#include "platform/host/host.h"

#include "platform/host/headless_host.h"

namespace {

Host* installed_host = nullptr;

}  // namespace

Host& pc_host() {
  return installed_host ? *installed_host : HeadlessHost::instance();
}

// The pointer is borrowed: the host must stay alive until another is installed.
void pc_set_host(Host* host) {
  installed_host = host;
}
