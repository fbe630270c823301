/*
 * Checks a picture library's path from bytes to entries and back, on small libraries built byte by
 * byte in memory. Entry lays out one record and Joined puts records end to end, which is all a
 * library is: there is no header or count, so each entry is found by the length of the one before.
 * The parsed entries then go to the lookup by name, or to the builder, whose output is compared
 * with the bytes parsed. Damaged input and oversized data are expected to end in a FatalError.
 */
#include "pictures/image_library.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/errors.h"

namespace lectern::pictures {
namespace {

using Bytes = std::vector<uint8_t>;

// One entry's bytes: a name field (length byte, then 8 character bytes), the length word, data.
Bytes Entry(uint8_t length_byte, const std::string& characters, const Bytes& packed,
            uint8_t filler = 0) {
  // The length byte is passed apart from the characters so that a test can make the two disagree.
  Bytes bytes = {length_byte};
  // The field takes eight characters whatever the length byte says; shorter names are padded with
  // filler and longer ones are cut.
  for (size_t i = 0; i < 8; ++i) {
    bytes.push_back(i < characters.size() ? static_cast<uint8_t>(characters[i]) : filler);
  }
  // Low byte first: 300 bytes are written as 0x2C, 0x01.
  bytes.push_back(static_cast<uint8_t>(packed.size() & 0xFF));
  bytes.push_back(static_cast<uint8_t>(packed.size() >> 8));
  bytes.insert(bytes.end(), packed.begin(), packed.end());
  return bytes;
}

Bytes Entry(const std::string& name, const Bytes& packed) {
  return Entry(static_cast<uint8_t>(name.size()), name, packed);
}

Bytes Joined(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

TEST(ParseImageLibrary, AnEmptyFileIsAnEmptyLibrary) {
  EXPECT_TRUE(ParseImageLibrary({}, "L.ILB").empty());
}

TEST(ParseImageLibrary, ReadsEntriesInFileOrderWithTheirPackedBytes) {
  const Bytes packed_ball = {0x02, 0x41, 0x42, 0x43};
  const Bytes big(300, 0x7E);  // a length word above 255 shows its high byte is read
  const auto library = ParseImageLibrary(
      Joined({Entry("BALL", packed_ball), Entry("EMPTY", {}), Entry("BIG", big)}), "L.ILB");
  ASSERT_EQ(library.size(), 3u);
  EXPECT_EQ(library[0].Name, "BALL");
  EXPECT_EQ(library[0].Packed, packed_ball);
  EXPECT_EQ(library[1].Name, "EMPTY");
  EXPECT_TRUE(library[1].Packed.empty());
  EXPECT_EQ(library[2].Name, "BIG");
  EXPECT_EQ(library[2].Packed, big);
}

TEST(ParseImageLibrary, NameIsOnlyTheCharactersItsLengthCounts) {
  // Length 3, then five bytes left over from a longer name that was there before.
  const Bytes bytes = Entry(3, "CARAVANS", {0x00, 0x07});
  const auto library = ParseImageLibrary(bytes, "L.ILB");
  ASSERT_EQ(library.size(), 1u);
  EXPECT_EQ(library[0].Name, "CAR");
  // Name ends at the counted length, so the leftover characters must not make the old name match.
  EXPECT_EQ(FindILBEntry(library, "CARAVANS"), nullptr);
  // The field is kept whole, so the library's bytes can be written back unchanged.
  EXPECT_EQ(pictures::BuildLibrary(library), bytes);
}

TEST(ParseImageLibrary, LengthByteAboveEightStopsAtTheField) {
  const Bytes bytes = Joined({Entry(200, "ABCDEFGH", {0x00, 0x07}), Entry("NEXT", {})});
  const auto library = ParseImageLibrary(bytes, "L.ILB");
  ASSERT_EQ(library.size(), 2u);
  EXPECT_EQ(library[0].Name, "ABCDEFGH");
  EXPECT_EQ(library[0].Packed, (Bytes{0x00, 0x07}));
  EXPECT_EQ(library[1].Name, "NEXT");
  // Name was cut to eight characters, yet the length byte 200 has to come back as it was read.
  EXPECT_EQ(pictures::BuildLibrary(library), bytes);
}

TEST(ParseImageLibrary, AFileThatEndsInsideAnEntryIsFatal) {
  const Bytes whole = Joined({Entry("ONE", {0x00, 0x01}), Entry("TWO", {0x01, 0x02, 0x03})});
  // "ONE" takes 9 name bytes, 2 length bytes and 2 data bytes. The cuts at 14, 22, 23 and 26 of 27
  // bytes leave the second entry its length byte alone, its name field alone, half its length
  // word, and all but its last data byte.
  const size_t second_entry = 13;
  // Cut inside the second entry's name, its length word and its data.
  for (const size_t cut :
       {second_entry + 1, second_entry + 9, second_entry + 10, whole.size() - 1}) {
    SCOPED_TRACE("cut after " + std::to_string(cut) + " bytes");
    try {
      ParseImageLibrary(std::span(whole).first(cut), "LESSON.ILB");
      ADD_FAILURE() << "no error";
    } catch (const platform::FatalError& error) {
      EXPECT_EQ(error.path(), "LESSON.ILB");
      // The message counts entries from 1.
      EXPECT_STREQ(error.what(), "file ends inside picture entry 2");
    }
  }
}

TEST(FindILBEntry, FindsTheFirstEntryOfANameWithLetterCaseSignificant) {
  const auto library =
      ParseImageLibrary(Joined({Entry("Ball", {0x00, 0x01}), Entry("BALL", {0x00, 0x02}),
                                Entry("BALL", {0x00, 0x03}), Entry("EMPTY", {})}),
                        "L.ILB");
  const pictures::ILBEntryFields* upper = FindILBEntry(library, "BALL");
  ASSERT_NE(upper, nullptr);
  // The second data byte differs in each ball entry, so it tells which one was found.
  EXPECT_EQ(upper->Packed, (Bytes{0x00, 0x02}));
  const pictures::ILBEntryFields* mixed = FindILBEntry(library, "Ball");
  ASSERT_NE(mixed, nullptr);
  EXPECT_EQ(mixed->Packed, (Bytes{0x00, 0x01}));
  EXPECT_EQ(FindILBEntry(library, "ball"), nullptr);
  // The start of a name is not a match.
  EXPECT_EQ(FindILBEntry(library, "BAL"), nullptr);
  // An entry of no bytes is found like any other; it unpacks to nothing.
  const pictures::ILBEntryFields* empty = FindILBEntry(library, "EMPTY");
  ASSERT_NE(empty, nullptr);
  EXPECT_TRUE(empty->Packed.empty());
}

TEST(BuildLibrary, EntriesAreNameLengthAndData) {
  ILBEntryFields leftover{.Name = "CAR", .Packed = {0x00, 0x55}};
  // The length byte here disagrees with Name: the output takes 3 from Name but the characters
  // after "CAR" from raw_name. "EMPTY", with no raw_name set, is padded with zeros.
  leftover.raw_name = {8, 'C', 'A', 'R', 'X', 'Y', 'Z', 'W', 'V'};
  const std::vector<ILBEntryFields> entries = {leftover, {.Name = "EMPTY"}};
  EXPECT_EQ(BuildLibrary(entries),
            (Bytes{3, 'C', 'A', 'R', 'X', 'Y', 'Z', 'W', 'V', 2, 0, 0x00, 0x55,  //
                   5, 'E', 'M', 'P', 'T', 'Y', 0,   0,   0,   0, 0}));
  // One byte more than a 16-bit length word can hold; its low 16 bits are 0, so the entry would
  // read back as empty.
  const std::vector<ILBEntryFields> too_long = {{.Name = "HUGE", .Packed = Bytes(65536)}};
  EXPECT_THROW(BuildLibrary(too_long), platform::FatalError);
}

}  // namespace
}  // namespace lectern::pictures
