// The files of one lesson program, as bytes by file name: what the compiler makes and the
// decompiler reads. Names are those the compiler writes: "DEFAULTS", "FONTS", "TITLE.IMG",
// "CREDITS.IMG", and the program's name with ".MOM" to ".DAT" and ".ILB".
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "store/file_kinds.h"

namespace lectern::tools::source {

inline constexpr const char* kDefaultsFile = "DEFAULTS";
inline constexpr const char* kFontsFile = "FONTS";
inline constexpr const char* kTitleFile = "TITLE.IMG";
inline constexpr const char* kCreditsFile = "CREDITS.IMG";

struct LessonFiles {
  std::string program{};  // code page 437 bytes, as in the DEFAULTS file
  std::map<std::string, std::vector<uint8_t>> files{};
  friend bool operator==(const LessonFiles&, const LessonFiles&) = default;
};

std::string RecordFileName(const std::string& program, store::FileKind kind);

// The word a source uses for a kind's records ("frames", "keys", "texts", ...), in messages and
// under [loose].
std::string_view KindWord(store::FileKind kind);
std::string LibraryFileName(const std::string& program);

// The lesson in a folder, files found whatever their letter case. The program is the one DEFAULTS
// names; without a whole DEFAULTS record it is the one program whose files the folder holds, or
// else the player's built-in program. Files of the folder that belong to no lesson are listed in
// `left_out`. Throws ToolError when the folder cannot be read.
LessonFiles ReadLessonFolder(const std::filesystem::path& folder,
                             std::vector<std::string>& left_out);

// Writes every file into the folder (made when missing) through the record writer's file
// function, and removes the lesson's files that the set does not hold (whatever their letter
// case), so that the folder holds this lesson and no stale part of an earlier build.
void WriteLessonFolder(const std::filesystem::path& folder, const LessonFiles& lesson);

}  // namespace lectern::tools::source
