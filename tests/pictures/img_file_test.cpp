#include "pictures/img_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "../store/random_bytes.h"

namespace lectern::pictures {
namespace {

using Bytes = std::vector<uint8_t>;

Bytes Repeated(size_t count, uint8_t value) {
  return Bytes(count, value);
}

Bytes Joined(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// 128 distinct bytes, so that a literal copied from the wrong place shows.
Bytes Counting(size_t count) {
  Bytes bytes(count);
  for (size_t i = 0; i < count; ++i) bytes[i] = static_cast<uint8_t>(i + 1);
  return bytes;
}

struct UnpackCase {
  std::string name;
  Bytes packed;
  size_t dest_bytes;
  Bytes expected;  // what lands at the start of dest; the rest keeps its earlier content
};

class UnpackImageCases : public ::testing::TestWithParam<UnpackCase> {};

TEST_P(UnpackImageCases, WritesTheRunsAndLiteralsAndNothingElse) {
  const UnpackCase& c = GetParam();
  constexpr uint8_t kEarlier = 0xEE;
  // A buffer longer than dest, so that a write past dest's end would show.
  Bytes buffer(c.dest_bytes + 16, kEarlier);
  const size_t written = UnpackImage(c.packed, std::span(buffer).first(c.dest_bytes));
  ASSERT_EQ(written, c.expected.size());
  EXPECT_EQ(Bytes(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(written)),
            c.expected);
  for (size_t i = written; i < buffer.size(); ++i) {
    ASSERT_EQ(buffer[i], kEarlier) << "byte " << i << " was written";
  }
}

// 8003 one-byte literal packets fill the 16006 bytes the player's input buffer holds.
// `short_by_bytes` leaves room at the end for a packet that crosses the buffer's end.
Bytes FullInputOfLiterals(size_t short_by_bytes = 0) {
  Bytes packed;
  for (int i = 0; i < 8003; ++i) packed.insert(packed.end(), {0x00, 0x11});
  packed.resize(packed.size() - short_by_bytes);
  return packed;
}

INSTANTIATE_TEST_SUITE_P(
    , UnpackImageCases,
    ::testing::Values(
        UnpackCase{"Header80Repeats129Times", {0x80, 0x55}, 200, Repeated(129, 0x55)},
        UnpackCase{"HeaderFFRepeatsTwice", {0xFF, 0x55}, 200, Repeated(2, 0x55)},
        UnpackCase{"Header81Repeats128Times", {0x81, 0x55}, 200, Repeated(128, 0x55)},
        UnpackCase{"Header7FCopies128Literals", Joined({{0x7F}, Counting(128), {0x99}}), 200,
                   Counting(128)},
        UnpackCase{"Header00CopiesOneLiteral", {0x00, 0x42}, 200, {0x42}},
        UnpackCase{"LiteralsThenARun",
                   {0x02, 0x41, 0x42, 0x43, 0xFE, 0x00},
                   200,
                   {0x41, 0x42, 0x43, 0x00, 0x00, 0x00}},
        UnpackCase{"EmptyInputWritesNothing", {}, 200, {}},
        // Cut packets: what is there is used, nothing past the data is read.
        UnpackCase{
            "CutLiteralCopiesWhatIsThere", {0x00, 0x41, 0x03, 0x42, 0x43}, 200, {0x41, 0x42, 0x43}},
        UnpackCase{"RunHeaderWithoutItsByteWritesNothing", {0x00, 0x41, 0xFE}, 200, {0x41}},
        UnpackCase{"Header80WithoutItsByteWritesNothing", {0x80}, 200, {}},
        // Output that would run past dest is dropped.
        UnpackCase{"RunStopsAtTheEndOfDest", {0x80, 0x55, 0xFF, 0x66}, 4, Repeated(4, 0x55)},
        UnpackCase{"LiteralStopsAtTheEndOfDest", {0x03, 0x41, 0x42, 0x43, 0x44}, 2, {0x41, 0x42}},
        UnpackCase{"NothingFitsAnEmptyDest", {0xFF, 0x55}, 0, {}},
        // Only the first 16006 packed bytes are read, as the player's input buffer holds.
        UnpackCase{"BytesPastTheInputBufferAreNotRead",
                   Joined({FullInputOfLiterals(), {0xFF, 0x22}}), 20000, Repeated(8003, 0x11)},
        UnpackCase{"APacketAcrossTheInputBufferEndIsCut",
                   Joined({FullInputOfLiterals(2), {0x01, 0x33, 0x44}}), 20000,
                   Joined({Repeated(8002, 0x11), {0x33}})}),
    [](const auto& info) { return info.param.name; });

// Packets are copied in pieces of different sizes by their length, so every length is tried on
// its own: distinct literal bytes show a piece copied from the wrong place, and the bytes after
// the packet show a piece that reached past it.
TEST(UnpackImage, WritesPacketsOfEveryLengthExactly) {
  constexpr uint8_t kEarlier = 0xEE;
  for (size_t length = 1; length <= 129; ++length) {
    Bytes expected_literal = Counting(length);
    const std::vector<std::pair<Bytes, Bytes>> packets = {
        // literal of `length` bytes (up to 128), and a run of `length` (2 to 129)
        {length <= 128 ? Joined({{static_cast<uint8_t>(length - 1)}, expected_literal}) : Bytes{},
         expected_literal},
        {length >= 2 ? Bytes{static_cast<uint8_t>(length == 129 ? 0x80 : 257 - length), 0x5A}
                     : Bytes{},
         Repeated(length, 0x5A)},
    };
    for (const auto& [packed, expected] : packets) {
      if (packed.empty()) continue;
      Bytes buffer(length + 40, kEarlier);
      // A dest with room to spare, and one that ends in the middle of the packet.
      for (const size_t dest_bytes : {length + 32, (length + 1) / 2}) {
        std::fill(buffer.begin(), buffer.end(), kEarlier);
        const size_t want = std::min(length, dest_bytes);
        ASSERT_EQ(UnpackImage(packed, std::span(buffer).first(dest_bytes)), want)
            << "length " << length << ", dest " << dest_bytes;
        EXPECT_TRUE(std::equal(
            expected.begin(), expected.begin() + static_cast<std::ptrdiff_t>(want), buffer.begin()))
            << "length " << length << ", dest " << dest_bytes;
        EXPECT_TRUE(std::all_of(buffer.begin() + static_cast<std::ptrdiff_t>(want), buffer.end(),
                                [](uint8_t b) { return b == kEarlier; }))
            << "length " << length << ", dest " << dest_bytes;
      }
    }
  }
}

TEST(UnpackImage, GivesBackWhatTheWriterPacked) {
  // Runs at and around the packet limits, and literal stretches across theirs.
  const std::vector<Bytes> bitmaps = {
      Joined({Repeated(129, 7), Repeated(130, 8), Repeated(131, 9), Repeated(3, 1), {2, 2}}),
      Joined({Counting(128), Counting(129), Repeated(2, 5), Counting(3)}),
      Joined({Repeated(258, 0), {1}, Repeated(1000, 0xFF)}),
      {0x42},
  };
  for (const Bytes& bitmap : bitmaps) {
    Bytes dest(kPictureBufferBytes);
    const size_t written = UnpackImage(PackImage(bitmap), dest);
    dest.resize(written);
    EXPECT_EQ(dest, bitmap);
  }
}

using testing::RandomBytes;

// The unpacking rule written out on its own, to check the packer against without UnpackImage.
Bytes Unpack(std::span<const uint8_t> packed) {
  Bytes out;
  size_t i = 0;
  while (i < packed.size()) {
    const uint8_t b = packed[i++];
    if (b < 0x80) {
      for (size_t n = 0; n <= b && i < packed.size(); ++n) out.push_back(packed[i++]);
    } else if (i < packed.size()) {
      out.insert(out.end(), 257 - b, packed[i++]);
    }
  }
  return out;
}

TEST(PackImage, TheTestUnpackerFollowsTheReadersRule) {
  EXPECT_EQ(Unpack(Bytes{0x02, 0x41, 0x42, 0x43, 0xFE, 0x00}),
            (Bytes{0x41, 0x42, 0x43, 0x00, 0x00, 0x00}));
  EXPECT_EQ(Unpack(Bytes{0x80, 0x55}), Bytes(129, 0x55));
  EXPECT_EQ(Unpack(Bytes{0xFF, 0x55}), Bytes(2, 0x55));
  EXPECT_EQ(Unpack(Bytes{0x81, 0x55}), Bytes(128, 0x55));
}

TEST(PackImage, UsesRunsForThreeOrMoreEqualBytesAndLiteralsOtherwise) {
  struct Case {
    Bytes input, packed;
  };
  const Case cases[] = {
      {{}, {}},
      {{0x41, 0x42, 0x43, 0, 0, 0}, {0x02, 0x41, 0x42, 0x43, 0xFE, 0}},
      {Bytes(129, 0x55), {0x80, 0x55}},
      {Bytes(128, 0x55), {0x81, 0x55}},
      {Bytes(2, 0x55), {0x01, 0x55, 0x55}},
      {Bytes(131, 0x55), {0x80, 0x55, 0x01, 0x55, 0x55}},  // the last two go into a literal
      {Bytes(132, 0x55), {0x80, 0x55, 0xFE, 0x55}},
  };
  for (const Case& c : cases) EXPECT_EQ(PackImage(c.input), c.packed) << c.input.size();
}

TEST(PackImage, UnpackingGivesTheBitmapBack) {
  std::mt19937 random(4);
  std::vector<Bytes> inputs = {{7},
                               RandomBytes(128, random),
                               RandomBytes(129, random),
                               RandomBytes(300, random),
                               RandomBytes(16004, random)};
  Bytes mixed;
  for (int run = 1; run < 300; run += 7) {
    mixed.insert(mixed.end(), static_cast<size_t>(run), static_cast<uint8_t>(run));
    for (int i = 0; i < run % 5; ++i) mixed.push_back(static_cast<uint8_t>(random()));
  }
  inputs.push_back(mixed);
  // A whole CGA screen of stripes: 200 rows of 80 bytes under the size header.
  Bytes rows;
  for (int y = 0; y < 200; ++y) rows.insert(rows.end(), 80, y % 4 == 0 ? 0xAA : 0x00);
  const Bytes screen = PictureBitmap(320, 200, rows);
  inputs.push_back(screen);
  for (const Bytes& input : inputs) EXPECT_EQ(Unpack(PackImage(input)), input) << input.size();
  EXPECT_LT(PackImage(screen).size(), 600u);
}

TEST(PackImage, BitmapsStartWithWidthAndHeightLessOne) {
  EXPECT_EQ(BitmapRowBytes(320, 2), 80u);
  EXPECT_EQ(BitmapRowBytes(9, 1), 2u);
  EXPECT_EQ(BitmapRowBytes(5, 2), 2u);
  EXPECT_EQ(PictureBitmap(9, 2, Bytes{1, 2, 3, 4}), (Bytes{8, 0, 1, 0, 1, 2, 3, 4}));
}

}  // namespace
}  // namespace lectern::pictures
