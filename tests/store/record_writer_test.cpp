/*
 * Writes key records to a file and compares its bytes: nothing stands before, between or after the
 * records.
 */
#include "store/record_writer.h"

#include <gtest/gtest.h>

#include "lesson_builder.h"
#include "platform/errors.h"
#include "platform/files.h"

namespace lectern::store {
namespace {

using Bytes = std::vector<uint8_t>;

TEST(RecordWriter, FilesHoldTheirRecordsBackToBack) {
  testing::LessonBuilder folder;
  const std::vector<Bytes> records = {BuildRecord(XkyFields{.Code = 1}),
                                      BuildRecord(XkyFields{.Code = 2})};
  WriteRecordFile(folder.directory() / "KEYS.XKY", records);
  const auto content = platform::ReadWholeFile(folder.directory() / "KEYS.XKY");
  ASSERT_TRUE(content);
  EXPECT_EQ(*content, (Bytes{1, 0, 0xFF, 0xFF, 0, 0, 2, 0, 0xFF, 0xFF, 0, 0}));
  // The folder NO doesn't exist. The writer doesn't create it but throws, even though there are no
  // bytes to write.
  EXPECT_THROW(WriteBytesFile(folder.directory() / "NO" / "SUCH.XKY", Bytes{}),
               platform::FatalError);
}

}  // namespace
}  // namespace lectern::store
