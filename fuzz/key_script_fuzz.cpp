// The key script parser of the headless front-end.
#include <string_view>

#include "frontends/headless/key_script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  lectern::frontends::headless::ParseKeyScript({reinterpret_cast<const char*>(data), size});
  return 0;
}
