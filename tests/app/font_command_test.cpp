// `lectern font import|export` as a person types it: statuses, messages and the files written.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "../tools/fonts/font_fixtures.h"
#include "app/tool_commands.h"
#include "platform/png_file.h"
#include "tools/fonts/font_convert.h"
#include "tools/fonts/font_sheet.h"

namespace lectern::tools {
namespace {

using testing::BdfChar;
using testing::MakeBdf;

// Runs the font subcommands in-process through app::RunFontCommand and checks three things: the
// exit status, what was printed, and the files left on disk. Each test writes small BDF fonts into
// the fixture's folder, passes their paths to RunFont and inspects the Outcome it returns. Files
// that were written are read back with ReadFontsFile or ReadPng, so import and export are checked
// through their results. The failure tests separate status 64, for a bad command line, from status
// 1, for a file that cannot be used.
struct Outcome {
  int status;
  std::string err;
  std::string out;
};

// The arguments start at the subcommand, such as "import". Both captures must begin before the
// command runs, or its output would go to the test log and the strings here would be empty.
Outcome RunFont(const std::vector<std::string>& args) {
  ::testing::internal::CaptureStderr();
  ::testing::internal::CaptureStdout();
  const int status = platform::ExitCode(app::RunFontCommand(args));
  std::string err = ::testing::internal::GetCapturedStderr();
  return {status, std::move(err), ::testing::internal::GetCapturedStdout()};
}

class FontCommand : public ::testing::Test {
 protected:
  std::string Font(const std::string& name, const std::vector<BdfChar>& chars) {
    return dir.Write(name, MakeBdf(chars)).string();
  }
  std::string Path(const std::string& name) const { return (dir.path() / name).string(); }

  testing::FontTempDir dir;
  // A blank space three columns wide and a 3 by 3 ring for 'o', enough for a font that imports
  // without complaint.
  const std::vector<BdfChar> small_ = {{.encoding = 32, .rows = {"..."}},
                                       {.encoding = 'o', .rows = {"###", "#.#", "###"}}};
};

TEST_F(FontCommand, ImportWritesOneRecordPerFontAndExportDrawsTheChosenOne) {
  const std::string first = Font("first.bdf", small_);
  const std::string second = Font("second.bdf", {{.encoding = 'l', .rows = {"#", "#"}}});
  // One --name for two fonts goes to the first, while --height and --space apply beyond the first,
  // as the checks on fonts[1] show.
  const Outcome import = RunFont({"import", first, second, "-o", Path("FONTS"), "--name=Rund·Grüße",
                                  "--height=9", "--space=2"});
  ASSERT_EQ(import.status, 0) << import.err;
  EXPECT_EQ(import.out, "imported 2 fonts into " + Path("FONTS") + " (" +
                            std::to_string(std::filesystem::file_size(Path("FONTS"))) +
                            " bytes)\n");
  const std::vector<store::FontFields> fonts = ReadFontsFile(Path("FONTS"));
  // Must stop the test on failure, because fonts[0] and fonts[1] are indexed below.
  ASSERT_EQ(fonts.size(), 2u);
  // The literal is split because a hex escape takes every hex digit after it, so the final e would
  // join \xE1. The name has 10 characters but 13 bytes in UTF-8, so the limit of 12 cannot be
  // counting typed bytes.
  EXPECT_EQ(fonts[0].FontName,
            "Rund\xFAGr\x81\xE1"
            "e");                          // typed in UTF-8, kept in code page 437
  EXPECT_EQ(fonts[1].FontName, "second");  // no second --name: the file's
  EXPECT_EQ(fonts[1].Height, 9);
  // The difference between neighbouring starts is a glyph's width: here the space's, set by
  // --space=2, as second.bdf defines only 'l'.
  EXPECT_EQ(fonts[1].GlyphStart[33] - fonts[1].GlyphStart[32], 2);

  // --font counts from 1, so 2 selects fonts[1].
  const Outcome exported = RunFont({"export", Path("FONTS"), "-o", Path("sheet.png"), "--font=2"});
  ASSERT_EQ(exported.status, 0) << exported.err;
  const std::optional<platform::RgbImage> sheet = platform::ReadPng(Path("sheet.png"));
  ASSERT_TRUE(sheet);
  EXPECT_EQ(sheet->rgb, RenderFontSheet(fonts[1]).rgb);
}

TEST_F(FontCommand, BadCommandLinesEndWithStatus64) {
  const std::string font = Font("f.bdf", small_);
  const std::string out = Path("FONTS");
  struct Case {
    std::vector<std::string> args;
    std::string expected;
  };
  // The export case names a FONTS file that does not exist and still expects 64, so --font=5 must
  // be rejected before the file is opened.
  const Case cases[] = {
      {{"import", font, font, font, font, font, "-o", out},
       "5 fonts given; a FONTS file holds at most 4"},
      {{"import", font, "-o", out, "--name=a", "--name=b"}, "2 names for 1 fonts"},
      {{"import", font, "-o", out, "--height=0"}, "--height"},
      {{"import", font, "-o", out, "--name=Жук"}, "\"Жук\" has a character outside code page 437"},
      {{"import", font, "-o", out, "--name=thirteen char"}, "is longer than 12 characters"},
      {{"import", font}, "--output is required"},
      {{"export", out, "-o", Path("s.png"), "--font=5"}, "--font"},
      {{"convert"}, "subcommand"},
      {{}, "subcommand"},
  };
  for (const Case& c : cases) {
    const Outcome outcome = RunFont(c.args);
    EXPECT_EQ(outcome.status, 64) << c.expected;
    EXPECT_NE(outcome.err.find(c.expected), std::string::npos) << outcome.err;
    // rfind with position 0 can match only at the start, which makes this a prefix test.
    EXPECT_EQ(outcome.err.rfind("lectern: ", 0), 0u) << outcome.err;
  }
  // The import cases that give an output share this path, so one check after the loop shows that
  // none of them wrote it.
  EXPECT_FALSE(std::filesystem::exists(out));
}

TEST_F(FontCommand, FilesThatCannotBeUsedEndWithStatus1AndAMessage) {
  const std::string bad =
      dir.Write("bad.bdf", "STARTFONT 2.1\nFONTBOUNDINGBOX 8 8 0 -1\nBBX\n").string();
  const std::string one_font = Path("ONE");
  // This valid file serves two cases: as an import source that is not a font, and as an export
  // source with too few fonts.
  ASSERT_EQ(RunFont({"import", Font("f.bdf", small_), "-o", one_font}).status, 0);
  dir.Write("SHORT", std::string(100, '\0'));
  // Split after \x01 because f and c are hex digits and would extend the escape. The length 9 is
  // that byte plus the eight characters after it.
  dir.Write("pcf.pcf", std::string("\x01"
                                   "fcp rest",
                                   9));
  struct Case {
    std::vector<std::string> args;
    std::string expected;
  };
  const Case cases[] = {
      {{"import", bad, "-o", Path("FONTS")}, "lectern: " + bad + ": not a font that can be read"},
      {{"import", Path("missing.bdf"), "-o", Path("FONTS")},
       "missing.bdf: cannot be opened (no such file)"},
      {{"import", Path("pcf.pcf"), "-o", Path("FONTS")}, "pcf.pcf: not a font that can be read"},
      {{"import", Path("ONE"), "-o", Path("FONTS")},
       "ONE: not a font that can be read (BDF, PCF, PSF, Windows FNT or FON, or an outline font)"},
      {{"export", Path("SHORT"), "-o", Path("s.png")},
       "100 bytes, not a whole number of 2329-byte"},
      {{"export", one_font, "-o", Path("s.png"), "--font=2"}, "has 1 font, no font 2"},
  };
  for (const Case& c : cases) {
    const Outcome outcome = RunFont(c.args);
    EXPECT_EQ(outcome.status, 1) << c.expected;
    EXPECT_NE(outcome.err.find(c.expected), std::string::npos) << outcome.err;
  }
}

TEST_F(FontCommand, CharactersLeftOutAreListedOnStderr) {
  std::vector<BdfChar> wide;
  // Codes 33 to 126 are 94 characters. 6 + 89 * 20 = 1786 columns fit in 1801 and one more would
  // need 1806, so the last five, from 33 + 89 = 122, are left out.
  for (int code = 33; code <= 126; ++code) {
    wide.push_back({.encoding = code, .rows = {std::string(20, '#')}});
  }
  const Outcome outcome = RunFont({"import", Font("wide.bdf", wide), "-o", Path("FONTS")});
  // Leaving characters out is reported but is not a failure.
  EXPECT_EQ(outcome.status, 0);
  // After the 6-column space (the bounding box width), 89 characters of 20 columns fit.
  EXPECT_NE(outcome.err.find("lectern: "), std::string::npos);
  EXPECT_NE(
      outcome.err.find("left out 5 characters that did not fit in 1801 columns: 122-126 z{|}~"),
      std::string::npos)
      << outcome.err;
}

}  // namespace
}  // namespace lectern::tools
