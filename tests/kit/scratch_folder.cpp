/*
 * Makes temporary folders under random names, trying again until one is really new, and removes
 * them with their contents on destruction.
 */
#include "scratch_folder.h"

#include <random>
#include <stdexcept>
#include <system_error>

namespace lectern::testing {

namespace fs = std::filesystem;

fs::path MakeScratchDirectory(const std::string& tag) {
  std::random_device random;
  const fs::path root = fs::temp_directory_path();
  for (int attempt = 0; attempt < 100; ++attempt) {
    const fs::path candidate = root / ("lectern-" + tag + "-" + std::to_string(random()));
    std::error_code error;
    // create_directory says false for a folder that already existed: someone else's.
    if (fs::create_directory(candidate, error)) return candidate;
  }
  throw std::runtime_error("no scratch folder could be made under " + root.string());
}

ScratchFolder::~ScratchFolder() {
  // With an error code, remove_all reports a failed removal without throwing a filesystem error
  // out of the destructor.
  std::error_code ignored;
  fs::remove_all(path_, ignored);
}

}  // namespace lectern::testing
