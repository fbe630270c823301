/*
 * Loads a source file and its includes into one list, depth first, with each file ahead of those
 * it includes. A set of the files still being read catches include cycles. InDocument then points
 * the compilation at one loaded document for the length of a scope.
 */
#include "tools/lesson_source/source_documents.h"

#include <fstream>
#include <system_error>
#include <utility>

#include "tools/lesson_source/toml_reader.h"
#include "tools/tool_error.h"

namespace lectern::tools::source {
namespace {

toml::table ParseFile(const std::string& path) {
  try {
    // The library's exception becomes the tool's own error; FailParse must not return, as no table
    // follows it.
    return toml::parse_file(path);
  } catch (const toml::parse_error& e) {
    FailParse(path, e);
  }
}

}  // namespace

void LoadDocument(const std::filesystem::path& file,
                  std::vector<std::unique_ptr<Document>>& documents,
                  std::set<std::filesystem::path>& open) {
  if (!std::ifstream(file)) throw ToolError(CannotOpen(file));
  auto document = std::make_unique<Document>(Document{
      .table = ParseFile(file.string()), .path = file.string(), .directory = file.parent_path()});
  // The list owns the document through a pointer, so this reference stays good when the list grows
  // during the recursion.
  const toml::table& table = document->table;
  const std::string path = document->path;
  const std::filesystem::path directory = document->directory;
  documents.push_back(std::move(document));
  const toml::node* include = table.get("include");
  if (include == nullptr) return;
  const auto* list = include->as_array();
  if (list == nullptr) FailAt(path, include->source(), "include: expected a list of source files");
  std::error_code error;
  // Canonical paths make two spellings of one file compare equal.
  open.insert(std::filesystem::weakly_canonical(file, error));
  for (const toml::node& element : *list) {
    const std::filesystem::path included = SourceFile(path, element, "include", directory);
    if (open.contains(std::filesystem::weakly_canonical(included, error))) {
      FailAt(path, element.source(), "include: " + element.as_string()->get() + " includes itself");
    }
    if (!std::ifstream(included))
      FailAt(path, element.source(), "include: " + CannotOpen(included));
    LoadDocument(included, documents, open);
  }
  // Only the files on the way down to the current one stay in the set, so a later include of this
  // file is not taken for a cycle.
  open.erase(std::filesystem::weakly_canonical(file, error));
}

// The old path and folder are moved out before the new ones are set; nested scopes restore them in
// reverse order.
InDocument::InDocument(Compilation& c, const Document& document)
    : c_(c), path_(std::move(c.path)), directory_(std::move(c.directory)) {
  c.path = document.path;
  c.directory = document.directory;
}

InDocument::~InDocument() {
  c_.path = std::move(path_);
  c_.directory = std::move(directory_);
}

}  // namespace lectern::tools::source
