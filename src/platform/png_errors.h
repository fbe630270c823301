// What libpng says when it gives up, kept for the message of whoever drives it: libpng reports an
// error by calling a hook and then jumping back to the caller's setjmp, so the hook writes the
// message into plain storage that outlives the jump. For the PNG writer here and the picture
// converter's reader of any PNG.
#pragma once

#include <png.h>

namespace lectern::platform {

struct PngErrorMessage {
  char text[200] = {};
};

// The error hook: `png`'s error pointer must be a PngErrorMessage, which gets the message.
[[noreturn]] void KeepPngError(png_structp png, png_const_charp message);
// Warnings (a chunk libpng does not know, say) change nothing in what is read or written.
void IgnorePngWarning(png_structp png, png_const_charp message);

}  // namespace lectern::platform
