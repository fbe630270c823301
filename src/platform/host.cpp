/*
 * Derives the default seed from machine time, here where Machine is complete.
 */
#include "platform/host.h"

#include "platform/machine.h"

namespace lectern::platform {

uint32_t Host::ClockSeed(const Machine& pc) {
  return static_cast<uint32_t>(pc.clock_ms);
}

}  // namespace lectern::platform
