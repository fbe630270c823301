#include "platform/files.h"

#include <algorithm>
#include <cstdio>
#include <limits>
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
// Only a regular file (or a link to one) is a lesson's file. A named pipe would block the first
// read for ever, and a device such as /dev/zero never ends; on a damaged or odd disc image such
// a name counts as missing, as a folder does.
bool IsFile(const fs::path& path) {
  std::error_code error;
  const fs::file_status status = fs::status(path, error);
  return !error && fs::is_regular_file(status);
}

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using FileHandle = std::unique_ptr<std::FILE, FileCloser>;

class HostOpenFile final : public OpenFile {
 public:
  HostOpenFile(fs::path path, FileHandle file)
      : OpenFile(std::move(path)), file_(std::move(file)) {}

  uint64_t SizeBytes() override {
    if (std::fseek(file_.get(), 0, SEEK_END) != 0) Fail("positioning error");
    const long length = std::ftell(file_.get());
    if (length < 0) Fail("positioning error");
    return static_cast<uint64_t>(length);
  }

  size_t ReadAt(uint64_t offset, std::span<uint8_t> out) override {
    if (offset > static_cast<uint64_t>(std::numeric_limits<long>::max()) ||
        std::fseek(file_.get(), static_cast<long>(offset), SEEK_SET) != 0) {
      Fail("positioning error");
    }
    const size_t got = std::fread(out.data(), 1, out.size(), file_.get());
    if (std::ferror(file_.get())) Fail("read error");
    return got;
  }

 private:
  [[noreturn]] void Fail(const std::string& what) { throw FatalError(path().string(), what); }

  FileHandle file_;
};

using FileMap = std::map<fs::path, std::vector<uint8_t>>;

class MemoryOpenFile final : public OpenFile {
 public:
  MemoryOpenFile(fs::path path, std::shared_ptr<const FileMap> files)
      : OpenFile(std::move(path)), files_(std::move(files)) {}

  uint64_t SizeBytes() override { return Bytes().size(); }

  size_t ReadAt(uint64_t offset, std::span<uint8_t> out) override {
    const std::vector<uint8_t>& bytes = Bytes();
    if (offset >= bytes.size()) return 0;
    const size_t got = std::min(out.size(), static_cast<size_t>(bytes.size() - offset));
    std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(offset), got, out.begin());
    return got;
  }

 private:
  // A file taken away after it was opened reads as empty, as a file cut to nothing would.
  const std::vector<uint8_t>& Bytes() const {
    static const std::vector<uint8_t> kNothing;
    const auto found = files_->find(path());
    return found == files_->end() ? kNothing : found->second;
  }

  std::shared_ptr<const FileMap> files_;
};

}  // namespace

std::string UpperCaseName(std::string_view name) {
  std::string upper(name);
  for (char& c : upper) c = AsciiUpper(c);
  return upper;
}

std::optional<fs::path> HostFolder::Find(const fs::path& path) const {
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

std::optional<std::vector<uint8_t>> HostFolder::ReadWhole(const fs::path& path) const {
  const std::optional<fs::path> found = Find(path);
  if (!found) return std::nullopt;
  FileHandle file(std::fopen(found->string().c_str(), "rb"));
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

std::unique_ptr<OpenFile> HostFolder::Open(const fs::path& path) const {
  const std::optional<fs::path> found = Find(path);
  if (!found) return nullptr;
  FileHandle file(std::fopen(found->string().c_str(), "rb"));
  if (!file) return nullptr;
  return std::make_unique<HostOpenFile>(*found, std::move(file));
}

void MemoryFiles::Add(const fs::path& path, std::vector<uint8_t> bytes) {
  (*files_)[path.lexically_normal()] = std::move(bytes);
}

std::optional<fs::path> MemoryFiles::Find(const fs::path& path) const {
  const fs::path wanted = path.lexically_normal();
  if (files_->contains(wanted)) return wanted;
  const std::string name = wanted.filename().string();
  if (name.empty()) return std::nullopt;
  // The map is in path order, so the first match is the smallest name, as on the host.
  for (const auto& [candidate, bytes] : *files_) {
    if (candidate.parent_path() == wanted.parent_path() &&
        SameApartFromCase(candidate.filename().string(), name)) {
      return candidate;
    }
  }
  return std::nullopt;
}

std::optional<std::vector<uint8_t>> MemoryFiles::ReadWhole(const fs::path& path) const {
  const std::optional<fs::path> found = Find(path);
  if (!found) return std::nullopt;
  return files_->at(*found);
}

std::unique_ptr<OpenFile> MemoryFiles::Open(const fs::path& path) const {
  const std::optional<fs::path> found = Find(path);
  if (!found) return nullptr;
  return std::make_unique<MemoryOpenFile>(*found, files_);
}

std::optional<FileStart> ReadStart(const FileSystem& files, const fs::path& path,
                                   size_t max_bytes) {
  const std::unique_ptr<OpenFile> file = files.Open(path);
  if (!file) return std::nullopt;
  FileStart start;
  start.size_bytes = file->SizeBytes();
  start.bytes.resize(static_cast<size_t>(std::min<uint64_t>(start.size_bytes, max_bytes)));
  // A file that shrank since its length was asked reads shorter; that is what it holds now.
  start.bytes.resize(file->ReadAt(0, start.bytes));
  return start;
}

std::optional<fs::path> FindFile(const fs::path& path) {
  return HostFolder().Find(path);
}

std::optional<std::vector<uint8_t>> ReadWholeFile(const fs::path& path) {
  return HostFolder().ReadWhole(path);
}

}  // namespace lectern::platform
