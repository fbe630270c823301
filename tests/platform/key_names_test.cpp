#include "platform/key_names.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "frontends/headless/key_script.h"

namespace lectern::platform {
namespace {

using frontends::headless::ParseKeyScript;

// What the script parser makes of a written key; the key script is the reader of record.
std::optional<Key> ReadBack(const std::string& written) {
  const auto parsed = ParseKeyScript(written);
  if (!parsed.ok() || parsed.tokens.size() != 1) return std::nullopt;
  return parsed.tokens[0].key;
}

TEST(KeyNames, EveryNameIsUniqueAndReadsBackAsItsKey) {
  std::set<std::string> names;
  std::set<std::pair<uint8_t, uint8_t>> keys;
  for (const NamedKey& entry : KeyNameTable()) {
    EXPECT_TRUE(names.insert(entry.name).second) << entry.name;
    EXPECT_TRUE(keys.insert({entry.key.character, entry.key.scan}).second) << entry.name;
    EXPECT_EQ(KeyName(entry.key), entry.name);
    EXPECT_EQ(KeyByName(entry.name), entry.key) << entry.name;
    EXPECT_EQ(ReadBack(entry.name), entry.key) << entry.name;
  }
  EXPECT_EQ(KeyNameTable().size(), 5u + 12 + 10 + 30 + 6 + 26 + 26);
  EXPECT_FALSE(KeyByName("").has_value());
  EXPECT_FALSE(KeyByName("F0").has_value());
  EXPECT_FALSE(KeyByName("Enter ").has_value());
}

TEST(KeyNames, KeysWithoutANameGetAFormTheScriptReadsBack) {
  struct Case {
    Key key;
    std::string name;
  };
  const Case cases[] = {
      // An ordinary key is named by its character; the scan code decides only between two names
      // of one character.
      {{13, 0}, "Enter"},     {{13, 50}, "Ctrl+M"},    {{8, 35}, "Ctrl+H"}, {{8, 0}, "Backspace"},
      {{27, 26}, "Esc"},      {{32, 0}, "Space"},      {{1, 0}, "Ctrl+A"},  {{'a', 30}, "\"a\""},
      {{'1', 79}, "\"1\""},  // the 1 of the numeric pad
      {{'"', 40}, R"("\"")"}, {{'\\', 43}, R"("\\")"}, {{130, 0}, "\"é\""}, {{127, 14}, "char:127"},
      {{255, 0}, "char:255"}, {{28, 43}, "char:28"},   {{0, 1}, "scan:1"},  {{0, 0}, "scan:0"},
  };
  for (const Case& c : cases) EXPECT_EQ(KeyName(c.key), c.name) << c.name;
}

TEST(KeyNames, EveryKeyReadsBackAsTheSameKeyToThePlayer) {
  // The player reads the character of an ordinary key and the scan code of an extended one.
  for (int character = 1; character < 256; ++character) {
    const Key key = OrdinaryKey(static_cast<uint8_t>(character));
    const std::string name = KeyName(key);
    const auto back = ReadBack(name);
    ASSERT_TRUE(back.has_value()) << name;
    EXPECT_EQ(*back, key) << name;
  }
  for (int scan = 0; scan < 256; ++scan) {
    const Key key{0, static_cast<uint8_t>(scan)};
    EXPECT_EQ(ReadBack(KeyName(key)), key) << KeyName(key);
  }
}

TEST(KeyNames, OrdinaryKeysCarryTheirUsKeyboardScanCodes) {
  struct Case {
    uint8_t character;
    uint8_t scan;
  };
  for (const Case c : {Case{'1', 2},  Case{'0', 11}, Case{'!', 2},  Case{')', 11},  Case{'-', 12},
                       Case{'+', 13}, Case{'{', 26}, Case{':', 39}, Case{'\'', 40}, Case{'~', 41},
                       Case{'|', 43}, Case{'<', 51}, Case{'.', 52}, Case{'?', 53},  Case{13, 28},
                       Case{10, 36},  Case{27, 1},   Case{127, 14}, Case{130, 0},   Case{255, 0}}) {
    EXPECT_EQ(OrdinaryKey(c.character), (Key{c.character, c.scan})) << int{c.character};
  }
}

}  // namespace
}  // namespace lectern::platform
