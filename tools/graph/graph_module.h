// Drawing a graph through Graphviz's library happens in a module of its own (lectern-graph.so
// beside the program), loaded only by `lectern graph` for a picture: the library and the dozens
// it brings would otherwise load at every start of the program, a headless play included.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace lectern::tools::graph {

inline constexpr const char* kGraphModuleFile = "lectern-graph.so";
inline constexpr const char* kGraphEntryName = "lectern_draw_graph";

// What the program hands the module; both come from one build, and the size catches a module
// left over from another one.
struct GraphCall {
  size_t call_size = sizeof(GraphCall);
  const std::string* dot = nullptr;
  const std::string* format = nullptr;      // "svg" or "png"
  std::vector<uint8_t>* picture = nullptr;  // out
  std::string* error = nullptr;             // out, when the entry returns false
};

using GraphEntry = bool (*)(const GraphCall* call);

}  // namespace lectern::tools::graph

extern "C" bool lectern_draw_graph(const lectern::tools::graph::GraphCall* call);
