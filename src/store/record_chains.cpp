#include "store/record_chains.h"

#include <algorithm>
#include <optional>

#include "store/chain_walk.h"
#include "store/record_layouts.h"

namespace lectern::store {
namespace {

// Record numbers are 16-bit and never negative, so a kind has at most this many records that a
// link can name.
constexpr size_t kRecordNumbers = 32768;

size_t NumberedCount(const RecordStore& store, FileKind kind) {
  return std::min(store.Count(kind), kRecordNumbers);
}

// The number for a new record of the kind: the first free record from the search position on,
// else the next number at the end, for which the kind's records grow by one record of zeros
// (the caller fills it). Nothing when every number is taken.
std::optional<int16_t> NewRecordNumber(RecordStore& store, FileKind kind, int16_t last) {
  KindRecords& records = store.kinds[KindIndex(kind)];
  const size_t numbered = NumberedCount(store, kind);
  const RecordLink link = NextLink(kind);
  for (size_t n = records.free_search; n < numbered; ++n) {
    const auto number = static_cast<int16_t>(n);
    // The chain's last record may carry the free mark (a chain of one free record): it holds
    // the chain's items, so it is not free to be used again.
    if (number != last && ReadLink(store.Record(kind, n), link) == kFreeLink) {
      records.free_search = n;
      return number;
    }
  }
  records.free_search = numbered;
  const size_t count = store.Count(kind);
  if (count >= kRecordNumbers) return std::nullopt;
  records.records.resize(records.records.size() + RecordSizeBytes(kind));
  return static_cast<int16_t>(count);
}

// Points the owner reference at `first`, in the owner kind's current buffer and in the record of
// the store that the buffer was fetched from. This is the one change to a record of a kind other
// than DAT: without it a later frame showing the same field would find no chain and lose the
// answers. False when the buffer was never fetched from the store.
bool SetOwnerLink(RecordStore& store, FileKind kind, int16_t first) {
  const ChainOwner owner = OwnerOf(kind);
  if (owner.kind == FileKind::None) return false;
  const RecordLink field{kind, owner.offset};
  WriteLink(store.Current(owner.kind), field, first);
  const int16_t number = store.kinds[KindIndex(owner.kind)].current_number;
  if (number < 0 || static_cast<size_t>(number) >= store.Count(owner.kind)) return false;
  WriteLink(store.Record(owner.kind, static_cast<size_t>(number)), field, first);
  return true;
}

}  // namespace

ChainOwner OwnerOf(FileKind kind) {
  for (const RecordLink& link : kFrameLinks) {
    if (link.kind == kind) return {FileKind::MOM, link.offset};
  }
  for (const FileKind owner : kAllFileKinds) {
    const RecordLink child = ChildLink(owner);
    if (child.kind == kind) return {owner, child.offset};
  }
  return {};
}

int16_t OwnerLink(const RecordStore& store, FileKind kind) {
  const ChainOwner owner = OwnerOf(kind);
  if (owner.kind == FileKind::None) return -1;
  return ReadLink(store.Current(owner.kind), {kind, owner.offset});
}

int16_t OwnLink(const RecordStore& store, FileKind kind) {
  return ReadLink(store.Current(kind), NextLink(kind));
}

void SaveCurrent(RecordStore& store, FileKind kind) {
  KindRecords& records = store.kinds[KindIndex(kind)];
  records.second = records.current;
  records.second_number = records.current_number;
}

void RestoreCurrent(RecordStore& store, FileKind kind) {
  KindRecords& records = store.kinds[KindIndex(kind)];
  records.current = records.second;
  records.current_number = records.second_number;
}

int16_t LastOfChain(RecordStore& store, RecordTag tag) {
  const FileKind kind = tag.kind();
  if (kind == FileKind::None || NextLink(kind).kind == FileKind::None) return -1;
  const int16_t first = OwnerLink(store, kind);
  // Any negative reference names no chain, and so does one past the end of the records: its
  // fetch would find nothing, and a walk over whatever the buffer held before means nothing.
  if (first < 0) return -1;
  ChainCursor chain(store, kind);
  if (!chain.Start(first)) return -1;
  int16_t previous = -1;
  for (;;) {
    const int16_t record = chain.Record();
    const int16_t next = OwnLink(store, kind);
    if (next == kFreeLink) {
      if (previous < 0) return record;
      RestoreCurrent(store, kind);
      return previous;
    }
    // A link past the end or back to a record already passed ends the chain at the record that
    // holds it: following it, the walk would never end.
    if (!chain.Enter(next)) return record;
    SaveCurrent(store, kind);
    chain.Fetch();
    previous = record;
  }
}

WriteOutcome WriteRecord(RecordStore& store, int16_t n, RecordTag tag) {
  if (n < 0) return WriteOutcome::NegativeNumber;
  const FileKind kind = tag.kind();
  if (kind != FileKind::DAT) return WriteOutcome::NotWritable;
  const size_t count = store.Count(kind);
  if (static_cast<size_t>(n) >= count) {
    // Only reachable with count <= n <= 32767, so the count fits.
    store.WalkIndex = static_cast<int16_t>(count);
    return WriteOutcome::NoSuchRecord;
  }
  const std::span<const uint8_t> buffer = store.Current(kind);
  std::ranges::copy(buffer, store.Record(kind, static_cast<size_t>(n)).begin());
  // As in FetchRecord: record 32767 wraps WalkIndex to -32768.
  store.WalkIndex = static_cast<int16_t>(static_cast<uint16_t>(n) + 1u);
  store.kinds[KindIndex(kind)].current_number = n;
  store.written_data.insert(n);
  return WriteOutcome::Written;
}

Appended AppendToChain(RecordStore& store, RecordTag tag, int16_t last) {
  const FileKind kind = tag.kind();
  // Only DAT chains grow: the answers must be kept, and every other kind is as the lesson's
  // author made it.
  if (kind != FileKind::DAT) return {};
  if (last >= 0 && static_cast<size_t>(last) >= store.Count(kind)) {
    return {.outcome = AppendOutcome::NoSuchRecord};
  }
  const std::optional<int16_t> fresh = NewRecordNumber(store, kind, last);
  if (!fresh) return {.outcome = AppendOutcome::StoreFull};
  Appended result{.outcome = AppendOutcome::Appended, .record = *fresh};
  if (last < 0) {
    result.owner_kept = SetOwnerLink(store, kind, *fresh);
  } else {
    // A link past the end or back into the chain (a broken chain) is replaced as well: the walk
    // ended at `last`, so that is where the chain goes on.
    WriteLink(store.Record(kind, static_cast<size_t>(last)), NextLink(kind), *fresh);
    store.written_data.insert(last);
  }
  const std::vector<uint8_t> blank = BuildRecord(DatFields{});
  std::ranges::copy(blank, store.Current(kind).begin());
  WriteRecord(store, *fresh, tag);
  return result;
}

}  // namespace lectern::store
