#include "platform/key_names.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <vector>

#include "platform/cp437.h"
#include "platform/near_names.h"

namespace lectern::platform {
namespace {

// The scan codes of the letter keys, A to Z, as the keyboard reports them (rows Q to P, A to L,
// Z to M).
constexpr std::array<uint8_t, 26> kLetterScan = {30, 48, 46, 32, 18, 33, 34, 35, 23,
                                                 36, 37, 38, 50, 49, 24, 25, 16, 19,
                                                 31, 20, 22, 47, 17, 45, 21, 44};

constexpr uint8_t kEnterScan = 28;
constexpr uint8_t kEscScan = 1;
constexpr uint8_t kTabScan = 15;
constexpr uint8_t kBackspaceScan = 14;
constexpr uint8_t kSpaceScan = 57;

Key Extended(int scan) {
  return Key{0, static_cast<uint8_t>(scan)};
}

std::vector<NamedKey> BuildTable() {
  std::vector<NamedKey> table = {
      {"Enter", {13, kEnterScan}},        {"Esc", {27, kEscScan}},     {"Tab", {9, kTabScan}},
      {"Backspace", {8, kBackspaceScan}}, {"Space", {32, kSpaceScan}},
  };
  for (int n = 1; n <= 10; ++n) table.push_back({"F" + std::to_string(n), Extended(58 + n)});
  table.push_back({"F11", Extended(133)});
  table.push_back({"F12", Extended(134)});
  for (const auto& [name, scan] : {std::pair{"Home", 71},
                                   {"Up", 72},
                                   {"PgUp", 73},
                                   {"Left", 75},
                                   {"Right", 77},
                                   {"End", 79},
                                   {"Down", 80},
                                   {"PgDn", 81},
                                   {"Ins", 82},
                                   {"Del", 83}}) {
    table.push_back({name, Extended(scan)});
  }
  for (const auto& [prefix, first_scan] :
       {std::pair{"Shift+F", 84}, {"Ctrl+F", 94}, {"Alt+F", 104}}) {
    for (int n = 1; n <= 10; ++n) {
      table.push_back({prefix + std::to_string(n), Extended(first_scan + n - 1)});
    }
  }
  for (const auto& [name, scan] : {std::pair{"Ctrl+Left", 115},
                                   {"Ctrl+Right", 116},
                                   {"Ctrl+End", 117},
                                   {"Ctrl+PgDn", 118},
                                   {"Ctrl+Home", 119},
                                   {"Ctrl+PgUp", 132}}) {
    table.push_back({name, Extended(scan)});
  }
  // Ctrl with a letter gives the control character and keeps the letter's scan code.
  for (int i = 0; i < 26; ++i) {
    table.push_back({std::string("Ctrl+") + static_cast<char>('A' + i),
                     Key{static_cast<uint8_t>(i + 1), kLetterScan[i]}});
  }
  for (int i = 0; i < 26; ++i) {
    table.push_back({std::string("Alt+") + static_cast<char>('A' + i), Extended(kLetterScan[i])});
  }
  return table;
}

const std::vector<NamedKey>& Table() {
  static const std::vector<NamedKey> table = BuildTable();
  return table;
}

char LowerAscii(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool EqualIgnoringCase(std::string_view a, std::string_view b) {
  return std::ranges::equal(a, b, [](char x, char y) { return LowerAscii(x) == LowerAscii(y); });
}

const NamedKey* FindExact(Key key) {
  const auto& table = Table();
  const auto it = std::ranges::find(table, key, &NamedKey::key);
  return it == table.end() ? nullptr : &*it;
}

// The scan codes of the punctuation and digit keys of a US keyboard, plain and shifted.
uint8_t PunctuationScan(uint8_t c) {
  if (c >= '1' && c <= '9') return static_cast<uint8_t>(c - '1' + 2);
  if (c == '0') return 11;
  static constexpr std::string_view kShiftedDigits = "!@#$%^&*()";
  if (const size_t at = kShiftedDigits.find(static_cast<char>(c)); at != std::string_view::npos) {
    return static_cast<uint8_t>(at + 2);
  }
  struct Pair {
    char plain, shifted;
    uint8_t scan;
  };
  static constexpr Pair kPairs[] = {{'-', '_', 12}, {'=', '+', 13},  {'[', '{', 26},
                                    {']', '}', 27}, {';', ':', 39},  {'\'', '"', 40},
                                    {'`', '~', 41}, {'\\', '|', 43}, {',', '<', 51},
                                    {'.', '>', 52}, {'/', '?', 53}};
  for (const Pair& pair : kPairs) {
    if (c == static_cast<uint8_t>(pair.plain) || c == static_cast<uint8_t>(pair.shifted)) {
      return pair.scan;
    }
  }
  return 0;
}

std::string Quoted(uint8_t character) {
  std::string text = "\"";
  if (character == '"' || character == '\\') text += '\\';
  AppendUtf8(text, Cp437ToUnicode(character));
  text += '"';
  return text;
}

}  // namespace

std::span<const NamedKey> KeyNameTable() {
  return Table();
}

std::optional<Key> KeyByName(std::string_view name) {
  for (const NamedKey& entry : Table()) {
    if (EqualIgnoringCase(entry.name, name)) return entry.key;
  }
  return std::nullopt;
}

std::string KeyName(Key key) {
  if (const NamedKey* exact = FindExact(key)) return exact->name;
  const uint8_t c = key.character;
  if (c == 0) return "scan:" + std::to_string(key.scan);
  // The scan code did not match, so the character alone names the key.
  if (c <= 26 || c == 27 || c == 32) return FindExact(OrdinaryKey(c))->name;
  // 255 is a no-break space and 127 a control character to most editors: neither would be
  // readable between quotes.
  if ((c > 32 && c < 127) || (c >= 128 && c < 255)) return Quoted(c);
  return "char:" + std::to_string(c);
}

Key OrdinaryKey(uint8_t character) {
  const uint8_t c = character;
  const auto key = [c](uint8_t scan) { return Key{c, scan}; };
  switch (c) {
    case 8:
    case 127:  // Ctrl+Backspace
      return key(kBackspaceScan);
    case 9:
      return key(kTabScan);
    case 13:
      return key(kEnterScan);
    case 27:
      return key(kEscScan);
    case 28:  // Ctrl+Backslash
      return key(43);
    case 29:  // Ctrl+]
      return key(27);
    case 30:  // Ctrl+6
      return key(7);
    case 31:  // Ctrl+-
      return key(12);
    case 32:
      return key(kSpaceScan);
    default:
      break;
  }
  if (c >= 1 && c <= 26) return key(kLetterScan[c - 1]);
  if (c >= 'a' && c <= 'z') return key(kLetterScan[c - 'a']);
  if (c >= 'A' && c <= 'Z') return key(kLetterScan[c - 'A']);
  return key(PunctuationScan(c));
}

std::string KeyNameSuggestion(std::string_view name, std::span<const std::string> more_names) {
  std::vector<std::string> names(more_names.begin(), more_names.end());
  for (const NamedKey& key : KeyNameTable()) names.push_back(key.name);
  // Names of keys in other programs' words, which are too far from ours for edit distance to
  // find.
  struct Synonym {
    std::string_view other;
    std::string_view ours;
  };
  static constexpr Synonym kSynonyms[] = {
      {"Return", "Enter"}, {"CR", "Enter"}, {"None", "NoKey"}, {"BS", "Backspace"}};
  const auto same_word = [](std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
             return std::tolower(static_cast<unsigned char>(x)) ==
                    std::tolower(static_cast<unsigned char>(y));
           });
  };
  for (const Synonym& synonym : kSynonyms) {
    if (same_word(name, synonym.other) &&
        std::find(names.begin(), names.end(), synonym.ours) != names.end()) {
      return "; did you mean '" + std::string(synonym.ours) + "'?";
    }
  }
  // Two letters are too few to guess from: "ab" is no mistyped "Tab".
  if (name.size() <= 2) return "";
  return DidYouMean(name, names);
}

}  // namespace lectern::platform
