// What every chain of records shares beyond fetching: the owner field that names a chain's first
// record, the walk to a chain's last record, writing a changed record back into the store, and
// making a chain longer. All of it changes the records in memory; no lesson file is ever written.
// The store has no screen, so the operations that can fail say how, and the caller tells the
// learner.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "store/file_kinds.h"
#include "store/record_store.h"

namespace lectern::store {

// The record kind and offset of the field that names the first record of the kind's chains: a
// frame's field for the frame's elements, TXW for TXT, PIW for PIC, INP for DAT. Kind None for
// MOM, whose records no one owns.
struct ChainOwner {
  FileKind kind = FileKind::None;
  size_t offset = 0;
};
ChainOwner OwnerOf(FileKind kind);

// The owner reference of the kind's chain, read from the owner kind's current buffer; -1 for MOM.
int16_t OwnerLink(const RecordStore& store, FileKind kind);
// The link word of the kind's current buffer; -1 for MOM.
int16_t OwnLink(const RecordStore& store, FileKind kind);

// Copy the kind's current buffer, and the number of the record it holds, to the second buffer,
// or back.
void SaveCurrent(RecordStore& store, FileKind kind);
void RestoreCurrent(RecordStore& store, FileKind kind);

// The last record of the chain that the owner (in its current buffer) names, left in the kind's
// current buffer; -1, with the buffer untouched, when the owner names no chain. A record whose
// link word is -2 is free and not part of the chain: when the walk comes to one, the record
// before it is the last (the free record itself when it is the chain's first). `tag` names the
// kind; a kind without chains (MOM) gives -1.
int16_t LastOfChain(RecordStore& store, RecordTag tag);

enum class WriteOutcome : uint8_t {
  Written,
  NegativeNumber,  // the caller shows "Trying to write N in TAGfile"
  NoSuchRecord,    // past the end of the kind's records: nothing written, nothing to tell
  NotWritable,     // the caller shows "Cannot write TAGrecord to memory"
};

// Copies the kind's current buffer into record n of the store. Only DAT records (the stored
// answers) can change during a run; for any other kind nothing is written. Looking for record n
// sets WalkIndex as FetchRecord does.
WriteOutcome WriteRecord(RecordStore& store, int16_t n, RecordTag tag);

enum class AppendOutcome : uint8_t {
  Appended,
  NotWritable,   // not a DAT chain: the caller shows "Cannot write TAGrecord to memory"
  NoSuchRecord,  // `last` names no record: nothing changed
  StoreFull,     // every record number is in use and none is free: nothing changed
};

struct Appended {
  AppendOutcome outcome = AppendOutcome::NotWritable;
  // The new record, left in the kind's current buffer; -1 unless appended.
  int16_t record = -1;
  // False when the chain was new and the owner in its buffer was never fetched from the store, so
  // that the new first record is known to that buffer only (the caller shows "Cannot write
  // TAGrecord to memory" with the owner's tag).
  bool owner_kept = true;
};

// Makes the chain one record longer: a blank record (for DAT: 255 spaces, link word -1) after
// `last`, the chain's last record as LastOfChain or the caller's own walk found it, or as the
// chain's first record when `last` is -1, and then the owner's reference (in its current buffer
// and in its record of the store) names it. The new record is the first free record (link word
// -2) from the kind's search position on, else a new record at the end of the kind's records: the
// store grows in memory. `last` itself is never taken as the free record: it is part of a chain.
Appended AppendToChain(RecordStore& store, RecordTag tag, int16_t last);

}  // namespace lectern::store
