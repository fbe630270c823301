// The lesson decompiler, on a lesson folder made from the input. The source it writes must build
// back into the very files it read, byte for byte.
#include <cstdio>
#include <cstdlib>

#include "fuzz_files.h"
#include "tools/lesson_source/compiler.h"
#include "tools/lesson_source/decompiler.h"
#include "tools/tool_error.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace lectern;
  namespace source = tools::source;
  const std::filesystem::path scratch = fuzz::FreshScratch("decompiler");
  const std::filesystem::path folder = scratch / "in";
  std::filesystem::create_directories(folder);
  fuzz::WritePieces(folder, fuzz::SplitPieces({data, size}));

  std::vector<std::string> left_out;
  const source::LessonFiles lesson = source::ReadLessonFolder(folder, left_out);
  // A sibling of the input folder, so the written source cannot overwrite an input file.
  const std::filesystem::path text = scratch / "out" / "lesson.toml";
  std::filesystem::create_directories(text.parent_path());
  source::DecompileLesson(lesson, text);
  source::LessonFiles rebuilt;
  try {
    rebuilt = source::CompileLessonSource(text);
  } catch (const tools::ToolError& error) {
    std::fprintf(stderr, "decompiled source does not build: %s\n", error.what());
    std::abort();
  }
  if (rebuilt != lesson) {
    std::fprintf(stderr, "rebuilt lesson differs from the one read (program %s)\n",
                 lesson.program.c_str());
    for (const auto& [name, bytes] : lesson.files) {
      const auto found = rebuilt.files.find(name);
      if (found == rebuilt.files.end()) {
        std::fprintf(stderr, "  %s: missing\n", name.c_str());
      } else if (found->second != bytes) {
        // Equal sizes here mean that only the contents differ.
        std::fprintf(stderr, "  %s: %zu bytes, rebuilt %zu\n", name.c_str(), bytes.size(),
                     found->second.size());
      }
    }
    // The loop above looks up only names that were read, so files found only in the rebuilt lesson
    // need this second pass.
    for (const auto& [name, bytes] : rebuilt.files) {
      if (!lesson.files.contains(name)) std::fprintf(stderr, "  %s: extra\n", name.c_str());
    }
    std::abort();
  }
  return 0;
}
