// The compiler's readers of fonts, library pictures and the title and credits pictures.
#pragma once

#include <toml++/toml.h>

#include <cstdint>
#include <vector>

#include "pictures/image_library.h"
#include "store/record_writer.h"
#include "tools/lesson_source/compile_state.h"

namespace lectern::tools::source {

// One FONTS record from a [[font]] table.
std::vector<uint8_t> ReadFont(const Compilation& c, const toml::table& table);
// The library entries of one [[picture]] table: the picture, and its mask when a PNG with
// transparent pixels gives one.
std::vector<pictures::ILBEntryFields> ReadLibraryPicture(const Compilation& c,
                                                         const toml::table& table);
// The packed bytes of [title] or [credits].
std::vector<uint8_t> ReadImageFile(const Compilation& c, const toml::table& table,
                                   std::string_view what);

}  // namespace lectern::tools::source
