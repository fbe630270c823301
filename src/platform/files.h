// Read-only files of the lesson folder, found by exact name or else by a case-insensitive match
// of the file name in its directory, since lessons come from a file system that ignored case.
//
// The player reads every file through a FileSystem that its machine holds: the real folder by
// default, or files held in memory (fuzzers, a browser build, tests that need no folder).
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace lectern::platform {

// A file open for reading by position, as the MOM file stays open for the names of frames past
// the name table. The file may change size while it is open; every call asks it afresh.
class OpenFile {
 public:
  virtual ~OpenFile() = default;
  // The file's length in bytes now. A failure throws FatalError naming the file.
  virtual uint64_t SizeBytes() = 0;
  // Reads up to out.size() bytes from `offset` on and returns how many it read: fewer only at
  // the end of the file. A failed read or positioning throws FatalError naming the file.
  virtual size_t ReadAt(uint64_t offset, std::span<uint8_t> out) = 0;
  // The path it was found as, for messages.
  const std::filesystem::path& path() const { return path_; }

 protected:
  explicit OpenFile(std::filesystem::path path) : path_(std::move(path)) {}

 private:
  std::filesystem::path path_;
};

class FileSystem {
 public:
  virtual ~FileSystem() = default;
  // The file that `path` names, if it exists: the exact path when there is such a file, otherwise
  // the first file (in name order) of its directory whose name equals the last component apart
  // from ASCII letter case.
  virtual std::optional<std::filesystem::path> Find(const std::filesystem::path& path) const = 0;
  // The whole content of the file that `path` names (after Find), or nothing when there is no
  // such file or it cannot be opened. A read that fails after the file was opened throws
  // FatalError naming the file.
  virtual std::optional<std::vector<uint8_t>> ReadWhole(
      const std::filesystem::path& path) const = 0;
  // The file that `path` names (after Find), open for reading by position; null when there is no
  // such file or it cannot be opened.
  virtual std::unique_ptr<OpenFile> Open(const std::filesystem::path& path) const = 0;
};

// The host's own file system.
class HostFolder final : public FileSystem {
 public:
  std::optional<std::filesystem::path> Find(const std::filesystem::path& path) const override;
  std::optional<std::vector<uint8_t>> ReadWhole(const std::filesystem::path& path) const override;
  std::unique_ptr<OpenFile> Open(const std::filesystem::path& path) const override;
};

// Files held in memory, by path. Directories exist only as the parents of the files' paths.
class MemoryFiles final : public FileSystem {
 public:
  // Adds the file, or replaces one of exactly that path.
  void Add(const std::filesystem::path& path, std::vector<uint8_t> bytes);

  std::optional<std::filesystem::path> Find(const std::filesystem::path& path) const override;
  std::optional<std::vector<uint8_t>> ReadWhole(const std::filesystem::path& path) const override;
  std::unique_ptr<OpenFile> Open(const std::filesystem::path& path) const override;

 private:
  // Shared with the files opened from it, which see later changes as an open file on disk does.
  std::shared_ptr<std::map<std::filesystem::path, std::vector<uint8_t>>> files_ =
      std::make_shared<std::map<std::filesystem::path, std::vector<uint8_t>>>();
};

// A file name as lessons' names are matched: a to z upper-cased, every other byte as it is, so
// that the tools and the command line find a lesson's files as the player does.
std::string UpperCaseName(std::string_view name);

// The first bytes of a file and the length of the whole: what a reader that needs no more than its
// format can address takes, so that a file of any size costs no more memory than a sound one.
struct FileStart {
  std::vector<uint8_t> bytes;  // at most max_bytes
  uint64_t size_bytes = 0;     // the whole file's length
};
// Nothing when there is no such file or it cannot be opened, as ReadWhole; a failed read after
// the file was opened throws FatalError naming the file.
std::optional<FileStart> ReadStart(const FileSystem& files, const std::filesystem::path& path,
                                   size_t max_bytes);

// HostFolder's Find and ReadWhole, for the tools, which read the host's files by design.
std::optional<std::filesystem::path> FindFile(const std::filesystem::path& path);
std::optional<std::vector<uint8_t>> ReadWholeFile(const std::filesystem::path& path);

}  // namespace lectern::platform
