// The lesson compiler, on a source folder made from the input: the piece named "lesson.toml" is
// the source, and the other pieces are the files it may include or take pictures from.
#include "fuzz_files.h"
#include "platform/errors.h"
#include "tools/lesson_source/compiler.h"
#include "tools/tool_error.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace lectern;
  const std::filesystem::path folder = fuzz::FreshScratch("source");
  fuzz::WritePieces(folder, fuzz::SplitPieces({data, size}));
  try {
    tools::source::CompileLessonSource(folder / "lesson.toml");
  } catch (const tools::ToolError&) {
  }
  return 0;
}
