/*
 * Checks how ParseKeyScript turns script text into tokens, and the exact message it gives when it
 * cannot. Tests of key presses go through ParsedKeys, which strips the tokens down to pairs of
 * character byte and scan code. Tests of waits, outputs and errors call the parser directly, since
 * they need the other token kinds or the error text. The tests share no state, so their order does
 * not matter.
 */
#include "frontends/headless/key_script.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace lectern::frontends::headless {
namespace {

using platform::Key;

// Uses EXPECT because ASSERT cannot be used in a function that returns a value. After a failed
// parse the loop goes over whatever tokens came back, so the caller's comparison usually fails too
// and prints the script.
std::vector<Key> ParsedKeys(std::string_view script) {
  const ParsedKeyScript parsed = ParseKeyScript(script);
  EXPECT_TRUE(parsed.ok()) << parsed.error;
  std::vector<Key> keys;
  for (const ScriptToken& token : parsed.tokens) {
    EXPECT_EQ(token.kind, TokenKind::Key) << script;
    keys.push_back(token.key);
  }
  return keys;
}

// An extended key has character 0 and is told apart by its scan code alone: F1 is {0, 59}.
Key Ext(uint8_t scan) {
  return Key{0, scan};
}

// Function keys are checked at both ends of each run of ten: Shift+F1 is 84 and Shift+F10 is 84 +
// 9 = 93. F11 and F12 do not follow on from F10 (68); they are 133 and 134.
TEST(KeyScriptNames, GiveTheBytesOfEachKeyGroup) {
  struct Case {
    std::string_view script;
    std::vector<Key> keys;
  };
  const Case cases[] = {
      {"Enter Esc Tab Backspace Space", {{13, 28}, {27, 1}, {9, 15}, {8, 14}, {32, 57}}},
      {"F1 F2 F9 F10 F11 F12", {Ext(59), Ext(60), Ext(67), Ext(68), Ext(133), Ext(134)}},
      {"Home Up PgUp Left Right End Down PgDn Ins Del",
       {Ext(71), Ext(72), Ext(73), Ext(75), Ext(77), Ext(79), Ext(80), Ext(81), Ext(82), Ext(83)}},
      {"Shift+F1 Shift+F10 Ctrl+F1 Ctrl+F10 Alt+F1 Alt+F10",
       {Ext(84), Ext(93), Ext(94), Ext(103), Ext(104), Ext(113)}},
      {"Ctrl+Left Ctrl+Right Ctrl+End Ctrl+PgDn Ctrl+Home Ctrl+PgUp",
       {Ext(115), Ext(116), Ext(117), Ext(118), Ext(119), Ext(132)}},
      {"Ctrl+A Ctrl+H Ctrl+M Ctrl+Z", {{1, 30}, {8, 35}, {13, 50}, {26, 44}}},
      // Names ignore case.
      {"enter ESC f12 shift+f3 CTRL+pgup ctrl+b aLt+X",
       {{13, 28}, {27, 1}, Ext(134), Ext(86), Ext(132), {2, 48}, Ext(45)}},
  };
  for (const Case& c : cases) EXPECT_EQ(ParsedKeys(c.script), c.keys) << c.script;
}

TEST(KeyScriptNames, AltAndCtrlLettersUseTheLetterScanCodes) {
  // The letter keys row by row, with their scan codes.
  const std::string_view rows = "QWERTYUIOPASDFGHJKLZXCVBNM";
  // Runs parallel to `rows`, so both need 26 entries in the same order. The codes jump where a new
  // keyboard row starts: P is 25 and A is 30, L is 38 and Z is 44.
  const uint8_t scans[] = {16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 30, 31, 32,
                           33, 34, 35, 36, 37, 38, 44, 45, 46, 47, 48, 49, 50};
  for (size_t i = 0; i < rows.size(); ++i) {
    const char letter = rows[i];
    // A gives 1 and Z gives 26. Ctrl+M therefore has Enter's character, 13, and only its scan
    // code, 50 instead of 28, tells the two apart.
    const auto character = static_cast<uint8_t>(letter - 'A' + 1);
    EXPECT_EQ(ParsedKeys(std::string("Alt+") + letter), std::vector<Key>{Ext(scans[i])}) << letter;
    EXPECT_EQ(ParsedKeys(std::string("Ctrl+") + letter), (std::vector<Key>{{character, scans[i]}}))
        << letter;
    // Typed letters carry the same scan codes, in either case.
    const std::string typed = {'"', letter, static_cast<char>(letter - 'A' + 'a'), '"'};
    // Adding 32 turns an ASCII capital into its small letter: Q is 81 and q is 113, both with scan
    // code 16.
    EXPECT_EQ(ParsedKeys(typed), (std::vector<Key>{{static_cast<uint8_t>(letter), scans[i]},
                                                   {static_cast<uint8_t>(letter + 32), scans[i]}}))
        << letter;
  }
}

TEST(KeyScriptText, TypesEachCharacterInCodePage437) {
  struct Case {
    std::string_view script;
    std::vector<Key> keys;
  };
  // The smiley is byte 1 in code page 437, the same character as Ctrl+A, so it gets scan code 30
  // and not 0. The tab case is no raw string because it needs a real tab byte; a backslash and t
  // would be an unknown escape. Empty quotes type nothing, and two quoted texts may touch.
  const Case cases[] = {
      // White space, commas and # are literal between quotes.
      {R"("a 1,#")", {{'a', 30}, {' ', 57}, {'1', 2}, {',', 51}, {'#', 4}}},
      {R"("say \"hi\" \\")",
       {{'s', 31},
        {'a', 30},
        {'y', 21},
        {' ', 57},
        {'"', 40},
        {'h', 35},
        {'i', 23},
        {'"', 40},
        {' ', 57},
        {'\\', 43}}},
      // Characters beyond ASCII have no key of their own: scan code 0.
      {"\"é½█☺\"", {{130, 0}, {171, 0}, {219, 0}, {1, 30}}},
      {"\"a\tb\"", {{'a', 30}, {9, 15}, {'b', 48}}},
      {R"("" "x""y")", {{'x', 45}, {'y', 21}}},
  };
  for (const Case& c : cases) EXPECT_EQ(ParsedKeys(c.script), c.keys) << c.script;
}

// With `char:` the scan code follows from the character: 13 gets Enter's 28, not the 50 of Ctrl+M,
// and 255 has no key, so 0. With `scan:` the character is 0.
TEST(KeyScriptText, CharAndScanGiveAnyKey) {
  EXPECT_EQ(ParsedKeys("char:65 char:13 char:1 char:255 CHAR:97 scan:0 scan:59 Scan:255"),
            (std::vector<Key>{
                {65, 30}, {13, 28}, {1, 30}, {255, 0}, {97, 30}, Ext(0), Ext(59), Ext(255)}));
}

TEST(KeyScriptSyntax, CommentsAndCommasSeparateTokens) {
  EXPECT_EQ(ParsedKeys("Enter,Esc # F13 is no key, but this is a comment\n"
                       "\t Tab,,Space#comment right after a token\r\n"
                       "# a whole line\n"
                       "  F1"),
            (std::vector<Key>{{13, 28}, {27, 1}, {9, 15}, {32, 57}, Ext(59)}));
  // A script without tokens is valid. The second check looks at ok() because a failed parse leaves
  // the token list empty as well.
  EXPECT_TRUE(ParseKeyScript("").tokens.empty());
  EXPECT_TRUE(ParseKeyScript("  # nothing\n,,").ok());
}

// The word before the colon ignores case, but the file name keeps its own. Quotes let a name hold
// spaces, commas and #, and `wait:0` still yields a token.
TEST(KeyScriptSyntax, ReadsWaitsAndOutputs) {
  const ParsedKeyScript parsed = ParseKeyScript(
      "wait:250 shot:a.png dump:out/Text.TXT\nstate:s.json WAIT:0 Shot:\"my file, #1.PNG\" Alt+X "
      "settle SETTLE");
  ASSERT_TRUE(parsed.ok()) << parsed.error;
  const std::vector<ScriptToken> expected = {
      WaitToken(250),
      OutputToken(TokenKind::Shot, "a.png"),
      OutputToken(TokenKind::Dump, "out/Text.TXT"),
      OutputToken(TokenKind::State, "s.json"),
      WaitToken(0),
      OutputToken(TokenKind::Shot, "my file, #1.PNG"),
      KeyToken({0, 45}),
      SettleToken(),
      SettleToken(),
  };
  EXPECT_EQ(parsed.tokens, expected);
}

// Positions are line:column, both counted from 1. Most errors point at the start of the token, but
// one inside quotes points at the character: in "a\nb" the backslash is in column 3.
TEST(KeyScriptErrors, NameThePositionAndTheToken) {
  struct Case {
    // Both are owning strings: one script holds a NUL and needs its explicit length of 5, and some
    // errors are joined from temporaries that a view would outlive.
    std::string script;
    std::string error;
  };
  // A name with no key near it says how characters and key names are written.
  const std::string no_near =
      "; a character is typed between quotes (\"x\"); lectern help keys lists "
      "the key names";
  // In the case with two é, F13 starts at column 6; counting bytes would give 8. The wait of
  // twenty nines does not fit in 64 bits and must be refused, not wrapped round.
  const Case cases[] = {
      {"Enter F13", "key script 1:7: unknown key name 'F13'; did you mean 'F1', 'F3' or 'F10'?"},
      {"Entr", "key script 1:1: unknown key name 'Entr'; did you mean 'Enter'?"},
      {"Return", "key script 1:1: unknown key name 'Return'; did you mean 'Enter'?"},
      {"PageDown", "key script 1:1: unknown key name 'PageDown'; did you mean 'PgDn'?"},
      {"Enter\n  x", "key script 2:3: unknown key name 'x'" + no_near},
      {"Ctrl+ Ctrl+1",
       "key script 1:1: unknown key name 'Ctrl+'; did you mean 'Ctrl+F1', 'Ctrl+F2' or "
       "'Ctrl+F3'?"},
      {"settled", "key script 1:1: unknown key name 'settled'" + no_near},
      // Columns count characters, not bytes.
      {"\"éé\" F13", "key script 1:6: unknown key name 'F13'; did you mean 'F1', 'F3' or 'F10'?"},
      {"Tab\n  \"abc", "key script 2:3: unterminated quote in '\"abc'"},
      {"\"ab\ncd\"", "key script 1:1: unterminated quote in '\"ab'"},
      {"shot:\"a.png", "key script 1:6: unterminated quote in '\"a.png'"},
      {"wait:abc", "key script 1:1: bad number in 'wait:abc'"},
      {"wait:", "key script 1:1: bad number in 'wait:'"},
      {"wait:-5", "key script 1:1: bad number in 'wait:-5'"},
      {"wait:+5", "key script 1:1: bad number in 'wait:+5'"},
      {"wait:12ms", "key script 1:1: bad number in 'wait:12ms'"},
      {"wait:99999999999999999999", "key script 1:1: bad number in 'wait:99999999999999999999'"},
      {"char:0", "key script 1:1: character outside 1 to 255 in 'char:0'"},
      {"char:256", "key script 1:1: character outside 1 to 255 in 'char:256'"},
      {"scan:256", "key script 1:1: scan code outside 0 to 255 in 'scan:256'"},
      {"F1 \"a€\"", "key script 1:6: '€' has no code page 437 form in '\"a€\"'"},
      {"\"a\\nb\"", "key script 1:3: unknown escape (only \\\" and \\\\) in '\"a\\nb\"'"},
      {std::string("\"a\0b\"", 5),
       "key script 1:3: a NUL character is not a key in '\"a" + std::string(1, '\0') + "b\"'"},
      {"\"a\xFF\"", "key script 1:3: invalid UTF-8 in '\"a\xFF\"'"},
      {"foo:1", "key script 1:1: unknown token 'foo:1'"},
      {"shot: x", "key script 1:1: missing file name in 'shot:'"},
      // A screenshot is written as PNG, so its name must say so.
      {"shot:a.jpg", "key script 1:1: a screenshot is a PNG file (FILE.png) in 'shot:a.jpg'"},
      {"shot:\"my png\"",
       "key script 1:1: a screenshot is a PNG file (FILE.png) in 'shot:\"my png\"'"},
      {"shot:.png", "key script 1:1: a screenshot is a PNG file (FILE.png) in 'shot:.png'"},
      {"state:\"\"", "key script 1:1: missing file name in 'state:\"\"'"},
  };
  for (const Case& c : cases) {
    const ParsedKeyScript parsed = ParseKeyScript(c.script);
    EXPECT_EQ(parsed.error, c.error) << c.script;
    // One bad token discards the whole script: `Enter F13` does not even keep the Enter.
    EXPECT_TRUE(parsed.tokens.empty()) << c.script;
  }
}

}  // namespace
}  // namespace lectern::frontends::headless
