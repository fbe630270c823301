/*
 * Checks how a lesson's DEFAULTS file becomes a 37-byte settings record. LessonBuilder writes the
 * file to a folder, ReadDefaults fills the record from it and returns Missing, Short or Read, and
 * the accessors show what arrived. Missing and short files must both end in the same built-in
 * values, so one helper checks them. The last test skips the file and sets the record's bytes
 * directly.
 */
#include "shell/settings.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "lesson_builder.h"
#include "store/record_writer.h"

namespace lectern::shell {
namespace {

using store::GlobalKey;
using store::kGlobalKeyCount;
using store::Settings;
using testing::LessonBuilder;

// The frame name's column is the one built-in value that depends on the caller: it equals the
// screen width passed in, 40 or 80 here.
void ExpectBuiltInDefaults(const Settings& settings, uint8_t screen_columns) {
  EXPECT_EQ(settings.ProgramName(), "AUTHOR");
  EXPECT_EQ(settings.StartFrame(), 0);
  EXPECT_EQ(settings.StartScreenMode(), 0);
  EXPECT_EQ(settings.ShowFrameNameFlag(), 0);
  EXPECT_EQ(settings.FlushKeys(), 0);
  EXPECT_EQ(settings.FrameNameColumn(), screen_columns);
  EXPECT_EQ(settings.FrameNameRow(), 1);
  for (int i = 0; i < kGlobalKeyCount; ++i) {
    const GlobalKey key = settings.GlobalKeys(i);
    EXPECT_EQ(key.Code, 0) << i;
    EXPECT_EQ(key.Char, 0x13) << i;  // Ctrl+S
    EXPECT_EQ(key.TargetFrame, -1) << i;
  }
}

// A settings record that differs from the built-in one in every field.
Settings Scrambled() {
  Settings settings;
  // Any field the fallback failed to write would show: the start frame would read 0x5A5A, which is
  // 23130, instead of 0.
  settings.bytes.fill(0x5A);
  return settings;
}

TEST(Defaults, WithoutAFileTheBuiltInSettingsTakeOverSilently) {
  LessonBuilder lesson;
  lesson.WithoutDefaults();
  lesson.Write();
  Settings settings = Scrambled();
  // A width of 40 proves that the name column follows the argument and is not fixed at 80.
  EXPECT_EQ(ReadDefaults(settings, platform::HostFolder(), lesson.directory(), 40),
            DefaultsStatus::Missing);
  ExpectBuiltInDefaults(settings, 40);
}

TEST(Defaults, AFileShorterThanARecordGivesTheBuiltInSettingsAndSaysSo) {
  // An empty file, one that stops among the global keys, and one a single byte short of a record.
  for (size_t length : {0, 20, 36}) {
    LessonBuilder lesson;
    // The bytes are not zero, so a partial copy would show, for example as start screen mode 1
    // instead of 0.
    lesson.File("DEFAULTS", std::vector<uint8_t>(length, 0x01));
    lesson.Write();
    Settings settings = Scrambled();
    EXPECT_EQ(ReadDefaults(settings, platform::HostFolder(), lesson.directory(), 80),
              DefaultsStatus::Short)
        << length;
    ExpectBuiltInDefaults(settings, 80);
  }
}

TEST(Defaults, AFileLongerThanARecordIsReadFromItsFirst37Bytes) {
  LessonBuilder lesson;
  std::vector<uint8_t> bytes = store::BuildDefaults({.StartFrame = 3, .ProgramName = "LONGER"});
  // Makes 40 bytes. The extra three must neither change the status to Short nor reach a field.
  bytes.insert(bytes.end(), {9, 9, 9});
  lesson.File("DEFAULTS", bytes);
  lesson.Write();
  Settings settings;
  EXPECT_EQ(ReadDefaults(settings, platform::HostFolder(), lesson.directory(), 80),
            DefaultsStatus::Read);
  EXPECT_EQ(settings.StartFrame(), 3);
  EXPECT_EQ(settings.ProgramName(), "LONGER");
}

TEST(Defaults, EveryFieldIsReadAsWritten) {
  LessonBuilder lesson;
  // Negative and two-byte values test sign and byte order: 513 is 0x0201, and swapped bytes would
  // read 258.
  lesson.Defaults({.StartFrame = -300,
                   .StartScreenMode = 6,
                   .ProgramName = "EIGHTCHR",
                   .GlobalKeys = {{{.Code = 0x3B, .Char = 0, .TargetFrame = 12},
                                   {.Code = 27, .Char = 27, .TargetFrame = -1},
                                   {.Code = 0, .Char = 'Q', .TargetFrame = 513}}},
                   .ShowFrameNameFlag = 1,
                   .FlushKeys = 2,
                   .FrameNameColumn = 70,
                   .FrameNameRow = 25});
  lesson.Write();
  // The lookup must ignore case, because on a case-sensitive host only the lower-case name now
  // exists.
  std::filesystem::rename(lesson.directory() / "DEFAULTS", lesson.directory() / "defaults");
  Settings settings;
  ASSERT_EQ(ReadDefaults(settings, platform::HostFolder(), lesson.directory(), 80),
            DefaultsStatus::Read);
  EXPECT_EQ(settings.StartFrame(), -300);
  EXPECT_EQ(settings.StartScreenMode(), 6);
  EXPECT_EQ(settings.ProgramName(), "EIGHTCHR");
  EXPECT_EQ(settings.ShowFrameNameFlag(), 1);
  EXPECT_EQ(settings.FlushKeys(), 2);
  EXPECT_EQ(settings.FrameNameColumn(), 70);
  EXPECT_EQ(settings.FrameNameRow(), 25);
  struct Expected {
    uint8_t code, character;
    int16_t target;
  };
  // Only three keys were given, so the last two keep the field defaults: code 0, character 0x13,
  // target -1.
  const Expected keys[kGlobalKeyCount] = {
      {0x3B, 0, 12}, {27, 27, -1}, {0, 'Q', 513}, {0, 0x13, -1}, {0, 0x13, -1}};
  for (int i = 0; i < kGlobalKeyCount; ++i) {
    EXPECT_EQ(settings.GlobalKeys(i).Code, keys[i].code) << i;
    EXPECT_EQ(settings.GlobalKeys(i).Char, keys[i].character) << i;
    EXPECT_EQ(settings.GlobalKeys(i).TargetFrame, keys[i].target) << i;
  }
}

TEST(Defaults, AProgramNameLengthBeyondEightReadsOnlyTheEightCharacterBytes) {
  Settings settings;
  SetBuiltInDefaults(settings, 80);
  settings.bytes[27] = 200;
  // Fills nine bytes, 28 to 36. The name may use only 28 to 35, so a ninth Z would mean that the
  // length was cut one too late.
  std::fill(settings.bytes.begin() + 28, settings.bytes.end(), 'Z');
  EXPECT_EQ(settings.ProgramName(), "ZZZZZZZZ");
}

}  // namespace
}  // namespace lectern::shell
