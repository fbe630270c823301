// The files of a lesson source: the one named on the command line and those it includes, and the
// scope in which the compilation reads one of them.
#pragma once

#include <toml++/toml.h>

#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "tools/lesson_source/compile_state.h"

namespace lectern::tools::source {

// One file of the source: the one named on the command line, or one it includes.
struct Document {
  toml::table table;
  std::string path;
  std::filesystem::path directory;
};

// Reads a source file and, after it, the files it includes (their paths taken from its folder),
// each once; a file that includes itself, directly or not, is an error. `open` holds the files
// whose includes are being read.
void LoadDocument(const std::filesystem::path& file,
                  std::vector<std::unique_ptr<Document>>& documents,
                  std::set<std::filesystem::path>& open);

// While it lives, the compilation reads one source file: its messages name that file and the
// files it names are found beside it. The file read before comes back at the end.
class InDocument {
 public:
  InDocument(Compilation& c, const Document& document);
  ~InDocument();
  InDocument(const InDocument&) = delete;
  InDocument& operator=(const InDocument&) = delete;

 private:
  Compilation& c_;
  std::string path_;
  std::filesystem::path directory_;
};

}  // namespace lectern::tools::source
