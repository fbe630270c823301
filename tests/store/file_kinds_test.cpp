/*
 * Checks that file tags map to their numbered kinds and back to extensions, and that other tags
 * give None.
 */
#include "store/file_kinds.h"

#include <gtest/gtest.h>

#include <string>

namespace lectern::store {
namespace {

TEST(KindOfTag, NamesTheTenKindsInFileSetOrder) {
  const char* const tags[] = {"MOM", "CTR", "XIT", "INP", "PIC", "PIW", "TXW", "XKY", "TXT", "DAT"};
  // Kinds count from 1 but the array from 0, so MOM is kind 1 at index 0.
  for (int number = 1; number <= 10; ++number) {
    const FileKind kind = KindOfTag(tags[number - 1]);
    EXPECT_EQ(static_cast<int>(kind), number) << tags[number - 1];
    EXPECT_EQ(Extension(kind), "." + std::string(tags[number - 1]));
  }
}

TEST(KindOfTag, ComparesTheFirstThreeCharactersExactly) {
  struct Case {
    const char* tag;
    FileKind kind;
  };
  // Characters after the third are ignored, so DATA gives DAT, while a wrong case, a leading space
  // or fewer than three characters gives None.
  for (const Case c :
       {Case{"DATA", FileKind::DAT}, Case{"TXTX", FileKind::TXT}, Case{"txt", FileKind::None},
        Case{"Mom", FileKind::None}, Case{"TX", FileKind::None}, Case{"", FileKind::None},
        Case{"DOS", FileKind::None}, Case{" MOM", FileKind::None}}) {
    EXPECT_EQ(KindOfTag(c.tag), c.kind) << '"' << c.tag << '"';
  }
}

}  // namespace
}  // namespace lectern::store
