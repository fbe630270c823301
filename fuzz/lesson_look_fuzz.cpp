// The tools that look at a lesson without playing it (check, dump, graph), on a lesson folder made
// from the input. Whatever the files hold, they must end, and every line they write must be one
// line of valid UTF-8 without control characters; a dumped record's bytes are its file's.
#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>

#include "fuzz_files.h"
#include "platform/shown_text.h"
#include "tools/check/lesson_check.h"
#include "tools/dump/record_dump.h"
#include "tools/graph/frame_graph.h"
#include "tools/tool_error.h"

namespace {

void ExpectClean(const std::string& line) {
  if (lectern::platform::ShownMessage(line) == line) return;
  std::fprintf(stderr, "a line that is not safe to show: %s\n",
               lectern::platform::ShownMessage(line).c_str());
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace lectern;
  const std::filesystem::path folder = fuzz::FreshScratch("lesson_look") / "in";
  std::filesystem::create_directories(folder);
  fuzz::WritePieces(folder, fuzz::SplitPieces({data, size}));
  std::vector<std::string> left_out;
  std::optional<tools::check::LessonView> view;
  try {
    view = tools::check::ViewLesson(tools::source::ReadLessonFolder(folder, left_out));
  } catch (const tools::ToolError&) {
    return 0;  // no frames file: no lesson to look at
  }
  for (const tools::check::Finding& finding : tools::check::CheckLesson(*view)) {
    ExpectClean(tools::check::FindingLine(finding));
    ExpectClean(tools::check::FindingJson(finding));
  }
  for (const std::string& line : tools::dump::DumpLesson(*view, {})) {
    const nlohmann::ordered_json record = nlohmann::ordered_json::parse(line);
    if (record["bytes"].get<std::string>().empty() && record["kind"] != "ILB") std::abort();
  }
  const std::string dot = tools::graph::FrameGraphDot(*view);
  for (size_t at = 0, end = 0; at < dot.size(); at = end + 1) {
    end = dot.find('\n', at);
    ExpectClean(dot.substr(at, end - at));
  }
  return 0;
}
