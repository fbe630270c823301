/*
 * Turns the text of a key script into tokens, or into one error message that says where the script
 * went wrong. The parser looks at the next character to choose between quoted text, which becomes
 * one key per character, and a word, which is a key name, a settle or a prefix with a value. Each
 * handler moves the shared read position past what it took and adds its tokens to the shared
 * result. The first error ends the parse and drops the tokens gathered so far, so a caller gets
 * the whole script or none of it.
 */
#include "frontends/headless/key_script.h"

#include <charconv>
#include <optional>
#include <utility>

#include "platform/cp437.h"
#include "platform/key_names.h"

namespace lectern::frontends::headless {
namespace {

using platform::Key;

// The comma counts as a separator, so a file name holding a comma or a space has to be quoted.
bool IsSeparator(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f' || c == ',';
}

char LowerAscii(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string Lowered(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = LowerAscii(c);
  return out;
}

// Where a byte offset lies, as "LINE:COLUMN", counting characters rather than bytes.
std::string Position(std::string_view text, size_t offset) {
  int line = 1;
  int column = 1;
  for (size_t i = 0; i < offset && i < text.size(); ++i) {
    const auto byte = static_cast<uint8_t>(text[i]);
    if (byte == '\n') {
      ++line;
      // UTF-8 continuation bytes (10xxxxxx) add no column: in "é the two bytes of é count once, so
      // offset 3 is column 3.
      column = 1;
    } else if ((byte & 0xC0) != 0x80) {
      ++column;
    }
  }
  return std::to_string(line) + ":" + std::to_string(column);
}

// pos_ is the next unread byte and only moves forward. text_ is a view, so the script must outlive
// the parser, and Run moves the result out, so a parser serves one run.
class Parser {
 public:
  explicit Parser(std::string_view text) : text_(text) {}

  ParsedKeyScript Run() {
    while (pos_ < text_.size() && result_.ok()) {
      const char c = text_[pos_];
      if (IsSeparator(c)) {
        ++pos_;
      } else if (c == '#') {
        while (pos_ < text_.size() && text_[pos_] != '\n') ++pos_;
      } else if (c == '"') {
        TextToken();
      } else {
        WordToken();
      }
    }
    if (!result_.ok()) result_.tokens.clear();
    return std::move(result_);
  }

 private:
  // Only records the error; the caller must return at once, and Run's loop then stops.
  void Fail(size_t at, std::string_view token, const std::string& what) {
    result_.error =
        "key script " + Position(text_, at) + ": " + what + " '" + std::string(token) + "'";
  }

  // Reads a quoted string from pos_ (at its opening quote) and returns its content with the
  // escapes resolved, or nothing after reporting an error. A quote must close on its own line, so
  // that a forgotten quote is reported where it happened rather than swallowing the script.
  std::optional<std::string> Quoted() {
    const size_t start = pos_;
    std::string content;
    ++pos_;
    while (true) {
      // The \r of a \r\n line end is tested too, which keeps it out of the error's text. A \r on
      // its own is ordinary content.
      if (pos_ >= text_.size() || text_[pos_] == '\n' ||
          (text_[pos_] == '\r' && pos_ + 1 < text_.size() && text_[pos_ + 1] == '\n')) {
        Fail(start, text_.substr(start, pos_ - start), "unterminated quote in");
        return std::nullopt;
      }
      const char c = text_[pos_];
      if (c == '"') {
        ++pos_;
        return content;
      }
      if (c == '\\') {
        // A backslash as the last byte of the script gives '\0' here and so fails as an unknown
        // escape.
        const char next = pos_ + 1 < text_.size() ? text_[pos_ + 1] : '\0';
        if (next != '"' && next != '\\') {
          Fail(pos_, text_.substr(start, LineEnd(start) - start),
               "unknown escape (only \\\" and \\\\) in");
          return std::nullopt;
        }
        content += next;
        pos_ += 2;
        continue;
      }
      content += c;
      ++pos_;
    }
  }

  size_t LineEnd(size_t from) const {
    const size_t end = text_.find('\n', from);
    return end == std::string_view::npos ? text_.size() : end;
  }

  void TextToken() {
    const size_t start = pos_;
    const std::optional<std::string> content = Quoted();
    if (!content) return;
    const std::string_view token = text_.substr(start, pos_ - start);
    // Map the content back to positions in the script for errors: the content differs from the
    // script only at escapes, which are plain ASCII, so walk both together.
    size_t at = start + 1;
    size_t i = 0;
    while (i < content->size()) {
      // Quoted let through only \" and \\, so a backslash here always starts an escape and
      // skipping one byte lands on the character it stands for. For "a\"b" at offset 0, the
      // content's three characters are found at offsets 1, 3 and 4.
      if (text_[at] == '\\') ++at;
      const size_t char_start = i;
      const std::optional<char32_t> ch = platform::NextUtf8(*content, i);
      const size_t char_at = at;
      at += i - char_start;
      if (!ch) {
        Fail(char_at, token, "invalid UTF-8 in");
        return;
      }
      if (*ch == 0) {
        Fail(char_at, token, "a NUL character is not a key in");
        return;
      }
      // A tab between quotes is typed as the Tab key; the adapter font's glyph for 9 is a
      // different character.
      const std::optional<uint8_t> code = *ch == U'\t' ? 9 : platform::UnicodeToCp437(*ch);
      if (!code) {
        std::string shown;
        platform::AppendUtf8(shown, *ch);
        Fail(char_at, token, "'" + shown + "' has no code page 437 form in");
        return;
      }
      Push(KeyToken(platform::OrdinaryKey(*code)));
    }
  }

  void WordToken() {
    const size_t start = pos_;
    // Run has already dealt with separators, # and quotes, so at least one byte is taken and the
    // parse moves on. A quote ends the word without a separator, which is what lets a quoted name
    // follow shot: directly.
    while (pos_ < text_.size() && !IsSeparator(text_[pos_]) && text_[pos_] != '#' &&
           text_[pos_] != '"') {
      ++pos_;
    }
    const std::string_view word = text_.substr(start, pos_ - start);
    // Only the first colon splits the word, so a file name may hold more of them: dump:a:b names
    // the file a:b.
    const size_t colon = word.find(':');
    if (colon == std::string_view::npos) {
      if (Lowered(word) == "settle") {
        Push(SettleToken());
      } else if (const std::optional<Key> key = platform::KeyByName(word)) {
        Push(KeyToken(*key));
      } else {
        Fail(start, word, "unknown key name");
        const std::string near = platform::KeyNameSuggestion(word);
        // Appended after Fail, which overwrites the whole error.
        result_.error += near.empty() ? "; a character is typed between quotes (\"x\"); "
                                        "lectern help keys lists the key names"
                                      : near;
      }
      return;
    }
    // The prefix matches in any case, while the value keeps its own, as file names may need.
    const std::string prefix = Lowered(word.substr(0, colon));
    const std::string_view value = word.substr(colon + 1);
    if (prefix == "char" || prefix == "scan" || prefix == "wait") {
      NumberToken(prefix, value, start, word);
    } else if (prefix == "shot" || prefix == "dump" || prefix == "state") {
      const TokenKind kind = prefix == "shot"   ? TokenKind::Shot
                             : prefix == "dump" ? TokenKind::Dump
                                                : TokenKind::State;
      FileToken(kind, value, start);
    } else {
      Fail(start, word, "unknown token");
    }
  }

  void NumberToken(const std::string& prefix, std::string_view value, size_t start,
                   std::string_view word) {
    uint64_t number = 0;
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), number);
    // The number must fill the whole value: wait:12ms stops at the m, and wait:-5 or a value above
    // 64 bits is refused as well.
    if (value.empty() || error != std::errc{} || end != value.data() + value.size()) {
      Fail(start, word, "bad number in");
      return;
    }
    if (prefix == "wait") {
      Push(WaitToken(number));
    } else if (prefix == "char") {
      // A character 0 would be read as the first half of an extended key.
      if (number < 1 || number > 255) {
        Fail(start, word, "character outside 1 to 255 in");
        return;
      }
      Push(KeyToken(platform::OrdinaryKey(static_cast<uint8_t>(number))));
    } else {
      if (number > 255) {
        Fail(start, word, "scan code outside 0 to 255 in");
        return;
      }
      // The 0 in the character's place makes this an extended key: scan:72 becomes Key{0, 72}.
      Push(KeyToken(Key{0, static_cast<uint8_t>(number)}));
    }
  }

  void FileToken(TokenKind kind, std::string_view value, size_t start) {
    std::string path(value);
    // "shot:" directly followed by a quote takes the quoted string as the file name.
    if (value.empty() && pos_ < text_.size() && text_[pos_] == '"') {
      // Quoted moves pos_ past the closing quote, so the errors below show the token with its
      // quoted name.
      std::optional<std::string> quoted = Quoted();
      if (!quoted) return;
      path = std::move(*quoted);
    }
    if (path.empty()) {
      Fail(start, text_.substr(start, pos_ - start), "missing file name in");
      return;
    }
    if (kind == TokenKind::Shot && !NamesPngFile(path)) {
      Fail(start, text_.substr(start, pos_ - start), "a screenshot is a PNG file (FILE.png) in");
      return;
    }
    Push(OutputToken(kind, std::move(path)));
  }

  void Push(ScriptToken token) { result_.tokens.push_back(std::move(token)); }

  std::string_view text_;
  size_t pos_ = 0;
  ParsedKeyScript result_;
};

}  // namespace

bool NamesPngFile(std::string_view path) {
  // The length test comes first because substr would throw on a path shorter than four bytes. It
  // also refuses a bare ".png", while a.PNG passes.
  return path.size() > 4 && Lowered(path.substr(path.size() - 4)) == ".png";
}

ParsedKeyScript ParseKeyScript(std::string_view text) {
  return Parser(text).Run();
}

}  // namespace lectern::frontends::headless
