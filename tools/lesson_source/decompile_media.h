// The decompiler's sections for what is not a record of the ten files: the settings, the title,
// credits and library pictures, and the fonts; and the folder of side files beside the source.
#pragma once

#include <cstdint>
#include <filesystem>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "tools/lesson_source/decompile_plan.h"
#include "tools/lesson_source/lesson_files.h"

namespace lectern::tools::source {

// The folder for a source's pictures and big binary parts unless another is named: again.toml
// has again.pictures/ beside it. It is never the folder named after the source (again/), since
// that is where `lectern build again.toml -o again` puts the lesson itself.
std::filesystem::path SideFolderOf(const std::filesystem::path& source);

// The folder of side files; the source names the files in it by their path from the source's
// folder, "again.pictures/NAME".
class SideFiles {
 public:
  // An empty folder means SideFolderOf(source).
  SideFiles(const std::filesystem::path& source, const std::filesystem::path& folder);
  // A file name not yet given out, made from `wanted` (characters other than letters, digits,
  // '-' and '_' become '_') and the extension; letter case does not tell names apart, as on the
  // file systems the player came from.
  std::string Reserve(std::string_view wanted, std::string_view extension);
  void Release(const std::string& name);
  std::filesystem::path PathOf(const std::string& name) const { return folder_ / name; }
  std::string Relative(const std::string& name) const { return prefix_ + name; }
  // Writes a file into the folder (made when missing). Throws ToolError.
  void Write(const std::string& name, std::span<const uint8_t> bytes);
  size_t WrittenCount() const { return written_.size(); }
  // A few bytes as hex in the source; more as { file = ... } in the folder.
  std::string BytesValue(std::span<const uint8_t> bytes, std::string_view wanted);

 private:
  std::filesystem::path folder_;
  std::string prefix_;
  std::set<std::string> taken_;    // upper-cased
  std::set<std::string> written_;  // the names written and not released since
};

std::string SettingsSection(const LessonFiles& lesson, const Plan& plan, SideFiles& side);
// [title], [credits] and the [[picture]] entries of the library.
std::string PicturesSections(const LessonFiles& lesson, SideFiles& side);
std::string FontsSections(const LessonFiles& lesson, SideFiles& side);
// Bytes after the last whole font record, and after the last whole library entry.
std::vector<uint8_t> FontsTail(const LessonFiles& lesson);
std::vector<uint8_t> LibraryTail(const LessonFiles& lesson);

}  // namespace lectern::tools::source
