#include "app/graph_drawing.h"

#include "app/program_modules.h"
#include "tools/graph/graph_module.h"

namespace lectern::app {

bool DrawGraph(const std::string& dot, const std::string& format, std::vector<uint8_t>& picture,
               std::string& why) {
  const auto entry = reinterpret_cast<tools::graph::GraphEntry>(LoadModuleEntry(
      tools::graph::kGraphModuleFile, tools::graph::kGraphEntryName, "graph module", why));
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
