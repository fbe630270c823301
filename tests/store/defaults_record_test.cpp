/*
 * Pins the byte layout of the DEFAULTS record from both sides. BuildDefaults turns fields into 37
 * bytes, ParseDefaults turns bytes back into fields, and the Settings accessors read the same
 * bytes in place. Round trips alone would miss a mistake made alike in building and parsing, so
 * another test compares the built bytes with literal values.
 */
#include "store/defaults_record.h"

#include <gtest/gtest.h>

#include <random>

#include "random_bytes.h"

namespace lectern::store {
namespace {

using Bytes = std::vector<uint8_t>;

using testing::RandomBytes;

// A DEFAULTS record comes back byte for byte through its parser, so a decompiled lesson can
// rebuild it exactly.
TEST(DefaultsRecord, RoundTrips) {
  // The fixed seed repeats the same sequence on each run, so a failing pass number can be
  // reproduced.
  std::mt19937 random(7);
  for (int i = 0; i < 50; ++i) {
    // Random bytes include name lengths above eight and leftovers behind short names, and the
    // parser must keep these too for the record to match.
    const Bytes defaults = RandomBytes(37, random);
    ASSERT_EQ(BuildDefaults(ParseDefaults(defaults)), defaults) << "pass " << i;
  }
  DefaultsFields settings;
  settings.StartFrame = 3;
  settings.ProgramName = "TOUR";
  settings.GlobalKeys[2] = {.Code = 0x3B, .Char = 0, .TargetFrame = 7};
  const DefaultsFields parsed = ParseDefaults(BuildDefaults(settings));
  EXPECT_EQ(parsed.StartFrame, 3);
  EXPECT_EQ(parsed.ProgramName, "TOUR");
  EXPECT_EQ(parsed.GlobalKeys[2], settings.GlobalKeys[2]);
  // A short file reads its missing bytes as zeros.
  EXPECT_EQ(ParseDefaults(Bytes{1, 1}).FrameNameColumn, 0);
}

TEST(DefaultsRecord, DefaultsRecordIsLaidOutAsTheSettingsFileIs) {
  const Bytes built = BuildDefaults({.StartFrame = 0x0201,
                                     .StartScreenMode = 6,
                                     .ProgramName = "LESSON",
                                     .GlobalKeys = {{{.Code = 0x3B, .Char = 0, .TargetFrame = 7}}},
                                     .FrameNameColumn = 70});
  ASSERT_EQ(built.size(), 37u);
  // After four single bytes and the screen mode come the keys, four bytes each with the target's
  // low byte first. The second key was not given, so it holds 0, 0x13 and -1 as FF FF.
  EXPECT_EQ(Bytes(built.begin(), built.begin() + 13),
            (Bytes{0, 0, 70, 1, 6, 0x3B, 0, 7, 0, 0, 0x13, 0xFF, 0xFF}));
  // Five keys of four bytes fill 5 to 24, so the start frame follows at 25, low byte first.
  EXPECT_EQ(built[25], 0x01);
  EXPECT_EQ(built[26], 0x02);
  EXPECT_EQ(Bytes(built.begin() + 27, built.begin() + 34),
            (Bytes{6, 'L', 'E', 'S', 'S', 'O', 'N'}));
  // The name's length byte is 27 and its eight characters take 28 to 35, which leaves this one
  // byte at the end.
  EXPECT_EQ(built[36], 0);
}

// The player's settings record and the tools' fields read the same bytes.
TEST(DefaultsRecord, SettingsAccessorsReadWhatTheFieldsSay) {
  DefaultsFields fields{.StartFrame = -2,
                        .StartScreenMode = 7,
                        .ProgramName = "QUIZ",
                        .ShowFrameNameFlag = 1,
                        .FlushKeys = 1,
                        .FrameNameColumn = 40,
                        .FrameNameRow = 25};
  fields.GlobalKeys[4] = {.Code = 27, .Char = 27, .TargetFrame = 3};
  Settings settings;
  const Bytes bytes = BuildDefaults(fields);
  // The copy checks no bounds, so the settings array must be at least as long as the built record.
  std::copy(bytes.begin(), bytes.end(), settings.bytes.begin());
  EXPECT_EQ(settings.StartFrame(), -2);
  EXPECT_EQ(settings.StartScreenMode(), 7);
  EXPECT_EQ(settings.ProgramName(), "QUIZ");
  EXPECT_EQ(settings.ShowFrameNameFlag(), 1);
  EXPECT_EQ(settings.FlushKeys(), 1);
  EXPECT_EQ(settings.FrameNameColumn(), 40);
  EXPECT_EQ(settings.FrameNameRow(), 25);
  for (int i = 0; i < kGlobalKeyCount; ++i) {
    EXPECT_EQ(settings.GlobalKeys(i), fields.GlobalKeys[static_cast<size_t>(i)]) << i;
  }
}

}  // namespace
}  // namespace lectern::store
