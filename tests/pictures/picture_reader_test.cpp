// The player's picture reader: pictures from files of their own and from the library, into a
// picture buffer, and the library read at start-up through the machine's files.
#include "pictures/picture_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "kit/scripted_screen.h"
#include "pictures/img_file.h"
#include "platform/errors.h"
#include "platform/files.h"

namespace lectern::pictures {
namespace {

using Bytes = std::vector<uint8_t>;
using Buffer = std::array<uint8_t, kPictureBufferBytes>;

constexpr uint8_t kEarlier = 0xEE;

Buffer EarlierContent() {
  Buffer buffer;
  buffer.fill(kEarlier);
  return buffer;
}

// What a buffer should hold after a picture that unpacks to `start`: those bytes, then what it
// held before.
Buffer After(const Bytes& start) {
  Buffer expected = EarlierContent();
  std::copy(start.begin(), start.end(), expected.begin());
  return expected;
}

// 8003 one-byte literal packets are the 16006 bytes a reader takes; a run packet after them is
// the tail of a longer picture that must not be read.
Bytes LongerThanABuffer() {
  Bytes packed;
  for (int i = 0; i < 8003; ++i) packed.insert(packed.end(), {0x00, 0x11});
  packed.insert(packed.end(), {0x80, 0x22});
  return packed;
}

// A screen with the picture files of a lesson folder in memory, and its library.
struct Reader {
  explicit Reader(std::string_view script = "") : screen(script) { screen.pc.files = files; }

  bool Read(std::string_view name, ImgOrigin origin, Buffer& dest) {
    return ReadIMGFile({screen.stacks, screen.s, screen.pc}, library, name, origin, dest);
  }

  std::shared_ptr<platform::MemoryFiles> files = std::make_shared<platform::MemoryFiles>();
  std::vector<ILBEntryFields> library;
  testing::ScriptedScreen screen;
};

struct ReadCase {
  std::string what;
  Bytes packed;
  Bytes unpacked;  // what lands at the start of the buffer
};

TEST(ReadIMGFile, UnpacksFromAFileAndFromTheLibraryAlike) {
  const std::vector<ReadCase> cases = {
      {"0x80 is a run of 129", {0x80, 0x55}, Bytes(129, 0x55)},
      {"0xFF is a run of 2", {0xFF, 0x55}, Bytes(2, 0x55)},
      {"0x81 is a run of 128", {0x81, 0x55}, Bytes(128, 0x55)},
      {"literals, then a run",
       {0x02, 0x41, 0x42, 0x43, 0xFE, 0x00},
       {0x41, 0x42, 0x43, 0x00, 0x00, 0x00}},
      {"nothing at all", {}, {}},
      {"a tail past 16006 bytes", LongerThanABuffer(), Bytes(8003, 0x11)},
  };
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(c.what);
    Reader reader;
    reader.files->Add("/lesson/PIC.IMG", c.packed);
    reader.library.push_back({.Name = "PIC", .Packed = c.packed});

    Buffer from_file = EarlierContent();
    EXPECT_TRUE(reader.Read("/lesson/PIC", ImgOrigin::File, from_file));
    EXPECT_EQ(from_file, After(c.unpacked));

    Buffer from_library = EarlierContent();
    EXPECT_TRUE(reader.Read("PIC", ImgOrigin::Library, from_library));
    EXPECT_EQ(from_library, After(c.unpacked));
  }
}

TEST(ReadIMGFile, APictureThatIsNotThereLeavesTheBufferWithoutAMessage) {
  Reader reader;
  reader.files->Add("/lesson/BALL.IMG", {0xFF, 0x01});
  reader.library.push_back({.Name = "Ball", .Packed = {0xFF, 0x02}});
  struct Case {
    std::string name;
    ImgOrigin origin;
  };
  const std::vector<Case> missing = {
      {"/lesson/CAR", ImgOrigin::File},
      {"/elsewhere/BALL", ImgOrigin::File},
      // The file name gets its extension from the reader, never from the name.
      {"/lesson/BALL.IMG", ImgOrigin::File},
      // Library names are compared whole and with their letter case.
      {"BALL", ImgOrigin::Library},
      {"Bal", ImgOrigin::Library},
      {"Ball ", ImgOrigin::Library},
      {"", ImgOrigin::Library},
  };
  const auto screen_before = reader.screen.pc.console.video_memory;
  for (const Case& c : missing) {
    Buffer dest = EarlierContent();
    EXPECT_FALSE(reader.Read(c.name, c.origin, dest)) << c.name;
    EXPECT_EQ(dest, EarlierContent()) << c.name;
  }
  // Nothing blinked: no key was waited for, and the screen is as it was.
  EXPECT_EQ(reader.screen.pc.clock_ms, 0u);
  EXPECT_TRUE(reader.screen.pc.console.video_memory == screen_before);

  Buffer dest = EarlierContent();
  EXPECT_TRUE(reader.Read("Ball", ImgOrigin::Library, dest));
  EXPECT_EQ(dest, After({0x02, 0x02}));
}

TEST(ReadIMGFile, TheFirstOfTwoEntriesOfOneNameIsRead) {
  Reader reader;
  reader.library = {{.Name = "SAME", .Packed = {0xFF, 0x01}},
                    {.Name = "same", .Packed = {0xFF, 0x02}},
                    {.Name = "SAME", .Packed = {0xFF, 0x03}}};
  Buffer dest = EarlierContent();
  EXPECT_TRUE(reader.Read("SAME", ImgOrigin::Library, dest));
  EXPECT_EQ(dest, After({0x01, 0x01}));
}

TEST(ReadIMGFile, AnUnknownOriginIsReportedAndReadsNothing) {
  Reader reader("wait:100 dump:message Enter");
  const testing::ScriptedScreen& screen = reader.screen;
  reader.files->Add("/lesson/PIC.IMG", {0xFF, 0x01});
  reader.library.push_back({.Name = "/lesson/PIC", .Packed = {0xFF, 0x01}});

  Buffer dest = EarlierContent();
  EXPECT_FALSE(reader.Read("/lesson/PIC", static_cast<ImgOrigin>(3), dest));
  EXPECT_EQ(dest, EarlierContent());
  ASSERT_EQ(screen.outputs.captures.size(), 1u);
  const std::string box_line = "│ invalid orig in ReadIMGFile(imgname,ORIG,dest) │";
  EXPECT_EQ(screen.outputs.captures[0].lines[1].substr(0, box_line.size()), box_line);
  // The key that ended the message is left for the caller's next read.
  EXPECT_EQ(platform::KeysWaiting(screen.pc.keyboard), 1);
}

// Made at its full size and filled in place: growing it by inserts sets off a false array-bounds
// warning of the optimising compiler.
Bytes EntryBytes(const std::string& name, const Bytes& packed) {
  Bytes bytes(11 + packed.size(), 0);
  bytes[0] = static_cast<uint8_t>(name.size());
  std::copy_n(name.begin(), std::min<size_t>(name.size(), 8), bytes.begin() + 1);
  bytes[9] = static_cast<uint8_t>(packed.size() & 0xFF);
  bytes[10] = static_cast<uint8_t>(packed.size() >> 8);
  std::copy(packed.begin(), packed.end(), bytes.begin() + 11);
  return bytes;
}

TEST(ReadILBFile, LoadsTheEntriesAndTakesTheirMemory) {
  platform::Machine pc;
  auto files = std::make_shared<platform::MemoryFiles>();
  pc.files = files;
  pc.free_memory_bytes = 1000;
  Bytes library_file = EntryBytes("SUN", Bytes(300, 0x7E));
  const Bytes empty_entry = EntryBytes("EMPTY", {});
  library_file.insert(library_file.end(), empty_entry.begin(), empty_entry.end());
  files->Add("/lesson/LESSON.ILB", library_file);

  // What was there before is replaced.
  std::vector<ILBEntryFields> library = {{.Name = "OLD"}};
  ReadILBFile(pc, library, "/lesson/LESSON.ILB");
  ASSERT_EQ(library.size(), 2u);
  EXPECT_EQ(library[0].Name, "SUN");
  EXPECT_EQ(library[0].Packed, Bytes(300, 0x7E));
  EXPECT_EQ(library[1].Name, "EMPTY");
  EXPECT_TRUE(library[1].Packed.empty());
  // 11 bytes of name and length per entry, and the packed bytes.
  EXPECT_EQ(pc.free_memory_bytes, 1000u - 311u - 11u);

  // Found whatever the letter case of the file's name, as the lesson's other files are.
  std::vector<ILBEntryFields> by_other_case;
  ReadILBFile(pc, by_other_case, "/lesson/lesson.ilb");
  EXPECT_EQ(by_other_case.size(), 2u);
}

TEST(ReadILBFile, NoLibraryOrAnEmptyOneIsAnEmptyLibrary) {
  platform::Machine pc;
  auto files = std::make_shared<platform::MemoryFiles>();
  pc.files = files;
  files->Add("/lesson/EMPTY.ILB", {});
  const size_t free_before = pc.free_memory_bytes;
  for (const char* path : {"/lesson/NONE.ILB", "/lesson/EMPTY.ILB"}) {
    std::vector<ILBEntryFields> library = {{.Name = "OLD"}};
    ReadILBFile(pc, library, path);
    EXPECT_TRUE(library.empty()) << path;
  }
  EXPECT_EQ(pc.free_memory_bytes, free_before);
}

TEST(ReadILBFile, ACutEntryOrAHeapTooSmallStopsTheRun) {
  platform::Machine pc;
  auto files = std::make_shared<platform::MemoryFiles>();
  pc.files = files;
  Bytes cut = EntryBytes("SUN", Bytes(20, 1));
  cut.pop_back();
  files->Add("/lesson/CUT.ILB", cut);
  files->Add("/lesson/BIG.ILB", EntryBytes("SUN", Bytes(20, 1)));
  std::vector<ILBEntryFields> library;
  try {
    ReadILBFile(pc, library, "/lesson/CUT.ILB");
    ADD_FAILURE() << "a cut library was read";
  } catch (const platform::FatalError& error) {
    EXPECT_EQ(error.path(), "/lesson/CUT.ILB");
    EXPECT_STREQ(error.what(), "file ends inside picture entry 1");
  }

  pc.free_memory_bytes = 30;  // one byte short of the entry's 31
  try {
    ReadILBFile(pc, library, "/lesson/BIG.ILB");
    ADD_FAILURE() << "an entry was read without memory for it";
  } catch (const platform::FatalError& error) {
    EXPECT_EQ(error.path(), "/lesson/BIG.ILB");
    EXPECT_STREQ(error.what(), "memory exhausted: picture entry SUN needs 31 bytes, 30 are free");
  }
  pc.free_memory_bytes = 31;
  ReadILBFile(pc, library, "/lesson/BIG.ILB");
  EXPECT_EQ(library.size(), 1u);
  EXPECT_EQ(pc.free_memory_bytes, 0u);
}

}  // namespace
}  // namespace lectern::pictures
