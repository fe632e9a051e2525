#pragma once
// The devices of libsane behind the engine's device interface.
#include <memory>

#include "plugins/mvtwain/scan_device.h"

namespace mvtwain {

// libsane: sane_init on initialise, sane_exit on shutdown; devices listed
// with their vendor and model. Once the process runs its exit handlers, SANE
// is no longer called (no sane_close, no sane_exit): they destroy the static
// objects of SANE's backends, which crash in their exit without them.
std::unique_ptr<DeviceProvider> MakeSaneProvider();

}  // namespace mvtwain
