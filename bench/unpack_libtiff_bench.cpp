// Our picture unpacker side by side with libtiff's PackBits decoder, on the same packed bytes.
// The two codes agree on every header but one: 0x80 repeats the next byte 129 times for us and
// is a no-op for PackBits. The pictures here have no run longer than 128 bytes, so their packed
// form holds no 0x80 header and both decoders must write the same bytes, which is checked before
// anything is timed.
//
// libtiff's decoder is reached the way a program reaches it: a one-strip, one-row, 8-bit TIFF
// whose strip is our packed data, opened once (memory-mapped) and read with TIFFReadEncodedStrip
// at every decode. That call's own bookkeeping is a fixed cost of a few dozen nanoseconds, which
// matters in the smallest case only.
//
// Each iteration times a batch of our decodes and a batch of libtiff's, in alternating order,
// so that both see the same machine. Counters: ours_ns and libtiff_ns per decode, and
// libtiff_over_ours, libtiff's time over ours (1 or more: ours is at least as fast).
#include <benchmark/benchmark.h>
#include <tiffio.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "picture_samples.h"
#include "pictures/img_file.h"
#include "scratch_folder.h"

namespace lectern::pictures {
namespace {

using bench::PictureShape;
using Clock = std::chrono::steady_clock;

struct TiffCloser {
  void operator()(TIFF* tif) const { TIFFClose(tif); }
};
using TiffFile = std::unique_ptr<TIFF, TiffCloser>;

// Writes `packed` as the one strip of a PackBits TIFF `width` pixels wide and one row high, and
// opens it for reading. Null on any failure.
TiffFile PackBitsTiff(const std::string& path, std::span<const uint8_t> packed, uint32_t width) {
  {
    const TiffFile out(TIFFOpen(path.c_str(), "w"));
    if (!out) return nullptr;
    TIFFSetField(out.get(), TIFFTAG_IMAGEWIDTH, width);
    TIFFSetField(out.get(), TIFFTAG_IMAGELENGTH, uint32_t{1});
    TIFFSetField(out.get(), TIFFTAG_BITSPERSAMPLE, uint16_t{8});
    TIFFSetField(out.get(), TIFFTAG_SAMPLESPERPIXEL, uint16_t{1});
    TIFFSetField(out.get(), TIFFTAG_PHOTOMETRIC, uint16_t{PHOTOMETRIC_MINISBLACK});
    TIFFSetField(out.get(), TIFFTAG_PLANARCONFIG, uint16_t{PLANARCONFIG_CONTIG});
    TIFFSetField(out.get(), TIFFTAG_ROWSPERSTRIP, uint32_t{1});
    TIFFSetField(out.get(), TIFFTAG_COMPRESSION, uint16_t{COMPRESSION_PACKBITS});
    // The raw write takes a non-const pointer but only reads through it.
    if (TIFFWriteRawStrip(out.get(), 0, const_cast<uint8_t*>(packed.data()),
                          static_cast<tmsize_t>(packed.size())) < 0) {
      return nullptr;
    }
  }
  return TiffFile(TIFFOpen(path.c_str(), "r"));
}

// Whether a 0x80 header is among the packets, which would make the two decoders differ.
bool HasHeader0x80(std::span<const uint8_t> packed) {
  size_t in = 0;
  while (in < packed.size()) {
    const uint8_t header = packed[in];
    if (header == 0x80) return true;
    in += header < 0x80 ? size_t{header} + 2 : 2;
  }
  return false;
}

// Arguments: the unpacked size in bytes, and the picture's shape.
void BM_UnpackAgainstLibtiff(benchmark::State& state) {
  const auto size_bytes = static_cast<size_t>(state.range(0));
  const auto shape = static_cast<PictureShape>(state.range(1));
  state.SetLabel(bench::ShapeLabel(shape));
  const std::vector<uint8_t> bitmap = bench::SamplePicture(shape, size_bytes);
  const std::vector<uint8_t> packed = PackImage(bitmap);
  if (HasHeader0x80(packed)) {
    state.SkipWithError("the packed picture has a 0x80 header, which PackBits reads differently");
    return;
  }
  const testing::ScratchFolder folder("bench-tiff");
  const TiffFile tif = PackBitsTiff((folder.path() / "packed.tif").string(), packed,
                                    static_cast<uint32_t>(size_bytes));
  if (!tif) {
    state.SkipWithError("libtiff could not write or open the PackBits file");
    return;
  }

  // libtiff decodes straight out of the mapped file, from where the strip lies in it; our input
  // is placed the same way in its page, and the two outputs likewise, so neither decoder is
  // helped or hindered by where its buffers happen to lie.
  uint64_t* strip_offsets = nullptr;
  if (TIFFGetField(tif.get(), TIFFTAG_STRIPOFFSETS, &strip_offsets) != 1 ||
      strip_offsets == nullptr) {
    state.SkipWithError("libtiff gave no strip offset");
    return;
  }
  bench::PlacedBytes input(packed.size(), static_cast<size_t>(strip_offsets[0]));
  std::copy(packed.begin(), packed.end(), input.data());
  bench::PlacedBytes ours(kPictureBufferBytes, 0);
  bench::PlacedBytes theirs(kPictureBufferBytes, 0);
  const auto decode_ours = [&] { return UnpackImage(input.span(), ours.span()); };
  const auto decode_theirs = [&] {
    return TIFFReadEncodedStrip(tif.get(), 0, theirs.data(), static_cast<tmsize_t>(size_bytes));
  };
  if (decode_ours() != size_bytes || decode_theirs() != static_cast<tmsize_t>(size_bytes) ||
      !std::equal(bitmap.begin(), bitmap.end(), ours.data()) ||
      !std::equal(bitmap.begin(), bitmap.end(), theirs.data())) {
    state.SkipWithError("the two decoders did not both give back the picture");
    return;
  }

  // Enough decodes per batch that reading the clock is a small part of the batch.
  const int batch = static_cast<int>(std::max<size_t>(1, 65536 / size_bytes));
  Clock::duration ours_time{};
  Clock::duration theirs_time{};
  const auto time_batch = [&](const auto& decode, Clock::duration& total) {
    const Clock::time_point start = Clock::now();
    for (int i = 0; i < batch; ++i) {
      benchmark::DoNotOptimize(decode());
      benchmark::ClobberMemory();
    }
    total += Clock::now() - start;
  };
  bool ours_first = true;
  for (auto _ : state) {
    if (ours_first) {
      time_batch(decode_ours, ours_time);
      time_batch(decode_theirs, theirs_time);
    } else {
      time_batch(decode_theirs, theirs_time);
      time_batch(decode_ours, ours_time);
    }
    ours_first = !ours_first;
  }
  const double decodes = static_cast<double>(state.iterations()) * batch;
  const auto ns = [](Clock::duration d) {
    return static_cast<double>(std::chrono::duration_cast<std::chrono::nanoseconds>(d).count());
  };
  state.counters["ours_ns"] = ns(ours_time) / decodes;
  state.counters["libtiff_ns"] = ns(theirs_time) / decodes;
  state.counters["libtiff_over_ours"] = ns(theirs_time) / std::max(1.0, ns(ours_time));
}
BENCHMARK(BM_UnpackAgainstLibtiff)
    ->ArgNames({"bytes", "shape"})
    ->ArgsProduct({{256, 1024, 4096, 15360},
                   {static_cast<int64_t>(PictureShape::Noise),
                    static_cast<int64_t>(PictureShape::Drawing)}});

}  // namespace
}  // namespace lectern::pictures
