/*
 * Translates between the key names of a lesson source and the code and character bytes that
 * records hold. Going to bytes, the default words of exit keys are tried first, then the named
 * keys, then a single character. Going back, a candidate name is built from the bytes and sent
 * through the forward path, and it counts only if the same bytes come out. The key use runs
 * through both directions, as it decides the default words and the letter case.
 */
#include "tools/lesson_source/key_forms.h"

#include <algorithm>
#include <cctype>

#include "platform/cp437.h"
#include "platform/key_names.h"
#include "store/record_layouts.h"
#include "tools/lesson_source/source_text.h"

namespace lectern::tools::source {
namespace {

bool SameWord(std::string_view a, std::string_view b) {
  // The casts matter: std::tolower is undefined for a negative char, which bytes above 127 can be.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

std::optional<platform::Key> KeyOfName(std::string_view name) {
  if (std::optional<platform::Key> key = platform::KeyByName(name)) return key;
  // One character: the key that types it.
  size_t pos = 0;
  const std::optional<char32_t> ch = platform::NextUtf8(name, pos);
  // `pos` now stands after the first character, so anything left over means a longer text, which
  // is no key.
  if (!ch || pos != name.size()) return std::nullopt;
  const std::optional<uint8_t> byte = platform::UnicodeToCp437(*ch);
  if (!byte || *byte == 0) return std::nullopt;
  return platform::OrdinaryKey(*byte);
}

}  // namespace

std::optional<KeyBytes> KeyBytesOfName(std::string_view name, KeyUse use) {
  if (use == KeyUse::ExitKey) {
    if (SameWord(name, "NoKey")) return KeyBytes{0, store::kNoKeyDefault};
    if (SameWord(name, "AnyKey")) return KeyBytes{0, store::kAnyKeyDefault};
  }
  const std::optional<platform::Key> key = KeyOfName(name);
  if (!key) return std::nullopt;
  // The name "a" gives an exit key the character 'A' and an end key 'a'.
  return platform::KeyBytesOf(*key, use == KeyUse::ExitKey ? platform::KeyLetters::UpperCased
                                                           : platform::KeyLetters::AsTyped);
}

std::vector<std::string> AllKeyNames(KeyUse use) {
  std::vector<std::string> names;
  if (use == KeyUse::ExitKey) names = {"NoKey", "AnyKey"};
  for (const platform::NamedKey& key : platform::KeyNameTable()) names.push_back(key.name);
  return names;
}

std::string KeyNameHint(std::string_view name, KeyUse use) {
  std::vector<std::string> defaults;
  if (use == KeyUse::ExitKey) defaults = {"NoKey", "AnyKey"};
  if (std::string near = platform::KeyNameSuggestion(name, defaults); !near.empty()) return near;
  return "; a key is one character or a key name (lectern help keys lists them)";
}

std::optional<std::string> NameOfKeyBytes(KeyBytes bytes, KeyUse use) {
  std::string name;
  if (use == KeyUse::ExitKey && bytes.code == 0 && bytes.character == store::kNoKeyDefault) {
    name = "NoKey";
  } else if (use == KeyUse::ExitKey && bytes.code == 0 &&
             bytes.character == store::kAnyKeyDefault) {
    name = "AnyKey";
  } else {
    const std::optional<platform::Key> key = platform::KeyOfBytes(bytes);
    if (!key) return std::nullopt;
    name = platform::KeyName(*key);
    // A name in quotes stands for a character key; the source wants the bare character, so it is
    // taken from the bytes.
    if (name.starts_with('"')) {
      name = Utf8OfCp437(std::string(1, static_cast<char>(bytes.character)));
    } else if (name.find(':') != std::string::npos) {
      return std::nullopt;  // "scan:N" or "char:N": no name
    }
  }
  // Refuses a name that would build different bytes. An exit key that holds a lower-case 'a', for
  // example, cannot be written as "a", since that gives 'A'.
  if (KeyBytesOfName(name, use) != bytes) return std::nullopt;
  return name;
}

}  // namespace lectern::tools::source
