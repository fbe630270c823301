#include "app/graph_drawing.h"

#include "app/module_loader.h"
#include "tools/graph/graph_module.h"

// Graphviz's library and the font libraries it draws text with keep allocations of their own to
// the end of the process (their plugin and font caches), which the leak checker of a sanitizer
// build would report at every drawing; they are not this program's to free.
#if defined(__SANITIZE_ADDRESS__)
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libgvc.so\nleak:libcgraph.so\nleak:libfontconfig.so\nleak:libpango\n"
         "leak:libcairo.so\nleak:libglib-2.0.so\nleak:libgobject-2.0.so\n";
}
#endif

namespace lectern::app {

bool DrawGraph(const std::string& dot, const std::string& format, std::vector<uint8_t>& picture,
               std::string& why) {
  const auto entry = reinterpret_cast<tools::graph::GraphEntry>(
      LoadModuleEntry(tools::graph::kGraphModuleFile, tools::graph::kGraphEntryName, why));
  if (entry == nullptr) return false;
  tools::graph::GraphCall call;
  call.dot = &dot;
  call.format = &format;
  call.picture = &picture;
  call.error = &why;
  if (entry(&call)) return true;
  if (why.empty()) why = std::string(tools::graph::kGraphModuleFile) + " is from another build";
  return false;
}

}  // namespace lectern::app
