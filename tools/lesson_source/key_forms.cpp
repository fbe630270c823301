#include "tools/lesson_source/key_forms.h"

#include <algorithm>
#include <cctype>

#include "platform/cp437.h"
#include "platform/key_names.h"
#include "tools/lesson_source/source_text.h"

namespace lectern::tools::source {
namespace {

bool SameWord(std::string_view a, std::string_view b) {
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
  if (!ch || pos != name.size()) return std::nullopt;
  const std::optional<uint8_t> byte = platform::UnicodeToCp437(*ch);
  if (!byte || *byte == 0) return std::nullopt;
  return platform::OrdinaryKey(*byte);
}

}  // namespace

std::optional<KeyBytes> KeyBytesOfName(std::string_view name, KeyUse use) {
  if (use == KeyUse::ExitKey) {
    if (SameWord(name, "NoKey")) return KeyBytes{0, kNoKeyDefault};
    if (SameWord(name, "AnyKey")) return KeyBytes{0, kAnyKeyDefault};
  }
  const std::optional<platform::Key> key = KeyOfName(name);
  if (!key) return std::nullopt;
  // After a key read the player holds the scan code only for an extended key, and 27 for Esc.
  if (key->character == 0) return KeyBytes{key->scan, 0};
  if (key->character == 27) return KeyBytes{27, 27};
  uint8_t character = key->character;
  if (use == KeyUse::ExitKey && character >= 'a' && character <= 'z') {
    character = static_cast<uint8_t>(character - 'a' + 'A');
  }
  return KeyBytes{0, character};
}

std::optional<std::string> NameOfKeyBytes(KeyBytes bytes, KeyUse use) {
  std::string name;
  if (use == KeyUse::ExitKey && bytes.code == 0 && bytes.character == kNoKeyDefault) {
    name = "NoKey";
  } else if (use == KeyUse::ExitKey && bytes.code == 0 && bytes.character == kAnyKeyDefault) {
    name = "AnyKey";
  } else if (bytes.character == 0) {
    if (bytes.code == 0) return std::nullopt;
    name = platform::KeyName(platform::Key{0, bytes.code});
    if (name.find(':') != std::string::npos) return std::nullopt;  // "scan:N": no name
  } else if (bytes.code == 27 && bytes.character == 27) {
    name = "Esc";
  } else if (bytes.code == 0) {
    name = platform::KeyName(platform::OrdinaryKey(bytes.character));
    if (name.starts_with('"')) {
      name = Utf8OfCp437(std::string(1, static_cast<char>(bytes.character)));
    } else if (name.find(':') != std::string::npos) {
      return std::nullopt;  // "char:N": no name
    }
  } else {
    return std::nullopt;
  }
  if (KeyBytesOfName(name, use) != bytes) return std::nullopt;
  return name;
}

}  // namespace lectern::tools::source
