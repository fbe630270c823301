// The PNG reader of the picture converter and the lesson compiler, with the palette guessed from
// the picture's colours and the picture packed as the compiler would pack it.
#include "fuzz_files.h"
#include "pictures/img_file.h"
#include "tools/pictures/picture_convert.h"
#include "tools/tool_error.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace lectern;
  const std::filesystem::path png = fuzz::FreshScratch("png") / "picture.png";
  fuzz::WriteBytes(png, {data, size});
  try {
    const tools::ImportedPicture picture = tools::ReadPicturePng(png, std::nullopt);
    const std::vector<uint8_t> bitmap = tools::BitmapOf(picture.picture);
    pictures::PackImage(bitmap);
    if (tools::PictureOfBitmap(bitmap, picture.picture.bits_per_pixel) != picture.picture) {
      __builtin_trap();
    }
  } catch (const tools::ToolError&) {
  }
  return 0;
}
