#include "tools/lesson_source/toml_reader.h"

#include <cmath>
#include <fstream>
#include <iterator>

#include "platform/real48.h"
#include "tools/lesson_source/source_text.h"
#include "tools/tool_error.h"

namespace lectern::tools::source {

void FailAt(const std::string& path, const toml::source_region& where, const std::string& message) {
  // A node knows the file it was read from, which for an included source is not `path`.
  const std::string& file = where.path ? *where.path : path;
  throw ToolError(file + ":" + std::to_string(where.begin.line) + ":" +
                  std::to_string(where.begin.column) + ": " + message);
}

int64_t IntOf(const std::string& path, const toml::node& node, std::string_view key, int64_t min,
              int64_t max) {
  const auto* value = node.as_integer();
  if (value == nullptr) FailAt(path, node.source(), std::string(key) + ": expected a whole number");
  const int64_t v = value->get();
  if (v < min || v > max) {
    FailAt(path, node.source(),
           std::string(key) + ": " + std::to_string(v) + " is out of range (" +
               std::to_string(min) + " to " + std::to_string(max) + ")");
  }
  return v;
}

double RealOf(const std::string& path, const toml::node& node, std::string_view key) {
  double v = 0;
  if (const auto* i = node.as_integer()) {
    v = static_cast<double>(i->get());
  } else if (const auto* f = node.as_floating_point()) {
    v = f->get();
  } else {
    FailAt(path, node.source(), std::string(key) + ": expected a number");
  }
  static const double kLargest =
      platform::Real48ToDouble(platform::Real48{255, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F});
  if (!std::isfinite(v) || std::fabs(v) > kLargest) {
    FailAt(path, node.source(), std::string(key) + ": too large for a counter value");
  }
  return v;
}

std::string TextOf(const std::string& path, const toml::node& node, std::string_view key,
                   size_t max_chars) {
  const auto* value = node.as_string();
  if (value == nullptr) FailAt(path, node.source(), std::string(key) + ": expected a string");
  std::string bad;
  const std::optional<std::string> bytes = Cp437OfUtf8(value->get(), bad);
  if (!bytes) {
    FailAt(path, node.source(), std::string(key) + ": " + bad + " is not in code page 437");
  }
  if (bytes->size() > max_chars) {
    FailAt(path, node.source(),
           std::string(key) + ": " + std::to_string(bytes->size()) + " characters, at most " +
               std::to_string(max_chars) + " fit");
  }
  return *bytes;
}

uint8_t FlagOf(const std::string& path, const toml::node& node, std::string_view key) {
  if (const auto* b = node.as_boolean()) return b->get() ? 1 : 0;
  if (node.is_integer()) return static_cast<uint8_t>(IntOf(path, node, key, 0, 255));
  FailAt(path, node.source(), std::string(key) + ": expected true, false or a number");
}

std::vector<uint8_t> BytesOf(const std::string& path, const toml::node& node, std::string_view key,
                             const std::filesystem::path& source_directory) {
  if (const auto* s = node.as_string()) {
    std::optional<std::vector<uint8_t>> bytes = BytesOfHex(s->get());
    if (!bytes) FailAt(path, node.source(), std::string(key) + ": expected pairs of hex digits");
    return *bytes;
  }
  if (const auto* t = node.as_table()) {
    TableReader reader(path, *t, "a file of bytes");
    const toml::node* file = reader.Take("file");
    if (file == nullptr) reader.FailHere(std::string(key) + ": expected { file = \"PATH\" }");
    reader.Finish();
    const auto* name = file->as_string();
    if (name == nullptr) reader.Fail(*file, "file: expected a path");
    const std::filesystem::path full = source_directory / std::filesystem::path(name->get());
    std::ifstream in(full, std::ios::binary);
    if (!in) reader.Fail(*file, "cannot read " + full.string());
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
  }
  FailAt(path, node.source(), std::string(key) + ": expected hex digits or { file = \"PATH\" }");
}

TableReader::TableReader(std::string path, const toml::table& table, std::string what)
    : path_(std::move(path)), table_(table), what_(std::move(what)) {}

const toml::node* TableReader::Take(std::string_view key) {
  const toml::node* node = table_.get(key);
  if (node != nullptr) taken_.emplace(key);
  return node;
}

void TableReader::Finish() const {
  const toml::key* first = nullptr;
  for (const auto& [key, value] : table_) {
    if (taken_.contains(key.str())) continue;
    if (first == nullptr || key.source().begin < first->source().begin) first = &key;
  }
  if (first != nullptr) {
    FailAt(path_, first->source(), "unknown key '" + std::string(first->str()) + "' in " + what_);
  }
}

void TableReader::Fail(const toml::node& node, const std::string& message) const {
  FailAt(path_, node.source(), message);
}

void TableReader::FailHere(const std::string& message) const {
  FailAt(path_, table_.source(), message + " in " + what_);
}

std::optional<int64_t> TableReader::Int(std::string_view key, int64_t min, int64_t max) {
  const toml::node* node = Take(key);
  if (node == nullptr) return std::nullopt;
  return IntOf(path_, *node, key, min, max);
}

std::optional<double> TableReader::Real(std::string_view key) {
  const toml::node* node = Take(key);
  if (node == nullptr) return std::nullopt;
  return RealOf(path_, *node, key);
}

std::optional<std::string> TableReader::Text(std::string_view key, size_t max_chars) {
  const toml::node* node = Take(key);
  if (node == nullptr) return std::nullopt;
  return TextOf(path_, *node, key, max_chars);
}

std::optional<uint8_t> TableReader::Flag(std::string_view key) {
  const toml::node* node = Take(key);
  if (node == nullptr) return std::nullopt;
  return FlagOf(path_, *node, key);
}

std::optional<int64_t> TableReader::WordOrNumber(std::string_view key,
                                                 const std::vector<std::string>& words,
                                                 int64_t max_number) {
  const toml::node* node = Take(key);
  if (node == nullptr) return std::nullopt;
  if (const auto* s = node->as_string()) {
    for (size_t i = 0; i < words.size(); ++i) {
      if (words[i] == s->get()) return static_cast<int64_t>(i);
    }
    std::string choices;
    for (const std::string& word : words) choices += (choices.empty() ? "" : ", ") + word;
    Fail(*node, std::string(key) + ": '" + s->get() + "' is none of " + choices);
  }
  return IntOf(path_, *node, key, 0, max_number);
}

}  // namespace lectern::tools::source
