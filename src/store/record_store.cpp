#include "store/record_store.h"

#include <algorithm>
#include <new>
#include <optional>
#include <string>

#include "platform/errors.h"

namespace lectern::store {

void LoadLessonProgram(RecordStore& store, const platform::FileSystem& files,
                       const std::filesystem::path& base) {
  // The host path is used whole: the old limits on path length belonged to DOS, and cutting a
  // path today would only open the wrong file.
  store.files_read_in_part.clear();
  for (const FileKind kind : kAllFileKinds) {
    std::filesystem::path path = base;
    path += std::string(Extension(kind));
    LoadRecordFile(store, files, kind, path);
  }
}

void LoadRecordFile(RecordStore& store, const platform::FileSystem& files, FileKind kind,
                    const std::filesystem::path& path) {
  std::vector<uint8_t>& records = store.kinds[KindIndex(kind)].records;
  records.clear();
  store.kinds[KindIndex(kind)].free_search = 0;
  if (kind == FileKind::DAT) store.written_data.clear();
  const size_t size = RecordSizeBytes(kind);
  // Record numbers are 16 bits, so no more than kAddressableRecords records can ever be fetched:
  // that much of a file is read, whatever its size, and the rest never reaches memory.
  std::optional<platform::FileStart> content;
  try {
    content = platform::ReadStart(files, path, kAddressableRecords * size);
  } catch (const std::bad_alloc&) {
    throw platform::FatalError(path.string(), "not enough memory");
  }
  if (!content) return;
  // A file that ends inside a record stops the lesson however long it is, as it did when the
  // whole file was read.
  if (content->size_bytes % size != 0) {
    throw platform::FatalError(
        path.string(), "file ends inside record " + std::to_string(content->size_bytes / size));
  }
  if (content->size_bytes > content->bytes.size()) {
    store.files_read_in_part.push_back(
        path.string() + ": holds " + std::to_string(content->size_bytes / size) +
        " records; only the first " + std::to_string(kAddressableRecords) +
        " can be named by a record number, so the rest was not read");
  }
  records = std::move(content->bytes);
  // Marks for the records a chain walk can reach: those a record number can name.
  KindRecords& kind_records = store.kinds[KindIndex(kind)];
  kind_records.walk_marks.assign(records.size() / size, 0);
  kind_records.walk_stamp = 0;
}

bool FetchRecord(RecordStore& store, int16_t n, FileKind kind) {
  if (n < 0 || kind == FileKind::None) return false;
  const size_t count = store.Count(kind);
  if (static_cast<size_t>(n) >= count) {
    // Only reachable with count <= n <= 32767, so the count fits.
    store.WalkIndex = static_cast<int16_t>(count);
    return false;
  }
  const std::span<const uint8_t> record = store.Record(kind, static_cast<size_t>(n));
  std::copy(record.begin(), record.end(), store.Current(kind).begin());
  store.kinds[KindIndex(kind)].current_number = n;
  // Records past 32767 cannot be named by a record number; they are loaded but never fetched.
  // Finding record 32767 wraps WalkIndex to -32768 like the 16-bit counter it is, so that
  // WalkIndex - 1, taken as 16 bits, still names the record found.
  store.WalkIndex = static_cast<int16_t>(static_cast<uint16_t>(n) + 1u);
  return true;
}

}  // namespace lectern::store
