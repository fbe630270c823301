// A lesson's frames and the ways between them as a graph in the dot language: one box per frame
// labelled with its number and name, the exit keys by key name, defaults dashed, exits by counter
// value dotted with their ranges, the global keys from one "any frame" node, the start frame and
// the end marked, and each variant family (BASE and BASE.A, BASE.B, ...) in a box of its own.
#pragma once

#include <string>

#include "tools/check/lesson_view.h"

namespace lectern::tools::graph {

std::string FrameGraphDot(check::LessonView& view);

}  // namespace lectern::tools::graph
