// Folders of a test's own in the temporary directory, each new and empty, so that tests running
// at the same time never share one.
#pragma once

#include <filesystem>
#include <string>

namespace lectern::testing {

// Makes a new folder "lectern-TAG-NUMBER" in the temporary directory and returns it. Throws
// std::runtime_error when none can be made.
std::filesystem::path MakeScratchDirectory(const std::string& tag);

// A scratch folder removed with everything in it when the object goes.
class ScratchFolder {
 public:
  explicit ScratchFolder(const std::string& tag = "scratch") : path_(MakeScratchDirectory(tag)) {}
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace lectern::testing
