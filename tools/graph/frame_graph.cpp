/*
 * Turns the ways found in a lesson into one string of dot source, built front to back. Fixed start
 * and end nodes come first, then the variant clusters, the frame boxes and the edges. While edges
 * are written, their destinations gather in one set, which is walked last to mark those that match
 * no frame. Node ids come from a single function, so that clusters, boxes and edges meet on the
 * same node.
 */
#include "tools/graph/frame_graph.h"

#include <algorithm>
#include <set>
#include <tuple>

#include "platform/shown_text.h"
#include "store/frame_names.h"
#include "tools/check/frame_ways.h"

namespace lectern::tools::graph {

namespace {

using check::Way;
using check::WayKind;

// A dot string: quotes and backslashes escaped, a lesson's code page 437 shown as UTF-8 with its
// control characters made visible.
std::string Quoted(std::string_view cp437_or_utf8, bool is_cp437) {
  const std::string text =
      is_cp437 ? platform::ShownLessonText(cp437_or_utf8) : std::string(cp437_or_utf8);
  std::string out = "\"";
  for (const char ch : text) {
    if (ch == '"' || ch == '\\') out += '\\';
    out += ch == '\n' ? ' ' : ch;
  }
  return out + "\"";
}

// -1 gives "end", 12 gives "f12" and -3 gives "missing_3": a minus sign cannot stand inside an
// unquoted dot id.
std::string NodeOf(int16_t frame) {
  if (frame == -1) return "end";
  return frame < 0 ? "missing_" + std::to_string(-frame) : "f" + std::to_string(frame);
}

// Each text starts with a comma because it is appended after the label inside the edge's brackets.
const char* StyleOf(WayKind kind) {
  switch (kind) {
    case WayKind::Default:
      return ", style=dashed";
    case WayKind::Exit:
      return ", style=dotted";
    case WayKind::Global:
      return ", style=dashed, color=gray40";
    default:
      return "";
  }
}

// The ways from one node, those of one kind to the same frame drawn as one edge with each key
// or range named once.
void AddEdges(std::string& dot, const std::string& from, const std::vector<Way>& ways,
              std::set<int16_t>& targets) {
  // A vector searched in order, not a map, keeps edges in the order their first way appears. Two
  // ways of one kind to frame 5, labelled "F1" and "F2", become one edge labelled "F1, F2".
  std::vector<std::pair<std::pair<int16_t, WayKind>, std::vector<std::string>>> edges;
  for (const Way& way : ways) {
    const auto key = std::pair(way.to, way.kind);
    auto edge =
        std::find_if(edges.begin(), edges.end(), [&](const auto& e) { return e.first == key; });
    if (edge == edges.end()) edge = edges.insert(edges.end(), {key, {}});
    std::vector<std::string>& labels = edge->second;
    if (std::find(labels.begin(), labels.end(), way.label) == labels.end()) {
      labels.push_back(way.label);
    }
    targets.insert(way.to);
  }
  for (const auto& [key, labels] : edges) {
    std::string label;
    for (const std::string& l : labels) label += (label.empty() ? "" : ", ") + l;
    dot += "  " + from + " -> " + NodeOf(key.first) + " [label=" + Quoted(label, false) +
           StyleOf(key.second) + "];\n";
  }
}

}  // namespace

std::string FrameGraphDot(check::LessonView& view) {
  const check::LessonWays ways = check::FindWays(view);
  const int16_t count = static_cast<int16_t>(ways.frames.size());
  std::string dot =
      "digraph lesson {\n"
      "  node [shape=box, fontname=\"Helvetica\", fontsize=11];\n"
      "  edge [fontname=\"Helvetica\", fontsize=9];\n"
      "  start [shape=circle, label=\"start\", style=filled, fillcolor=gray90];\n"
      "  end [shape=doublecircle, label=\"end\", style=filled, fillcolor=gray90];\n";

  // Variant families: a base frame and the frames named after it, by the base's number.
  std::map<int16_t, std::vector<int16_t>> families;
  // The last two characters are cut to find the base, so "MENU.A" looks for "MENU". A variant
  // whose base is not found joins no family and is drawn as an ordinary box.
  for (const check::FrameWays& frame : ways.frames) {
    if (!store::IsVariantName(frame.name)) continue;
    int16_t base = -1;
    if (store::FindFrameByName(view.names, frame.name.substr(0, frame.name.size() - 2), base) &&
        base >= 0) {
      families[base].push_back(frame.frame);
    }
  }
  std::set<int16_t> grouped;
  for (auto& [base, variants] : families) {
    // Graphviz draws a box only around subgraphs whose name starts with "cluster". The base's
    // number also serves as its index in ways.frames.
    dot += "  subgraph cluster_" + std::to_string(base) +
           " {\n    label=" + Quoted(ways.frames[static_cast<size_t>(base)].name, true) +
           "; style=rounded; color=gray60;\n    " + NodeOf(base) + ";";
    grouped.insert(base);
    for (const int16_t v : variants) {
      dot += " " + NodeOf(v) + ";";
      grouped.insert(v);
    }
    dot += "\n  }\n";
  }
  for (const check::FrameWays& frame : ways.frames) {
    // The nodes already named in a cluster stay in it; this statement only adds their label.
    dot +=
        "  " + NodeOf(frame.frame) + " [label=" +
        Quoted(std::to_string(frame.frame) + (frame.name.empty() ? "" : " " + frame.name), true) +
        "];\n";
  }

  std::set<int16_t> targets;
  dot += "  start -> " + NodeOf(view.settings.StartFrame) + ";\n";
  targets.insert(view.settings.StartFrame);
  for (const check::FrameWays& frame : ways.frames) {
    AddEdges(dot, NodeOf(frame.frame), frame.ways, targets);
  }
  // The global keys lead from every frame whose exit keys leave them open; they are drawn once,
  // from one node, with the key names.
  std::vector<Way> globals;
  // Entry g of each frame's global_open belongs to entry g of ways.globals. A global key that no
  // frame leaves open is not drawn.
  for (size_t g = 0; g < ways.globals.size(); ++g) {
    const bool open = std::any_of(ways.frames.begin(), ways.frames.end(),
                                  [&](const check::FrameWays& f) { return f.global_open[g]; });
    if (open) globals.push_back(ways.globals[g]);
  }
  if (!globals.empty()) {
    dot += "  any [shape=box, style=\"dashed,rounded\", label=\"any frame\"];\n";
    AddEdges(dot, "any", globals, targets);
  }
  // With 20 frames, a way to 25 has so far only made a bare node f25; here it gets its red label.
  // This must follow every AddEdges call, or later targets would be missed.
  for (const int16_t to : targets) {
    if (to == -1 || (to >= 0 && to < count)) continue;
    dot += "  " + NodeOf(to) + " [label=" + Quoted(std::to_string(to) + " (no such frame)", false) +
           ", color=red, fontcolor=red];\n";
  }
  return dot + "}\n";
}

}  // namespace lectern::tools::graph
