// Help text turned into roff for the manual pages: what roff would take as a request or an
// escape, or could not show, is written so that the page shows the text as the help prints it.
#include "app/command_description.h"

#include <gtest/gtest.h>

#include <sstream>

namespace lectern::testing {
namespace {

TEST(RoffText, WritesWhatRoffWouldReadAsMarkupAsPlainText) {
  struct Case {
    const char* what;
    const char* text;
    const char* roff;
  };
  const Case cases[] = {
      {"a line starting with a dot, a request to roff", "a\n.TH x\n'so y", "a\n\\&.TH x\n\\&'so y"},
      {"a dot inside a line", "F1..F12", "F1..F12"},
      {"a backslash, an escape to roff", R"(\" and \\)", R"(\e" and \e\e)"},
      {"a dash, a hyphen to roff", "--keys=A-Z", "\\-\\-keys=A\\-Z"},
      {"a letter beyond ASCII", "\xC3\xA9t\xC3\xA9", "\\[u00E9]t\\[u00E9]"},
      {"a character of four bytes", "\xF0\x9F\x93\x96", "\\[u1F4D6]"},
      {"a sequence cut short", "a\xE2\x82", "a?"},
      {"a stray continuation byte", "\x80z", "?z"},
      {"a start followed by no continuation", "\xC3z", "?z"},
  };
  for (const Case& c : cases) EXPECT_EQ(app::RoffText(c.text), c.roff) << c.what;
}

TEST(RoffParagraph, BreaksLongTextIntoShortSourceLinesAtSpaces) {
  std::string text;
  for (int i = 0; i < 40; ++i) text += "--word" + std::to_string(i) + " ";
  text += ".last";
  const std::string roff = app::RoffParagraph(text);
  std::istringstream lines(roff);
  std::string all;
  for (std::string line; std::getline(lines, line);) {
    EXPECT_LT(line.size(), 80u) << line;
    // A line that starts with what was a word's dot must not become a request.
    EXPECT_NE(line.front(), '.') << line;
    all += (all.empty() ? "" : " ") + line;
  }
  EXPECT_EQ(all, app::RoffText(text));
}

}  // namespace
}  // namespace lectern::testing
