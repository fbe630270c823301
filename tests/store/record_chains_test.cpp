// Chains of DAT records owned by an INP field, in a store built in memory: the walk to the last
// record with its free-record rule and its broken links, writing records back, and growing a
// chain by reused free records and new ones.
#include "store/record_chains.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "store/record_bytes.h"
#include "store/record_layouts.h"

namespace lectern::store {
namespace {

// Link value of a record that is free for reuse. It is not the same as -1, which ends a chain:
// LastOfChain stops in front of a free record, and AppendToChain may take one.
constexpr int16_t kFree = -2;

// A DAT record whose items start with `mark` (to tell records apart) and whose link is `next`.
DatFields Dat(char mark, int16_t next) {
  // All other fields keep their defaults, so two records differ only by mark and link.
  DatFields fields;
  fields.Items[0] = static_cast<uint8_t>(mark);
  fields.NextData = next;
  return fields;
}

// Fills the record lists of a store directly, without files. The helpers replace the lists of DAT
// and INP, while the DAT buffer keeps what the last fetch put there; several tests rely on that to
// see whether a walk touched it.
class RecordChains : public ::testing::Test {
 protected:
  // Replaces the whole DAT list. The current buffer, free_search and written_data are left as they
  // were.
  void DatFile(const std::vector<DatFields>& records) {
    auto& bytes = store_.kinds[KindIndex(FileKind::DAT)].records;
    bytes.clear();
    for (const DatFields& fields : records) {
      const auto record = BuildRecord(fields);
      bytes.insert(bytes.end(), record.begin(), record.end());
    }
  }
  // INP records 0 and 1; field 1, whose chain starts at `first_data`, is fetched.
  void Owner(int16_t first_data) {
    // Record 0 is a bystander: a write that went to the wrong owner would show up in it.
    InpFields other;
    other.Label = "OTHER";
    InpFields field;
    field.FirstData = first_data;
    auto& bytes = store_.kinds[KindIndex(FileKind::INP)].records;
    bytes.clear();
    for (const InpFields& f : {other, field}) {
      const auto record = BuildRecord(f);
      bytes.insert(bytes.end(), record.begin(), record.end());
    }
    // A chain is found through the owner in the current INP buffer, not through a number passed
    // in, so the fetch is part of the setup.
    ASSERT_TRUE(FetchRecord(store_, 1, "INP"));
  }
  char MarkOf(std::span<const uint8_t> dat) const { return static_cast<char>(dat[0]); }
  char BufferMark() const { return MarkOf(store_.Current(FileKind::DAT)); }
  // Reads the stored record, not the buffer, so it shows what was really written back.
  int16_t LinkOfRecord(size_t n) const { return dat::NextData(store_.Record(FileKind::DAT, n)); }

  RecordStore store_;
};

// Each chained kind names the kind and byte offset that hold its first record number. MOM has no
// owner, which is why asking for its chain gives -1 further down.
TEST_F(RecordChains, OwnersAndLinksFollowTheLayoutTables) {
  EXPECT_EQ(OwnerOf(FileKind::DAT).kind, FileKind::INP);
  EXPECT_EQ(OwnerOf(FileKind::DAT).offset, inp_offset::kFirstData);
  EXPECT_EQ(OwnerOf(FileKind::TXT).kind, FileKind::TXW);
  EXPECT_EQ(OwnerOf(FileKind::PIC).kind, FileKind::PIW);
  EXPECT_EQ(OwnerOf(FileKind::INP).kind, FileKind::MOM);
  EXPECT_EQ(OwnerOf(FileKind::INP).offset, mom_offset::kInpIndex);
  EXPECT_EQ(OwnerOf(FileKind::MOM).kind, FileKind::None);
}

TEST_F(RecordChains, LastOfChainFindsTheLastRecordInUseAndLeavesItInTheBuffer) {
  struct Case {
    const char* what;
    std::vector<DatFields> records;
    int16_t first;
    int16_t last;
    char buffer;  // the mark of the record left in the buffer
  };
  // In the out-of-order case the links run 0 -> 2 -> 1, so the last record is 1 and the buffer
  // holds 'C'. A free record is left out unless it is the first: with first = 1 the walk returns 1
  // although that record is free. With a broken or circular link the last record is the one that
  // holds the link.
  const std::vector<Case> cases = {
      {"one record", {Dat('A', -1)}, 0, 0, 'A'},
      {"three records out of order", {Dat('A', 2), Dat('C', -1), Dat('B', 1)}, 0, 1, 'C'},
      {"a free record after the first", {Dat('A', 1), Dat('B', kFree)}, 0, 0, 'A'},
      {"a free record after the second", {Dat('A', 1), Dat('B', 2), Dat('C', kFree)}, 0, 1, 'B'},
      {"a chain of one free record", {Dat('x', 0), Dat('F', kFree)}, 1, 1, 'F'},
      {"a link past the end", {Dat('A', 1), Dat('B', 7)}, 0, 1, 'B'},
      {"a link back into the chain", {Dat('A', 1), Dat('B', 2), Dat('C', 1)}, 0, 2, 'C'},
      {"a record linked to itself", {Dat('A', 0)}, 0, 0, 'A'},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DatFile(c.records);
    Owner(c.first);
    EXPECT_EQ(LastOfChain(store_, "DAT"), c.last);
    EXPECT_EQ(BufferMark(), c.buffer);
  }
}

TEST_F(RecordChains, AnOwnerNamingNoRecordGivesNoChainAndLeavesTheBuffer) {
  DatFile({Dat('A', -1), Dat('B', -1)});
  // Puts 'B' in the buffer, so that a walk that fetched record 0 by mistake would be noticed.
  ASSERT_TRUE(FetchRecord(store_, 1, "DAT"));
  // Two negative numbers, and 2, which is one past the end of a list of two.
  for (const int16_t first : {int16_t{-1}, int16_t{-5}, int16_t{2}}) {
    Owner(first);
    EXPECT_EQ(LastOfChain(store_, "DAT"), -1) << first;
    EXPECT_EQ(BufferMark(), 'B') << first;
  }
  EXPECT_EQ(LastOfChain(store_, "MOM"), -1);  // frames stand alone: no chain
}

TEST_F(RecordChains, WriteRecordChangesDatRecordsOnly) {
  DatFile({Dat('A', -1), Dat('B', -1)});
  ASSERT_TRUE(FetchRecord(store_, 0, "DAT"));
  // Changes the buffer only. The next call stores it under number 1, although it was fetched from
  // record 0, which must keep its 'A'.
  store_.Current(FileKind::DAT)[0] = 'Z';
  EXPECT_EQ(WriteRecord(store_, 1, "DAT"), WriteOutcome::Written);
  // A write leaves WalkIndex one past the record written, here 1 + 1.
  EXPECT_EQ(store_.WalkIndex, 2);
  ASSERT_TRUE(FetchRecord(store_, 1, "DAT"));
  EXPECT_EQ(BufferMark(), 'Z');
  EXPECT_EQ(MarkOf(store_.Record(FileKind::DAT, 0)), 'A');
  EXPECT_EQ(store_.written_data, (std::set<int16_t>{1}));

  EXPECT_EQ(WriteRecord(store_, -1, "DAT"), WriteOutcome::NegativeNumber);
  EXPECT_EQ(WriteRecord(store_, 2, "DAT"), WriteOutcome::NoSuchRecord);
  // Still 2 from the fetch of record 1: neither refused write moved it.
  EXPECT_EQ(store_.WalkIndex, 2);
  Owner(-1);
  // The buffer holds record 1. If INP could be written, storing it as record 0 would replace the
  // label "OTHER".
  store_.Current(FileKind::INP)[inp_offset::kLabel + 1] = 'Q';
  EXPECT_EQ(WriteRecord(store_, 0, "INP"), WriteOutcome::NotWritable);
  EXPECT_EQ(ReadString(store_.Record(FileKind::INP, 0), inp_offset::kLabel, 8), "OTHER");
  EXPECT_EQ(store_.Count(FileKind::DAT), 2u);
  EXPECT_EQ(store_.written_data, (std::set<int16_t>{1}));
}

TEST_F(RecordChains, ANewChainStartsInTheOwnerInItsBufferAndInTheStore) {
  DatFile({Dat('A', -1)});
  Owner(-1);
  // A last record of -1 means there is no chain yet, so the new number goes into the owner instead
  // of into a previous record's link.
  const Appended appended = AppendToChain(store_, "DAT", -1);
  EXPECT_EQ(appended.outcome, AppendOutcome::Appended);
  EXPECT_TRUE(appended.owner_kept);
  EXPECT_EQ(appended.record, 1);
  ASSERT_EQ(store_.Count(FileKind::DAT), 2u);
  EXPECT_EQ(inp::FirstData(store_.Current(FileKind::INP)), 1);
  EXPECT_EQ(inp::FirstData(store_.Record(FileKind::INP, 1)), 1);
  EXPECT_EQ(inp::FirstData(store_.Record(FileKind::INP, 0)), -1);
  // The new record is blank, stored and in the buffer.
  const std::vector<uint8_t> blank = BuildRecord(DatFields{});
  const auto stored = store_.Record(FileKind::DAT, 1);
  EXPECT_EQ(std::vector<uint8_t>(stored.begin(), stored.end()), blank);
  const auto buffer = store_.Current(FileKind::DAT);
  EXPECT_EQ(std::vector<uint8_t>(buffer.begin(), buffer.end()), blank);
  // The set holds DAT numbers only; the change to the owner is not listed in it.
  EXPECT_EQ(store_.written_data, (std::set<int16_t>{1}));
}

TEST_F(RecordChains, FreeRecordsAreReusedFromTheSearchPositionOnBeforeTheStoreGrows) {
  // Record 1 is free, record 3 is free, and the chain 0 -> 2 ends at 2.
  DatFile({Dat('A', 2), Dat('F', kFree), Dat('B', -1), Dat('G', kFree)});
  Owner(0);
  std::vector<int16_t> taken;
  for (int i = 0; i < 3; ++i) {
    // The last record is looked up afresh in each round, because the append before it made the
    // chain longer: 2, then 1, then 3.
    const int16_t last = LastOfChain(store_, "DAT");
    const Appended appended = AppendToChain(store_, "DAT", last);
    ASSERT_EQ(appended.outcome, AppendOutcome::Appended);
    EXPECT_EQ(LinkOfRecord(static_cast<size_t>(last)), appended.record);
    taken.push_back(appended.record);
  }
  // Records 1 and 3 are reused first. With none free after 3, the list of four grows and the new
  // record gets number 4.
  EXPECT_EQ(taken, (std::vector<int16_t>{1, 3, 4}));
  EXPECT_EQ(store_.kinds[KindIndex(FileKind::DAT)].free_search, 4u);
  // The chain is now 0 -> 2 -> 1 -> 3 -> 4, the reused records blank.
  EXPECT_EQ(LastOfChain(store_, "DAT"), 4);
  EXPECT_EQ(MarkOf(store_.Record(FileKind::DAT, 1)), ' ');
  EXPECT_EQ(LinkOfRecord(4), -1);
  // Record 0 is missing because its link to 2 never changed. Record 2 is listed only for its new
  // link.
  EXPECT_EQ(store_.written_data, (std::set<int16_t>{1, 2, 3, 4}));
}

TEST_F(RecordChains, TheFreeRecordEndingAChainIsNotTakenForItself) {
  // A chain of one free record: it is the chain's last, so the new record goes elsewhere.
  DatFile({Dat('F', kFree)});
  Owner(0);
  // LastOfChain gives 0, whose link is still -2 and so looks free. Taking it would link the record
  // to itself.
  const Appended appended = AppendToChain(store_, "DAT", LastOfChain(store_, "DAT"));
  EXPECT_EQ(appended.record, 1);
  EXPECT_EQ(LinkOfRecord(0), 1);
  EXPECT_EQ(MarkOf(store_.Record(FileKind::DAT, 0)), 'F');
}

TEST_F(RecordChains, ABrokenLinkIsReplacedByTheNewRecord) {
  DatFile({Dat('A', 1), Dat('B', 0)});
  Owner(0);
  const int16_t last = LastOfChain(store_, "DAT");
  ASSERT_EQ(last, 1);
  // Record 1 linked back to 0. The append overwrites that link with 2, so the chain becomes 0 -> 1
  // -> 2.
  EXPECT_EQ(AppendToChain(store_, "DAT", last).record, 2);
  EXPECT_EQ(LinkOfRecord(1), 2);
  EXPECT_EQ(LastOfChain(store_, "DAT"), 2);
}

TEST_F(RecordChains, AppendingFailsWithoutChangingTheStore) {
  DatFile({Dat('A', -1)});
  Owner(-1);
  EXPECT_EQ(AppendToChain(store_, "INP", -1).outcome, AppendOutcome::NotWritable);
  EXPECT_EQ(AppendToChain(store_, "DAT", 1).outcome, AppendOutcome::NoSuchRecord);
  EXPECT_EQ(store_.Count(FileKind::DAT), 1u);
  EXPECT_EQ(inp::FirstData(store_.Current(FileKind::INP)), -1);

  // Every record number in use, none free.
  DatFile(std::vector<DatFields>(32768, Dat('A', -1)));
  // 32768 records use the numbers 0 to 32767, all that an int16_t link can name. The append must
  // fail before it touches the link of record 0.
  EXPECT_EQ(AppendToChain(store_, "DAT", 0).outcome, AppendOutcome::StoreFull);
  EXPECT_EQ(store_.Count(FileKind::DAT), 32768u);
  EXPECT_EQ(LinkOfRecord(0), -1);
}

TEST_F(RecordChains, AnOwnerNeverFetchedKeepsTheNewChainInItsBufferOnly) {
  DatFile({});
  const Appended appended = AppendToChain(store_, "DAT", -1);
  EXPECT_EQ(appended.outcome, AppendOutcome::Appended);
  // No INP record was fetched, so there is no record number to store the buffer under. The append
  // still succeeds, and owner_kept tells the caller that the link is in the buffer alone.
  EXPECT_FALSE(appended.owner_kept);
  EXPECT_EQ(inp::FirstData(store_.Current(FileKind::INP)), 0);
}

TEST_F(RecordChains, SaveAndRestoreKeepTheRecordNumberWithTheBytes) {
  DatFile({Dat('A', -1), Dat('B', -1)});
  ASSERT_TRUE(FetchRecord(store_, 0, "DAT"));
  SaveCurrent(store_, FileKind::DAT);
  ASSERT_TRUE(FetchRecord(store_, 1, "DAT"));
  EXPECT_EQ(store_.kinds[KindIndex(FileKind::DAT)].current_number, 1);
  RestoreCurrent(store_, FileKind::DAT);
  EXPECT_EQ(BufferMark(), 'A');
  // Bytes of record 0 left with number 1 would mislead any code that stores the buffer under its
  // current number.
  EXPECT_EQ(store_.kinds[KindIndex(FileKind::DAT)].current_number, 0);
}

}  // namespace
}  // namespace lectern::store
