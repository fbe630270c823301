// The table of the learner's messages: each message has a name of its own, and a message's values
// go where its text says, whatever their number.
#include "screen/learner_messages.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace lectern::screen {
namespace {

TEST(LearnerMessages, EachHasANameOfItsOwnInLowerCaseWords) {
  std::set<std::string_view> names;
  for (const LearnerMessageEntry& entry : kLearnerMessages) {
    EXPECT_TRUE(names.insert(entry.name).second) << entry.name;
    EXPECT_FALSE(entry.text.empty()) << entry.name;
    EXPECT_EQ(entry.name.find_first_not_of("abcdefghijklmnopqrstuvwxyz-"), std::string_view::npos)
        << entry.name;
  }
}

TEST(LearnerMessages, ValuesFillThePlacesInOrder) {
  struct Case {
    LearnerMessage message;
    std::initializer_list<std::string_view> values;
    const char* text;
  };
  const Case cases[] = {
      {LearnerMessage::FontsNotPresent, {}, "FONTS not present"},
      {LearnerMessage::PictureNotFound, {"CAT(3)"}, "CAT(3) NOT FOUND"},
      {LearnerMessage::WriteBeforeFirstRecord, {"-3", "DAT"}, "Trying to write -3 in DATfile"},
      {LearnerMessage::CannotWriteRecord, {"INP"}, "Cannot write INPrecord to memory"},
      // A value missing leaves its place empty; one too many is left out.
      {LearnerMessage::MemoryShort, {"120"}, "120 bytes memory short in "},
      {LearnerMessage::PictureNotFound, {"A", "B"}, "A NOT FOUND"},
      // A value that holds the marker is not filled again.
      {LearnerMessage::WriteBeforeFirstRecord, {"{}", "TXT"}, "Trying to write {} in TXTfile"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MessageText(c.message, c.values), c.text) << EntryOf(c.message).name;
  }
}

}  // namespace
}  // namespace lectern::screen
