/*
 * Puts lesson files on disk: the record, defaults and fonts writers each gather their whole
 * content in memory and hand it to WriteBytesFile, the one place that opens a file and turns a
 * failure into a FatalError.
 */
#include "store/record_writer.h"

#include <fstream>

#include "platform/errors.h"

namespace lectern::store {

void WriteBytesFile(const std::filesystem::path& path, std::span<const uint8_t> bytes) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  if (!file) throw platform::FatalError(path.string(), "cannot be created");
  file.write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
  // Closing flushes what the stream still buffers, so a full disk may show only here; a check made
  // before the close would miss it.
  file.close();
  if (!file) throw platform::FatalError(path.string(), "write error");
}

void WriteRecordFile(const std::filesystem::path& path,
                     std::span<const std::vector<uint8_t>> records) {
  std::vector<uint8_t> bytes;
  for (const std::vector<uint8_t>& record : records) {
    bytes.insert(bytes.end(), record.begin(), record.end());
  }
  WriteBytesFile(path, bytes);
}

void WriteDefaultsFile(const std::filesystem::path& path, const DefaultsFields& fields) {
  WriteBytesFile(path, BuildDefaults(fields));
}

void WriteFontsFile(const std::filesystem::path& path, std::span<const FontFields> fonts) {
  std::vector<uint8_t> bytes;
  for (const FontFields& font : fonts) {
    const std::vector<uint8_t> record = BuildFontRecord(font);
    bytes.insert(bytes.end(), record.begin(), record.end());
  }
  WriteBytesFile(path, bytes);
}

}  // namespace lectern::store
