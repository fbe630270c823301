#include "platform/files.h"

#include <cstdio>
#include <memory>
#include <system_error>

#include "platform/errors.h"

namespace lectern::platform {
namespace {

namespace fs = std::filesystem;

char AsciiUpper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

bool SameApartFromCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (AsciiUpper(a[i]) != AsciiUpper(b[i])) return false;
  }
  return true;
}

// A directory is never a lesson file, so it is not "found" even when its name matches.
bool IsFile(const fs::path& path) {
  std::error_code error;
  const fs::file_status status = fs::status(path, error);
  return !error && fs::exists(status) && !fs::is_directory(status);
}

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

}  // namespace

std::optional<fs::path> FindFile(const fs::path& path) {
  if (IsFile(path)) return path;
  const std::string wanted = path.filename().string();
  if (wanted.empty()) return std::nullopt;
  const fs::path directory = path.has_parent_path() ? path.parent_path() : fs::path(".");

  std::error_code error;
  fs::directory_iterator entries(directory, error);
  if (error) return std::nullopt;
  // Directory order is arbitrary; the smallest matching name makes the choice repeatable when a
  // folder holds, say, both LESSON.MOM and lesson.mom.
  std::optional<std::string> best;
  for (const fs::directory_entry& entry : entries) {
    const std::string name = entry.path().filename().string();
    if (!SameApartFromCase(name, wanted) || !IsFile(entry.path())) continue;
    if (!best || name < *best) best = name;
  }
  if (!best) return std::nullopt;
  return path.has_parent_path() ? path.parent_path() / *best : fs::path(*best);
}

std::optional<std::vector<uint8_t>> ReadWholeFile(const fs::path& path) {
  const std::optional<fs::path> found = FindFile(path);
  if (!found) return std::nullopt;
  std::unique_ptr<std::FILE, FileCloser> file(std::fopen(found->string().c_str(), "rb"));
  if (!file) return std::nullopt;

  std::vector<uint8_t> content;
  uint8_t chunk[8192];
  for (;;) {
    const size_t got = std::fread(chunk, 1, sizeof chunk, file.get());
    content.insert(content.end(), chunk, chunk + got);
    if (got < sizeof chunk) break;
  }
  if (std::ferror(file.get())) throw FatalError(found->string(), "read error");
  return content;
}

}  // namespace lectern::platform
