#include "tools/lesson_source/lesson_files.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <set>
#include <system_error>

#include "platform/errors.h"
#include "platform/files.h"
#include "store/defaults_record.h"
#include "store/record_writer.h"
#include "tools/tool_error.h"

namespace lectern::tools::source {
namespace fs = std::filesystem;
namespace {

// The extensions of the files named after the program.
std::vector<std::string> ProgramExtensions() {
  std::vector<std::string> extensions;
  for (const store::FileKind kind : store::kAllFileKinds) {
    extensions.emplace_back(store::Extension(kind));
  }
  extensions.emplace_back(".ILB");
  return extensions;
}

// Every file name of the program's lesson, as the compiler writes it.
std::vector<std::string> LessonNames(const std::string& program) {
  std::vector<std::string> names = {kDefaultsFile, kFontsFile, kTitleFile, kCreditsFile};
  for (const std::string& extension : ProgramExtensions()) names.push_back(program + extension);
  return names;
}

std::vector<uint8_t> ReadWhole(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw ToolError(path.string() + ": cannot be read");
  std::vector<uint8_t> bytes(std::istreambuf_iterator<char>(in), {});
  if (in.bad()) throw ToolError(path.string() + ": read error");
  return bytes;
}

}  // namespace

std::string_view KindWord(store::FileKind kind) {
  using store::FileKind;
  switch (kind) {
    case FileKind::MOM:
      return "frames";
    case FileKind::CTR:
      return "counters";
    case FileKind::XIT:
      return "exits";
    case FileKind::INP:
      return "inputs";
    case FileKind::PIC:
      return "pictures";
    case FileKind::PIW:
      return "picture_windows";
    case FileKind::TXW:
      return "text_windows";
    case FileKind::XKY:
      return "keys";
    case FileKind::TXT:
      return "texts";
    default:
      return "data";
  }
}

std::string RecordFileName(const std::string& program, store::FileKind kind) {
  return program + std::string(store::Extension(kind));
}

std::string LibraryFileName(const std::string& program) {
  return program + ".ILB";
}

LessonFiles ReadLessonFolder(const fs::path& folder, std::vector<std::string>& left_out) {
  std::error_code error;
  if (!fs::is_directory(folder, error)) throw ToolError(folder.string() + ": not a folder");
  // Upper-cased name -> the file's own name, for lookups that ignore letter case as the player's
  // do.
  std::map<std::string, std::string> present;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
    if (!entry.is_regular_file()) continue;
    const std::string name = entry.path().filename().string();
    present.emplace(platform::UpperCaseName(name), name);
  }
  if (error) throw ToolError(folder.string() + ": cannot be listed");

  LessonFiles lesson;
  const auto defaults = present.find(kDefaultsFile);
  std::vector<uint8_t> defaults_bytes;
  if (defaults != present.end()) defaults_bytes = ReadWhole(folder / defaults->second);
  if (defaults_bytes.size() >= store::kDefaultsRecordBytes) {
    lesson.program = store::ParseDefaults(defaults_bytes).ProgramName;
  } else {
    // The player would run its built-in program; a folder that holds one other program's files
    // surely means that one, and building it back gives the same files either way. Only a stem
    // that a program name can hold counts: a longer one could not be written back as one.
    std::set<std::string> programs;
    for (const auto& [upper, name] : present) {
      for (const std::string& extension : ProgramExtensions()) {
        if (upper.size() > extension.size() && upper.ends_with(extension) &&
            upper.size() - extension.size() <= store::kProgramNameMaxChars) {
          programs.insert(name.substr(0, name.size() - extension.size()));
        }
      }
    }
    lesson.program = programs.size() == 1 ? *programs.begin() : store::kBuiltInProgramName;
  }

  std::set<std::string> taken;
  for (const std::string& name : LessonNames(lesson.program)) {
    const auto found = present.find(platform::UpperCaseName(name));
    if (found == present.end()) continue;
    lesson.files[name] = ReadWhole(folder / found->second);
    taken.insert(found->first);
  }
  for (const auto& [upper, name] : present) {
    if (!taken.contains(upper)) left_out.push_back(name);
  }
  return lesson;
}

void WriteLessonFolder(const fs::path& folder, const LessonFiles& lesson) {
  std::error_code error;
  fs::create_directories(folder, error);
  if (!fs::is_directory(folder, error)) throw ToolError(folder.string() + ": cannot be made");
  std::set<std::string> kept;
  for (const auto& [name, bytes] : lesson.files) kept.insert(platform::UpperCaseName(name));
  std::set<std::string> lesson_names;
  for (const std::string& name : LessonNames(lesson.program))
    lesson_names.insert(platform::UpperCaseName(name));
  for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
    const std::string upper = platform::UpperCaseName(entry.path().filename().string());
    if (entry.is_regular_file() && lesson_names.contains(upper) && !kept.contains(upper)) {
      fs::remove(entry.path(), error);
    }
  }
  try {
    for (const auto& [name, bytes] : lesson.files) {
      // A file of another letter case would stay beside the new one; the player could read either.
      for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
        const std::string own = entry.path().filename().string();
        if (own != name && platform::UpperCaseName(own) == platform::UpperCaseName(name))
          fs::remove(entry.path(), error);
      }
      store::WriteBytesFile(folder / name, bytes);
    }
  } catch (const platform::FatalError& e) {
    throw ToolError(e.path() + ": " + e.what());
  }
}

}  // namespace lectern::tools::source
