// The terminal's key decoder with any bytes: nothing is read outside a buffer, nothing stays
// pending once the timeout has flushed it, and bytes fed in two pieces (split where the first
// input byte says) decode to exactly the inputs of the same bytes fed at once, as a sequence
// split over a slow link must.
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "frontends/terminal/key_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using lectern::frontends::terminal::KeyDecoder;
  using lectern::frontends::terminal::TerminalInput;
  if (size == 0) return 0;
  const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  const size_t split = bytes.empty() ? 0 : data[0] % (bytes.size() + 1);

  KeyDecoder whole;
  std::vector<TerminalInput> at_once;
  whole.Feed(bytes, at_once);
  whole.Flush(at_once);
  if (whole.Pending()) std::abort();

  KeyDecoder pieces;
  std::vector<TerminalInput> in_pieces;
  pieces.Feed(bytes.substr(0, split), in_pieces);
  pieces.Feed(bytes.substr(split), in_pieces);
  pieces.Flush(in_pieces);
  if (in_pieces != at_once) std::abort();
  return 0;
}
