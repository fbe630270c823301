// Stored answers on a store built in memory: how items are packed by the field's width, what
// reads as empty, and how storing an answer grows a chain that is missing or too short, reusing
// free records and keeping a new first record in the field.
#include "logic/data_records.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "kit/scripted_screen.h"
#include "store/record_chains.h"
#include "store/record_layouts.h"

namespace lectern::logic {
namespace {

using store::FileKind;

// Items of the given text from byte 0 on, the rest spaces.
store::DatFields Dat(const std::string& items, int16_t next) {
  store::DatFields fields;
  std::copy(items.begin(), items.end(), fields.Items.begin());
  fields.NextData = next;
  return fields;
}

class DataRecords : public ::testing::Test {
 protected:
  explicit DataRecords(std::string_view script = "") : screen_(script) {}

  void DatFile(const std::vector<store::DatFields>& records) {
    auto& bytes = store_.kinds[store::KindIndex(FileKind::DAT)].records;
    bytes.clear();
    for (const store::DatFields& fields : records) {
      const auto record = store::BuildRecord(fields);
      bytes.insert(bytes.end(), record.begin(), record.end());
    }
  }
  // The INP file holds a field of another width first, then this one, which is fetched.
  void Field(uint8_t width, int16_t first_data) {
    store::InpFields other;
    other.ItemWidth = 7;
    store::InpFields field;
    field.ItemWidth = width;
    field.FirstData = first_data;
    auto& bytes = store_.kinds[store::KindIndex(FileKind::INP)].records;
    bytes.clear();
    for (const store::InpFields& f : {other, field}) {
      const auto record = store::BuildRecord(f);
      bytes.insert(bytes.end(), record.begin(), record.end());
    }
    ASSERT_TRUE(store::FetchRecord(store_, 1, "INP"));
  }
  std::string Get(int16_t item) { return std::string(GetDataItem(store_, item)); }
  void Put(std::string_view text, int16_t item) {
    PutDataItem(store_, {screen_.stacks, screen_.s, screen_.pc}, text, item);
  }
  // Bytes of record n's items.
  std::string Items(size_t n, size_t from, size_t length) const {
    const auto items = store::dat::Items(store_.Record(FileKind::DAT, n));
    return {items.begin() + static_cast<std::ptrdiff_t>(from),
            items.begin() + static_cast<std::ptrdiff_t>(from + length)};
  }
  int16_t LinkOfRecord(size_t n) const {
    return store::dat::NextData(store_.Record(FileKind::DAT, n));
  }

  store::RecordStore store_;
  testing::ScriptedScreen screen_;
};

TEST_F(DataRecords, ItemsArePackedByTheFieldsWidthAlongTheChain) {
  struct Case {
    uint8_t width;
    int16_t item;
    size_t record;  // of the chain 0 -> 1 -> 2
    size_t slot_start;
  };
  const Case cases[] = {
      {2, 1, 0, 0},   {2, 127, 0, 252}, {2, 128, 1, 0},   {2, 256, 2, 2}, {40, 6, 0, 200},
      {40, 7, 1, 0},  {40, 13, 2, 0},   {40, 18, 2, 200}, {255, 1, 0, 0}, {255, 2, 1, 0},
      {255, 3, 2, 0}, {1, 255, 0, 254}, {1, 256, 1, 0},   {128, 2, 1, 0}, {85, 3, 0, 170},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "width " << int{c.width} << " item " << c.item);
    DatFile({Dat("", 1), Dat("", 2), Dat("", -1)});
    Field(c.width, 0);
    Put("Q", c.item);
    EXPECT_EQ(Get(c.item), "Q");
    // The slot holds the text and zeros to its end; nothing else of the three records changed.
    const std::string slot = "Q" + std::string(c.width - 1u, '\0');
    EXPECT_EQ(Items(c.record, c.slot_start, c.width), slot);
    std::string all;
    for (size_t n = 0; n < 3; ++n) all += Items(n, 0, store::kDatItemsBytes);
    std::string expected(3 * store::kDatItemsBytes, ' ');
    expected.replace(c.record * store::kDatItemsBytes + c.slot_start, c.width, slot);
    EXPECT_EQ(all, expected);
    EXPECT_EQ(store_.Count(FileKind::DAT), 3u);
  }
}

TEST_F(DataRecords, WhatAnItemReadsAs) {
  struct Case {
    const char* what;
    std::string items;  // of the first record, the rest spaces
    uint8_t width;
    int16_t item;
    std::string text;
  };
  const std::string fifty = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWX";
  const std::vector<Case> cases = {
      {"a text ended by zeros", std::string("abc\0\0", 5), 5, 1, "abc"},
      {"a slot that begins with a zero", std::string("\0bcde", 5), 5, 1, ""},
      {"a slot without a zero", "abcdefgh", 5, 1, "abcde"},
      {"the next slot", "abcdefgh", 5, 2, "fgh  "},
      {"an item of a new record", "", 8, 3, "        "},
      {"a slot wider than 40", fifty, 50, 1, fifty.substr(0, 40)},
      {"item 0", "abc", 3, 0, ""},
      {"a negative item", "abc", 3, -4, ""},
      {"width 0", "abc", 0, 1, ""},
      {"past the chain", "abc", 40, 7, ""},
      {"far past the chain", "abc", 1, 32767, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DatFile({Dat(c.items, -1)});
    Field(c.width, 0);
    EXPECT_EQ(Get(c.item), c.text);
  }
}

TEST_F(DataRecords, AFieldWithoutRecordsReadsEmpty) {
  DatFile({Dat("abc", -1)});
  for (const int16_t first : {int16_t{-1}, int16_t{-7}, int16_t{1}}) {
    Field(3, first);
    EXPECT_EQ(Get(1), "") << first;
  }
}

TEST_F(DataRecords, AChainThatGoesRoundEndsWhereItTurnsBack) {
  DatFile({Dat("aaa", 1), Dat("bbb", 0)});
  Field(255, 0);
  EXPECT_EQ(Get(2).substr(0, 3), "bbb");
  EXPECT_EQ(Get(3), "");
  // Storing past it links the new record where the chain turned back.
  Put("ccc", 3);
  EXPECT_EQ(LinkOfRecord(1), 2);
  EXPECT_EQ(Get(1).substr(0, 3), "aaa");
  EXPECT_EQ(Get(2).substr(0, 3), "bbb");
  EXPECT_EQ(Get(3), "ccc");
}

TEST_F(DataRecords, StoringChangesOnlyTheItemsSlot) {
  // Width 40, two records: item 2 is the second slot of the first record, item 8 that of the
  // second.
  DatFile({Dat(std::string(240, 'a'), 1), Dat(std::string(240, 'b'), -1)});
  Field(40, 0);
  Put("xyz", 2);
  EXPECT_EQ(Get(2), "xyz");
  EXPECT_EQ(Items(0, 40, 40), "xyz" + std::string(37, '\0'));
  EXPECT_EQ(Items(0, 0, 40), std::string(40, 'a'));
  EXPECT_EQ(Items(0, 80, 160), std::string(160, 'a'));
  EXPECT_EQ(Items(0, 240, 15), std::string(15, ' '));  // bytes past the last slot
  EXPECT_EQ(Get(8), std::string(40, 'b'));
  EXPECT_EQ(store_.written_data, (std::set<int16_t>{0}));
}

TEST_F(DataRecords, AStoredTextIsCutToTheWidthAndTo40Characters) {
  DatFile({Dat("", -1)});
  Field(5, 0);
  Put("abcdefgh", 1);
  EXPECT_EQ(Get(1), "abcde");
  EXPECT_EQ(Items(0, 5, 5), "     ");
  Field(60, 0);
  Put(std::string(50, 'z'), 1);
  EXPECT_EQ(Items(0, 0, 60), std::string(40, 'z') + std::string(20, '\0'));
  // Width 0 has no room: nothing is stored.
  Field(0, 0);
  Put("abc", 1);
  EXPECT_EQ(Items(0, 0, 60), std::string(40, 'z') + std::string(20, '\0'));
}

TEST_F(DataRecords, AFieldWithoutAChainGetsOneThatLaterFramesSee) {
  DatFile({Dat("other", -1)});
  Field(10, -1);
  Put("Ann", 2);
  // A new record 1 holds the answer; the field names it in its buffer and in the store.
  ASSERT_EQ(store_.Count(FileKind::DAT), 2u);
  EXPECT_EQ(store::inp::FirstData(store_.Current(FileKind::INP)), 1);
  EXPECT_EQ(Items(1, 0, 20), std::string(10, ' ') + "Ann" + std::string(7, '\0'));
  // A later frame fetches the field again and finds the answer; the other field is unchanged.
  ASSERT_TRUE(store::FetchRecord(store_, 0, "INP"));
  EXPECT_EQ(store::inp::FirstData(store_.Current(FileKind::INP)), -1);
  ASSERT_TRUE(store::FetchRecord(store_, 1, "INP"));
  EXPECT_EQ(Get(2), "Ann");
  EXPECT_EQ(Get(1), std::string(10, ' '));
  EXPECT_EQ(Items(0, 0, 5), "other");
}

TEST_F(DataRecords, AChainTooShortGrowsAndKeepsWhatItHeld) {
  DatFile({Dat("first", -1)});
  Field(40, 0);
  Put("thirteen", 13);  // the first slot of the third record
  ASSERT_EQ(store_.Count(FileKind::DAT), 3u);
  EXPECT_EQ(LinkOfRecord(0), 1);
  EXPECT_EQ(LinkOfRecord(1), 2);
  EXPECT_EQ(LinkOfRecord(2), -1);
  EXPECT_EQ(Get(1).substr(0, 5), "first");
  EXPECT_EQ(Get(7), std::string(40, ' '));
  EXPECT_EQ(Get(13), "thirteen");
  Put("eight", 8);
  EXPECT_EQ(Get(8), "eight");
  EXPECT_EQ(Get(13), "thirteen");
  EXPECT_EQ(store_.Count(FileKind::DAT), 3u);
  EXPECT_EQ(store_.written_data, (std::set<int16_t>{0, 1, 2}));
}

TEST_F(DataRecords, FreeRecordsAreUsedBeforeTheStoreGrows) {
  DatFile({Dat("used", -1), Dat("old", -2), Dat("used", -1), Dat("old", -2)});
  Field(255, -1);
  Put("one", 1);
  Put("two", 2);
  Put("three", 3);
  EXPECT_EQ(store::inp::FirstData(store_.Current(FileKind::INP)), 1);
  EXPECT_EQ(LinkOfRecord(1), 3);
  EXPECT_EQ(LinkOfRecord(3), 4);
  ASSERT_EQ(store_.Count(FileKind::DAT), 5u);
  EXPECT_EQ(Get(1), "one");
  EXPECT_EQ(Get(2), "two");
  EXPECT_EQ(Get(3), "three");
  EXPECT_EQ(Items(0, 0, 4), "used");
}

TEST_F(DataRecords, AFreeRecordThatHoldsAnAnswerIsNoLongerFree) {
  // The field's chain leads to free record 1, whose items the field reads.
  DatFile({Dat("a", 1), Dat("b", -2)});
  Field(255, 0);
  EXPECT_EQ(Get(2).substr(0, 1), "b");
  Put("kept", 2);
  EXPECT_EQ(LinkOfRecord(1), -1);
  // Another field's new chain then takes a new record, not record 1.
  Field(255, -1);
  Put("new", 1);
  EXPECT_EQ(store::inp::FirstData(store_.Current(FileKind::INP)), 2);
  Field(255, 0);
  EXPECT_EQ(Get(2), "kept");
}

TEST_F(DataRecords, ItemNumbersComeFromTheFieldOrFromACounter) {
  numbers::Counters counters;
  counters.values[3] = platform::DoubleToReal48(2.6);
  counters.values[5] = platform::DoubleToReal48(-2.5);
  counters.values[0] = platform::DoubleToReal48(1e9);
  struct Case {
    int16_t stored;
    int16_t item;
  };
  const Case cases[] = {{1, 1},     {300, 300}, {-3, 3},   {-5, -3},
                        {0, 32767}, {-4, 0},    {-256, 0}, {-32768, 0}};
  for (const Case& c : cases) EXPECT_EQ(ResolveItem(counters, c.stored), c.item) << c.stored;
}

class DataRecordsOutOfRoom : public DataRecords {
 protected:
  DataRecordsOutOfRoom() : DataRecords("wait:100 dump:message Enter") {}
};

TEST_F(DataRecordsOutOfRoom, AnAnswerThatCannotBeKeptIsReported) {
  DatFile(std::vector<store::DatFields>(32768, Dat("full", -1)));
  Field(10, -1);
  Put("lost", 1);
  const auto& captures = screen_.outputs.captures;
  ASSERT_EQ(captures.size(), 1u);
  EXPECT_NE(captures[0].lines.at(1).find("Cannot write DATrecord to memory"), std::string::npos)
      << captures[0].lines.at(1);
  EXPECT_EQ(store::inp::FirstData(store_.Current(FileKind::INP)), -1);
  EXPECT_EQ(store_.Count(FileKind::DAT), 32768u);
}

}  // namespace
}  // namespace lectern::logic
