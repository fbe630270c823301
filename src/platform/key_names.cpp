#include "platform/key_names.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "platform/cp437.h"
#include "platform/near_names.h"
#include "platform/pc_keys.h"

namespace lectern::platform {
namespace {

// Every named key is a press of the PC keyboard, so its code is the one the BIOS gave that press.
Key Pressed(PcKey key, HeldModifiers held = {}) {
  return *KeyForPress(key, held);
}

PcKey Nth(PcKey first, int n) {
  return static_cast<PcKey>(static_cast<int>(first) + n);
}

std::vector<NamedKey> BuildTable() {
  constexpr HeldModifiers kShift{.shift = true};
  constexpr HeldModifiers kCtrl{.ctrl = true};
  constexpr HeldModifiers kAlt{.alt = true};
  std::vector<NamedKey> table = {
      {"Enter", Pressed(PcKey::Enter)},  {"Esc", Pressed(PcKey::Esc)},
      {"Tab", Pressed(PcKey::Tab)},      {"Backspace", Pressed(PcKey::Backspace)},
      {"Space", *KeyForCharacter(U' ')},
  };
  for (int n = 0; n < 10; ++n) {
    table.push_back({"F" + std::to_string(n + 1), Pressed(Nth(PcKey::F1, n))});
  }
  // F11 and F12 type nothing the player could read through its BIOS call, but a script may
  // still name them.
  table.push_back({"F11", Key{0, ScanCodeOf(PcKey::F11)}});
  table.push_back({"F12", Key{0, ScanCodeOf(PcKey::F12)}});
  const std::pair<const char*, PcKey> cursor_block[] = {
      {"Home", PcKey::Home}, {"Up", PcKey::Up},         {"PgUp", PcKey::PageUp},
      {"Left", PcKey::Left}, {"Right", PcKey::Right},   {"End", PcKey::End},
      {"Down", PcKey::Down}, {"PgDn", PcKey::PageDown}, {"Ins", PcKey::Insert},
      {"Del", PcKey::Delete}};
  for (const auto& [name, key] : cursor_block) table.push_back({name, Pressed(key)});
  for (const auto& [prefix, held] :
       {std::pair{"Shift+F", kShift}, {"Ctrl+F", kCtrl}, {"Alt+F", kAlt}}) {
    for (int n = 0; n < 10; ++n) {
      table.push_back({prefix + std::to_string(n + 1), Pressed(Nth(PcKey::F1, n), held)});
    }
  }
  for (const auto& [name, key] : {std::pair{"Ctrl+Left", PcKey::Left},
                                  {"Ctrl+Right", PcKey::Right},
                                  {"Ctrl+End", PcKey::End},
                                  {"Ctrl+PgDn", PcKey::PageDown},
                                  {"Ctrl+Home", PcKey::Home},
                                  {"Ctrl+PgUp", PcKey::PageUp}}) {
    table.push_back({name, Pressed(key, kCtrl)});
  }
  // Ctrl with a letter gives the control character and keeps the letter's scan code.
  for (int i = 0; i < 26; ++i) {
    table.push_back(
        {std::string("Ctrl+") + static_cast<char>('A' + i), Pressed(Nth(PcKey::A, i), kCtrl)});
  }
  for (int i = 0; i < 26; ++i) {
    table.push_back(
        {std::string("Alt+") + static_cast<char>('A' + i), Pressed(Nth(PcKey::A, i), kAlt)});
  }
  return table;
}

// The vector lives until the program ends and is not modified, so pointers and spans into it stay
// valid.
const std::vector<NamedKey>& Table() {
  static const std::vector<NamedKey> table = BuildTable();
  return table;
}

char LowerAscii(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// Ranges of different length are unequal, so "F1" does not match "F10".
bool EqualIgnoringCase(std::string_view a, std::string_view b) {
  return std::ranges::equal(a, b, [](char x, char y) { return LowerAscii(x) == LowerAscii(y); });
}

// Compares character and scan code together; null when no entry has exactly this pair.
const NamedKey* FindExact(Key key) {
  const auto& table = Table();
  const auto it = std::ranges::find(table, key, &NamedKey::key);
  return it == table.end() ? nullptr : &*it;
}

// A quote or backslash gets a backslash before it, so that it cannot be taken for the end of the
// text or an escape.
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

// Knows table names only: the quoted, "char:" and "scan:" forms that KeyName can produce give
// nothing here.
std::optional<Key> KeyByName(std::string_view name) {
  for (const NamedKey& entry : Table()) {
    if (EqualIgnoringCase(entry.name, name)) return entry.key;
  }
  return std::nullopt;
}

std::string KeyName(Key key) {
  if (const NamedKey* exact = FindExact(key)) return exact->name;
  const uint8_t c = key.character;
  // Scan code 114, for instance, has no table entry and becomes "scan:114".
  if (c == 0) return "scan:" + std::to_string(key.scan);
  // The scan code did not match, so the character alone names the key.
  if (c <= 26 || c == 27 || c == 32) return FindExact(OrdinaryKey(c))->name;
  // 255 is a no-break space and 127 a control character to most editors: neither would be
  // readable between quotes.
  if ((c > 32 && c < 127) || (c >= 128 && c < 255)) return Quoted(c);
  // Left for 28 to 31, 127 and 255.
  return "char:" + std::to_string(c);
}

Key OrdinaryKey(uint8_t character) {
  const std::optional<PcKey> key = KeyTypingCharacter(character);
  return Key{character, key ? ScanCodeOf(*key) : uint8_t{0}};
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
