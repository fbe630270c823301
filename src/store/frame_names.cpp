#include "store/frame_names.h"

#include <algorithm>
#include <limits>
#include <optional>

#include "platform/errors.h"
#include "platform/files.h"

namespace lectern::store {
namespace {

using MomRecord = std::array<uint8_t, kMomRecordBytes>;

// Reads the next record of the open MOM file. Nothing at the end of the file; a record cut short
// or a failed read is fatal.
std::optional<MomRecord> ReadNextRecord(FrameNames& names, size_t record_number) {
  MomRecord record;
  names.mom_file.read(reinterpret_cast<char*>(record.data()), record.size());
  const std::streamsize got = names.mom_file.gcount();
  if (names.mom_file.bad()) throw platform::FatalError(names.mom_path.string(), "read error");
  if (got == 0 && names.mom_file.eof()) return std::nullopt;
  if (got != static_cast<std::streamsize>(record.size())) {
    throw platform::FatalError(names.mom_path.string(),
                               "file ends inside record " + std::to_string(record_number));
  }
  return record;
}

// The number of whole records in the open MOM file, asked of the file at each search.
size_t RecordsInFile(FrameNames& names) {
  if (!names.mom_file.is_open()) return 0;
  names.mom_file.clear();
  names.mom_file.seekg(0, std::ios::end);
  const std::streamoff length = names.mom_file.tellg();
  if (!names.mom_file || length < 0) {
    throw platform::FatalError(names.mom_path.string(), "positioning error");
  }
  return static_cast<size_t>(length) / kMomRecordBytes;
}

}  // namespace

void LoadFrameNames(FrameNames& names, RecordStore& store, const std::filesystem::path& base) {
  std::filesystem::path wanted = base;
  wanted += ".MOM";
  const std::optional<std::filesystem::path> path = platform::FindFile(wanted);
  if (!path) throw platform::FatalError(wanted.string(), "file not found");

  names.mom_path = *path;
  names.mom_file.close();
  names.mom_file.clear();
  names.mom_file.open(*path, std::ios::binary);
  if (!names.mom_file.is_open()) throw platform::FatalError(path->string(), "cannot be opened");

  const std::span<uint8_t> current = store.Current(FileKind::MOM);
  names.filled = 0;
  while (names.filled < kFrameNameTableSize) {
    const std::optional<MomRecord> record = ReadNextRecord(names, names.filled);
    if (!record) break;
    std::copy(record->begin(), record->end(), current.begin());
    names.table[names.filled] = Name(current);
    ++names.filled;
  }
  names.mom_file.clear();  // an end-of-file state must not spoil later searches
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
    names.mom_file.seekg(static_cast<std::streamoff>(i * kMomRecordBytes));
    if (!names.mom_file) throw platform::FatalError(names.mom_path.string(), "positioning error");
    const std::optional<MomRecord> record = ReadNextRecord(names, i);
    if (!record) throw platform::FatalError(names.mom_path.string(), "read error");
    names.second = *record;
    if (Name(names.second) == name) {
      frame = static_cast<int16_t>(i);
      return true;
    }
  }
  return false;
}

bool IsVariantName(std::string_view name) {
  const size_t dot = name.find('.');
  return dot != std::string_view::npos && name.size() == dot + 2 && name[dot + 1] >= 'A' &&
         name[dot + 1] <= 'Z';
}

void ResolveVariantFrame(FrameNames& names, RecordStore& store) {
  const std::span<uint8_t> current = store.Current(FileKind::MOM);
  const std::string name = Name(current);
  if (!IsVariantName(name)) return;
  int16_t base = 0;
  if (!FindFrameByName(names, std::string_view(name).substr(0, name.size() - 2), base)) return;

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
