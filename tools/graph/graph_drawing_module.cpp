// The graph module: lays out dot source and renders it with Graphviz's library.
#include <graphviz/gvc.h>

#include <memory>

#include "tools/graph/graph_module.h"

// Returns true with the picture filled, or false with the reason in error. A call_size mismatch
// returns false without touching error, since the caller's struct may then be laid out
// differently.
extern "C" bool lectern_draw_graph(const lectern::tools::graph::GraphCall* call) {
  if (call->call_size != sizeof(lectern::tools::graph::GraphCall)) return false;
  const auto fail = [&](const std::string& why) {
    *call->error = why;
    return false;
  };
  // Declared before the graph, so the context is destroyed after it on every return.
  const std::unique_ptr<GVC_t, int (*)(GVC_t*)> context(gvContext(), gvFreeContext);
  if (!context) return fail("Graphviz cannot start");
  const std::unique_ptr<Agraph_t, int (*)(Agraph_t*)> graph(agmemread(call->dot->c_str()), agclose);
  if (!graph) return fail("Graphviz cannot read the graph");
  if (gvLayout(context.get(), graph.get(), "dot") != 0) {
    return fail("Graphviz cannot lay the graph out");
  }
  char* data = nullptr;
  unsigned int size = 0;
  const int rendered =
      gvRenderData(context.get(), graph.get(), call->format->c_str(), &data, &size);
  // The layout hangs on the graph and is freed before agclose runs, whether or not rendering
  // worked.
  gvFreeLayout(context.get(), graph.get());
  if (rendered != 0 || data == nullptr) {
    if (data != nullptr) gvFreeRenderData(data);
    return fail("Graphviz cannot draw " + *call->format + " (its plugin for it is missing)");
  }
  // The buffer belongs to Graphviz, so its bytes are copied before it is released.
  call->picture->assign(reinterpret_cast<const uint8_t*>(data),
                        reinterpret_cast<const uint8_t*>(data) + size);
  gvFreeRenderData(data);
  return true;
}
