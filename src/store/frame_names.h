// Frames by name: a table of the names of the first 500 frames, the MOM file kept open for the
// names of any later frames, and the variant rule (a frame named BASE.X shows the text windows,
// picture window and input fields of the frame named BASE).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "platform/files.h"
#include "store/frame_record.h"
#include "store/record_store.h"

namespace lectern::store {

inline constexpr size_t kFrameNameTableSize = 500;

struct FrameNames {
  // table[i] is the name of frame i for i below `filled` (min(frame count, 500) at loading).
  std::array<std::string, kFrameNameTableSize> table;
  size_t filled = 0;
  // The MOM file, open from LoadFrameNames to the end of the run, for frames 500 and beyond.
  std::unique_ptr<platform::OpenFile> mom_file;
  // Receives the records read from the file during a search, so that the current frame's record
  // in the store is not disturbed.
  std::array<uint8_t, kMomRecordBytes> second{};
};

// Opens base + ".MOM" of `files` (found whatever its letter case) and reads the names of its first
// 500 frames, each record passing through the MOM current-record buffer, which is left holding the
// last one read. A missing or unopenable MOM file is fatal (platform::FatalError), as is a read
// error or a file that ends inside a record.
void LoadFrameNames(FrameNames& names, RecordStore& store, const platform::FileSystem& files,
                    const std::filesystem::path& base);

// The number of the frame called `name` (cut to 12 characters; exact, case-sensitive): the lowest
// such frame number, or -1 for "DOS". Frames 500 and beyond are read from the open file. Returns
// false and leaves `frame` unchanged when no frame has the name.
bool FindFrameByName(FrameNames& names, std::string_view name, int16_t& frame);

// BASE.X with X a capital letter and no other dot: INTRO.B is one; INTRO.b, INTRO.BB, A.B.C and
// INTRO are not.
bool IsVariantName(std::string_view name);

// When the frame in the MOM current-record buffer is a variant of an existing frame, replaces its
// TxwIndex, PiwIndex and InpIndex there with the base frame's; the store is not changed.
void ResolveVariantFrame(FrameNames& names, RecordStore& store);

}  // namespace lectern::store
