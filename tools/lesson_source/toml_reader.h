// Reading a lesson source's TOML with every mistake reported where it is: FILE:LINE:COLUMN.
// A TableReader hands out a table's keys one by one and, when the table is done, refuses any key
// that nobody asked for, so that a misspelt key is an error rather than a silent default.
#pragma once

#include <toml++/toml.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace lectern::tools::source {

// "FILE:LINE:COLUMN" of the start of `where`; FILE is the one `where` was read from, or `path`.
std::string PlaceOf(const std::string& path, const toml::source_region& where);
// Throws ToolError "FILE:LINE:COLUMN: message".
[[noreturn]] void FailAt(const std::string& path, const toml::source_region& where,
                         const std::string& message);
// Throws ToolError for a file that is not TOML, in the words of the other messages: where it
// goes wrong, what is wrong there and how to mend it.
[[noreturn]] void FailParse(const std::string& path, const toml::parse_error& error);

// Values of single nodes; `key` names the value in messages.
int64_t IntOf(const std::string& path, const toml::node& node, std::string_view key, int64_t min,
              int64_t max);
// A whole or decimal number that a six-byte real can hold.
double RealOf(const std::string& path, const toml::node& node, std::string_view key);
// A string as code page 437 bytes, at most max_chars of them.
std::string TextOf(const std::string& path, const toml::node& node, std::string_view key,
                   size_t max_chars);
// true, false or a byte.
uint8_t FlagOf(const std::string& path, const toml::node& node, std::string_view key);
// The file a string names, taken from the source's folder. A file that is not there fails at
// `node`, naming the folder it was looked for in; other reasons to fail are the reader's to say.
std::filesystem::path SourceFile(const std::string& path, const toml::node& node,
                                 std::string_view key,
                                 const std::filesystem::path& source_directory);
// Hex digits in a string, or { file = "PATH" } for the bytes of a file beside the source.
std::vector<uint8_t> BytesOf(const std::string& path, const toml::node& node, std::string_view key,
                             const std::filesystem::path& source_directory);

class TableReader {
 public:
  // `what` names the table in messages ("a text window").
  TableReader(std::string path, const toml::table& table, std::string what);

  const std::string& path() const { return path_; }
  const toml::table& table() const { return table_; }
  const std::string& what() const { return what_; }

  // The value of `key`, now counted as known; null when absent.
  const toml::node* Take(std::string_view key);
  bool Has(std::string_view key) const;
  // Refuses the first key in the source that was not taken, naming the keys asked for (by Take
  // or Has) that are nearest to it.
  void Finish() const;
  [[noreturn]] void Fail(const toml::node& node, const std::string& message) const;
  // Fails at the table; a key of the table that nobody took and that is near a key asked for
  // but absent is reported instead, as the likely cause.
  [[noreturn]] void FailHere(const std::string& message) const;
  // FailHere, but first refuses a key of the table that was neither taken nor asked for. Only for
  // a caller that has asked for every key the table may hold.
  [[noreturn]] void FailUnknownOr(const std::string& message) const;

  std::optional<int64_t> Int(std::string_view key, int64_t min, int64_t max);
  std::optional<double> Real(std::string_view key);
  std::optional<std::string> Text(std::string_view key, size_t max_chars);
  std::optional<uint8_t> Flag(std::string_view key);
  // A word from `words` (its index), or a number from 0 to max_number as it is.
  std::optional<int64_t> WordOrNumber(std::string_view key, std::span<const std::string_view> words,
                                      int64_t max_number);

 private:
  std::string path_;
  const toml::table& table_;
  std::string what_;
  // Fails at a key of the table that nobody took and that is near a key asked for but absent.
  void FailAtNearMiss() const;
  std::set<std::string, std::less<>> taken_;
  // Every key asked for, present or not, in the order asked: the keys this table knows.
  mutable std::vector<std::string> asked_;
  void Ask(std::string_view key) const;
};

}  // namespace lectern::tools::source
