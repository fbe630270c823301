#include "tools/fonts/font_file.h"

#include <zlib.h>

#include <fstream>
#include <iterator>
#include <string>

#include "tools/tool_error.h"

namespace lectern::tools {
namespace {

// No font comes near this; the limit stops a damaged or hostile file from filling memory.
constexpr size_t kMaxInflatedBytes = 64u << 20;

bool IsGzip(const std::vector<uint8_t>& bytes) {
  return bytes.size() >= 2 && bytes[0] == 0x1F && bytes[1] == 0x8B;
}

std::vector<uint8_t> Inflate(const std::vector<uint8_t>& packed, const std::string& path) {
  z_stream stream{};
  // 16 + the largest window: expect a gzip header and trailer.
  if (inflateInit2(&stream, 16 + MAX_WBITS) != Z_OK) {
    throw ToolError(path + ": cannot start decompressing");
  }
  std::vector<uint8_t> out;
  uint8_t chunk[16384];
  stream.next_in = const_cast<Bytef*>(packed.data());  // zlib does not write through next_in
  stream.avail_in = static_cast<uInt>(packed.size());
  int status = Z_OK;
  while (status != Z_STREAM_END) {
    stream.next_out = chunk;
    stream.avail_out = sizeof chunk;
    status = inflate(&stream, Z_NO_FLUSH);
    // Output space is fresh on every call, so a buffer error means the input ran out.
    if (status == Z_BUF_ERROR) {
      inflateEnd(&stream);
      throw ToolError(path + ": the gzip data is cut short");
    }
    if (status != Z_OK && status != Z_STREAM_END) {
      inflateEnd(&stream);
      throw ToolError(path + ": damaged gzip data");
    }
    out.insert(out.end(), chunk, chunk + (sizeof chunk - stream.avail_out));
    if (out.size() > kMaxInflatedBytes) {
      inflateEnd(&stream);
      throw ToolError(path + ": more than 64 MiB when decompressed, too large for a font");
    }
  }
  inflateEnd(&stream);
  return out;
}

}  // namespace

std::vector<uint8_t> ReadFontFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw ToolError(CannotOpen(path));
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                             std::istreambuf_iterator<char>());
  if (in.bad()) throw ToolError(path.string() + ": cannot be read");
  return IsGzip(bytes) ? Inflate(bytes, path.string()) : bytes;
}

}  // namespace lectern::tools
