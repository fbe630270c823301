/*
 * Turns parsed TOML nodes into checked values, and throws a ToolError that opens with the place of
 * the mistake when one does not fit. Free functions such as IntOf and TextOf check a single node;
 * TableReader looks a key up, records it and hands its node to the matching function. It keeps two
 * records, the keys asked for and the keys that Take found, and its error paths compare both with
 * the table to tell a misspelt key from a missing one. A caller therefore reads all its keys first
 * and calls Finish last.
 */
#include "tools/lesson_source/toml_reader.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <fstream>
#include <iterator>

#include "platform/near_names.h"
#include "platform/real48.h"
#include "tools/lesson_source/source_text.h"
#include "tools/tool_error.h"

namespace lectern::tools::source {

std::string PlaceOf(const std::string& path, const toml::source_region& where) {
  // A node knows the file it was read from, which for an included source is not `path`.
  const std::string& file = where.path ? *where.path : path;
  return file + ":" + std::to_string(where.begin.line) + ":" + std::to_string(where.begin.column);
}

void FailAt(const std::string& path, const toml::source_region& where, const std::string& message) {
  throw ToolError(PlaceOf(path, where) + ": " + message);
}

namespace {

// Whether a place the parser names lies past the end of its line: on the line break itself, or
// at the end of the file. The parser counts columns in characters, not bytes.
bool PastLineEnd(const std::string& path, const toml::source_position& at) {
  // Reads the source again up to the line in question. Lines and columns count from 1, so the loop
  // reads at.line lines, and a line of 7 characters is passed at column 8, where its line break
  // stands. A file that ends sooner, or that cannot be opened, counts as past the end.
  std::ifstream in(path, std::ios::binary);
  std::string line;
  for (toml::source_index n = 0; n < at.line; ++n) {
    if (!std::getline(in, line)) return true;
  }
  // Binary mode leaves the '\r' of a CRLF line end on the line. Counted as a character, it would
  // make a place on the line break look like one inside the text.
  if (!line.empty() && line.back() == '\r') line.pop_back();
  const auto characters = static_cast<size_t>(std::count_if(line.begin(), line.end(), [](char c) {
    // UTF-8 continuation bytes have the form 10xxxxxx and are not counted: "é" is 0xC3 0xA9, and
    // only 0xC3 counts, which makes one character.
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  }));
  return at.column > characters;
}

// The parser's words kept on one line: control characters it quotes are written as escapes.
std::string OneLine(std::string_view text) {
  std::string line;
  for (const char c : text) {
    if (c == '\n') {
      line += "\\n";
    } else if (c == '\r') {
      line += "\\r";
    } else if (static_cast<unsigned char>(c) < 0x20) {
      // 0x1B becomes \x1b: the high four bits pick '1', the low four 'b'. The cast in the test
      // above keeps bytes from 0x80 up, which are parts of UTF-8 characters, out of this branch.
      line +=
          "\\x" + std::string(1, "0123456789abcdef"[(c >> 4) & 0xF]) + "0123456789abcdef"[c & 0xF];
    } else {
      line += c;
    }
  }
  return line;
}

// Recognises mistakes by phrases in the parser's own description, so these phrases depend on the
// wording of toml++. When none matches, the description itself is used at the end, so a change of
// wording costs the advice but not the report.
std::string ParseMessage(const std::string& path, const toml::parse_error& error) {
  const std::string_view text = error.description();
  const auto says = [&](std::string_view words) { return text.find(words) != std::string::npos; };
  const bool line_ends = PastLineEnd(path, error.source().begin);
  if (says("parsing inline table")) {
    if (says("dangling comma")) return "a comma may not end an inline table; remove the last one";
    if (says("saw '\\n'") || says("end-of-file")) {
      return "an inline table { ... } must be written on one line; join its lines, or write it as "
             "a [table] or [[table]] of its own";
    }
  }
  if (says("parsing string") || says("parsing literal string")) {
    const char quote = says("literal") ? '\'' : '"';
    if (says("unknown escape sequence")) {
      // Looks for a quote followed by a backslash and takes two characters from the backslash on:
      // a description holding '\d' gives \d.
      const size_t open = text.find("'\\");
      const std::string escape =
          open == std::string::npos ? "this" : std::string(text.substr(open + 1, 2));
      return escape +
             " is not an escape; in a \"string\" a backslash starts one (\\n, \\t, \\\", \\\\, "
             "\\uXXXX): write \\\\ for a backslash, or use 'single quotes', which take it as it is";
    }
    if (says("end-of-file")) {
      return std::string("a string runs to the end of the file; close it with ") + quote + " (or " +
             quote + quote + quote + " when it began with " + quote + quote + quote + ")";
    }
    // A line break inside a one-line string is reported as a control character. line_ends tells
    // that case from a stray control character in mid-line, where advice to close the string would
    // mislead.
    if (says("control characters") && line_ends) {
      return std::string("the string is not closed on its line; end it with ") + quote +
             ", or write a text of several lines between " + quote + quote + quote + " and " +
             quote + quote + quote;
    }
  }
  if (says("parsing key-value pair: cannot redefine existing")) {
    const size_t open = text.find('\'');
    // With no quote at all, open is npos and open + 1 wraps to 0, so this search fails too and the
    // check below rejects both. With quotes at 10 and 15, the key is the 4 characters from 11 on.
    const size_t close = text.find('\'', open + 1);
    if (open != std::string::npos && close != std::string::npos) {
      return "'" + std::string(text.substr(open + 1, close - open - 1)) +
             "' is given twice in this table; keep one of them";
    }
  }
  // Anything else in the parser's own words, which say well enough what it expected.
  std::string line = OneLine(text);
  if (!line.empty()) line[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(line[0])));
  return line;
}

}  // namespace

void FailParse(const std::string& path, const toml::parse_error& error) {
  FailAt(path, error.source(), ParseMessage(path, error));
}

int64_t IntOf(const std::string& path, const toml::node& node, std::string_view key, int64_t min,
              int64_t max) {
  // Only a TOML integer passes: 3.0 is a floating-point node and is refused, not rounded. Both
  // bounds are inclusive.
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
  // TOML can write inf and nan. The isfinite test is needed for nan, which compares false with
  // everything and would pass the size test alone. Comparing the absolute value lets one limit
  // serve both signs.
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
  // The length is taken after conversion, when each character is one byte: "é" takes two bytes in
  // UTF-8 but counts once here.
  if (bytes->size() > max_chars) {
    FailAt(path, node.source(),
           std::string(key) + ": " + std::to_string(bytes->size()) + " characters, at most " +
               std::to_string(max_chars) + " fit");
  }
  return *bytes;
}

uint8_t FlagOf(const std::string& path, const toml::node& node, std::string_view key) {
  // A boolean becomes 1 or 0, while an integer keeps its value, so 2 stays 2 and is not reduced to
  // 1.
  if (const auto* b = node.as_boolean()) return b->get() ? 1 : 0;
  if (node.is_integer()) return static_cast<uint8_t>(IntOf(path, node, key, 0, 255));
  FailAt(path, node.source(), std::string(key) + ": expected true, false or a number");
}

std::filesystem::path SourceFile(const std::string& path, const toml::node& node,
                                 std::string_view key,
                                 const std::filesystem::path& source_directory) {
  const auto* text = node.as_string();
  if (text == nullptr || text->get().empty()) {
    FailAt(path, node.source(), std::string(key) + ": expected a path");
  }
  const std::filesystem::path name(text->get());
  // An absolute name replaces the folder when joined with operator/, so only relative names start
  // from source_directory.
  std::filesystem::path full = source_directory / name;
  std::error_code error;
  // exists leaves error clear when the file is simply absent. If error is set, the question could
  // not be answered, and the path is returned so that whoever opens it reports the real reason.
  if (std::filesystem::exists(full, error) || error) return full;
  // A relative path that names nothing is most often one written from the folder the build was
  // started in, so the message says where it was looked for instead.
  if (name.is_absolute())
    FailAt(path, node.source(), std::string(key) + ": there is no file " + full.string());
  const std::string folder = source_directory.empty() ? "" : " (" + source_directory.string() + ")";
  FailAt(path, node.source(),
         std::string(key) + ": there is no file " + text->get() + " in the source's folder" +
             folder + ", which the paths of a source start from");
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
    // FailHere looks for a near miss first, so { fiel = "a.bin" } can be reported at the misspelt
    // key and not just as a missing file.
    if (file == nullptr) reader.FailHere(std::string(key) + ": expected { file = \"PATH\" }");
    // Stray keys are refused before the file is looked for, so a mistake in the table is reported
    // ahead of one on the disk.
    reader.Finish();
    const std::filesystem::path full = SourceFile(path, *file, "file", source_directory);
    std::ifstream in(full, std::ios::binary);
    if (!in) reader.Fail(*file, "file: " + CannotOpen(full));
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
  }
  FailAt(path, node.source(), std::string(key) + ": expected hex digits or { file = \"PATH\" }");
}

// The table is held by reference, so it must outlive the reader; the path and the description are
// the reader's own.
TableReader::TableReader(std::string path, const toml::table& table, std::string what)
    : path_(std::move(path)), table_(table), what_(std::move(what)) {}

void TableReader::Ask(std::string_view key) const {
  // Each key is kept once, in the order first asked, since this list is what misspellings are
  // compared with.
  if (std::find(asked_.begin(), asked_.end(), key) == asked_.end()) asked_.emplace_back(key);
}

bool TableReader::Has(std::string_view key) const {
  // Has records the key as asked for but not as taken. A key that is present and only tested with
  // Has is still refused by Finish, so a caller must also Take it.
  Ask(key);
  return table_.contains(key);
}

const toml::node* TableReader::Take(std::string_view key) {
  Ask(key);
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
    FailAt(path_, first->source(),
           "unknown key '" + std::string(first->str()) + "' in " + what_ +
               platform::DidYouMean(first->str(), asked_));
  }
}

void TableReader::Fail(const toml::node& node, const std::string& message) const {
  FailAt(path_, node.source(), message);
}

void TableReader::FailHere(const std::string& message) const {
  // Returns only when no near miss was found; otherwise it has already thrown, and the line below
  // is not reached.
  FailAtNearMiss();
  FailAt(path_, table_.source(), message + " in " + what_);
}

void TableReader::FailAtNearMiss() const {
  // What is missing is most often there under a misspelt key: that key is the better report.
  std::vector<std::string> absent;
  // Only absent keys are offered as corrections. With width asked for but missing and widht in the
  // table, widht is reported; a key already present cannot be what was meant.
  for (const std::string& key : asked_) {
    if (!table_.contains(key)) absent.push_back(key);
  }
  for (const auto& [key, value] : table_) {
    if (taken_.contains(key.str())) continue;
    const std::string near = platform::DidYouMean(key.str(), absent);
    if (!near.empty()) {
      FailAt(path_, key.source(),
             "unknown key '" + std::string(key.str()) + "' in " + what_ + near);
    }
  }
}

void TableReader::FailUnknownOr(const std::string& message) const {
  FailAtNearMiss();
  // Unlike Finish, this passes over keys that were asked for with Has but not taken. What remains
  // is unknown to the caller, and the original message is added in brackets so that neither
  // problem hides the other.
  for (const auto& [key, value] : table_) {
    if (taken_.contains(key.str()) ||
        std::find(asked_.begin(), asked_.end(), key.str()) != asked_.end()) {
      continue;
    }
    FailAt(path_, key.source(),
           "unknown key '" + std::string(key.str()) + "' in " + what_ +
               platform::DidYouMean(key.str(), asked_) + " (and " + message + ")");
  }
  FailHere(message);
}

// Here and in the methods below, nullopt means just that the key is absent, which leaves the
// default to the caller. A value that is present but wrong throws.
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
                                                 std::span<const std::string_view> words,
                                                 int64_t max_number) {
  const toml::node* node = Take(key);
  if (node == nullptr) return std::nullopt;
  if (const auto* s = node->as_string()) {
    for (size_t i = 0; i < words.size(); ++i) {
      // The match is exact, including case. The index is returned, so the third word and the
      // number 2 give the same result, and the order of words must agree with the numbers the
      // caller uses.
      if (words[i] == s->get()) return static_cast<int64_t>(i);
    }
    std::string choices;
    for (const std::string_view word : words) {
      choices += (choices.empty() ? "" : ", ") + std::string(word);
    }
    Fail(*node, std::string(key) + ": '" + s->get() + "' is none of " + choices);
  }
  return IntOf(path_, *node, key, 0, max_number);
}

}  // namespace lectern::tools::source
