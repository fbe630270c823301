#include "store/frame_names.h"

#include <algorithm>
#include <limits>
#include <optional>

#include "platform/errors.h"

namespace lectern::store {
namespace {

using MomRecord = std::array<uint8_t, kMomRecordBytes>;

// Reads record n of the open MOM file. Nothing at the end of the file; a record cut short or a
// failed read is fatal.
std::optional<MomRecord> ReadRecord(FrameNames& names, size_t n) {
  MomRecord record;
  const size_t got = names.mom_file->ReadAt(uint64_t{n} * kMomRecordBytes, record);
  if (got == 0) return std::nullopt;
  if (got != record.size()) {
    throw platform::FatalError(names.mom_file->path().string(),
                               "file ends inside record " + std::to_string(n));
  }
  return record;
}

// The number of whole records in the open MOM file, asked of the file at each search.
size_t RecordsInFile(FrameNames& names) {
  if (!names.mom_file) return 0;
  return static_cast<size_t>(names.mom_file->SizeBytes() / kMomRecordBytes);
}

}  // namespace

void LoadFrameNames(FrameNames& names, RecordStore& store, const platform::FileSystem& files,
                    const std::filesystem::path& base) {
  std::filesystem::path wanted = base;
  wanted += ".MOM";
  const std::optional<std::filesystem::path> path = files.Find(wanted);
  if (!path) throw platform::FatalError(wanted.string(), "file not found");
  names.mom_file = files.Open(*path);
  if (!names.mom_file) throw platform::FatalError(path->string(), "cannot be opened");

  const std::span<uint8_t> current = store.Current(FileKind::MOM);
  names.filled = 0;
  while (names.filled < kFrameNameTableSize) {
    const std::optional<MomRecord> record = ReadRecord(names, names.filled);
    if (!record) break;
    std::copy(record->begin(), record->end(), current.begin());
    names.table[names.filled] = Name(current);
    ++names.filled;
  }
}

bool FindFrameByName(FrameNames& names, std::string_view name, int16_t& frame) {
  name = name.substr(0, kFrameNameMaxChars);
  if (name == "DOS") {
    frame = -1;
    return true;
  }
  const size_t count = RecordsInFile(names);
  // Entries past the number loaded were never filled and so never compared, even if the file has
  // grown since.
  const size_t in_table = std::min({count, kFrameNameTableSize, names.filled});
  for (size_t i = 0; i < in_table; ++i) {
    if (names.table[i] == name) {
      frame = static_cast<int16_t>(i);
      return true;
    }
  }
  // A frame number is 16 bits, so frames past 32767 can never be the answer.
  const size_t last = std::min<size_t>(count, size_t{std::numeric_limits<int16_t>::max()} + 1);
  for (size_t i = kFrameNameTableSize; i < last; ++i) {
    const std::optional<MomRecord> record = ReadRecord(names, i);
    if (!record) throw platform::FatalError(names.mom_file->path().string(), "read error");
    names.second = *record;
    if (NameView(names.second) == name) {
      frame = static_cast<int16_t>(i);
      return true;
    }
  }
  return false;
}

bool IsVariantName(std::string_view name) {
  // The last two characters are tested first: every pass asks this of its frame's name, and
  // most names fail there without a search for the dot.
  const size_t size = name.size();
  if (size < 2 || name[size - 2] != '.' || name[size - 1] < 'A' || name[size - 1] > 'Z') {
    return false;
  }
  return name.find('.') == size - 2;
}

void ResolveVariantFrame(FrameNames& names, RecordStore& store) {
  const std::span<uint8_t> current = store.Current(FileKind::MOM);
  // Seen in the buffer, which nothing changes before the base frame's fetch below.
  const std::string_view name = NameView(current);
  if (!IsVariantName(name)) return;
  int16_t base = 0;
  if (!FindFrameByName(names, name.substr(0, name.size() - 2), base)) return;

  MomRecord saved;
  std::copy(current.begin(), current.end(), saved.begin());
  // A base of -1 ("DOS") or past the end fetches nothing, and the frame keeps its own indices.
  FetchRecord(store, base, "MOM");
  const int16_t txw = TxwIndex(current);
  const int16_t piw = PiwIndex(current);
  const int16_t inp = InpIndex(current);
  std::copy(saved.begin(), saved.end(), current.begin());
  SetTxwIndex(current, txw);
  SetPiwIndex(current, piw);
  SetInpIndex(current, inp);
}

}  // namespace lectern::store
