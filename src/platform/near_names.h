// Suggestions for a name that is almost right: a misspelt key of a table, key name or frame name
// answered with the nearest names that are known, so that a typo costs one look and not a search
// through the documentation.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace lectern::platform {

// Up to three of `known` other than `wanted` itself nearest to it, letter case aside, in the
// order of `known`: those at the smallest edit distance (a swap of two neighbouring letters
// counts as one edit, a difference of letter case none) if that is small for the name's length,
// a name that `wanted` starts with, is the start of, or abbreviates or is abbreviated by ("PgDn"
// for "PageDown") counting as one edit; nothing when no name is close.
std::vector<std::string> NearestNames(std::string_view wanted, std::span<const std::string> known);

// "; did you mean 'Esc'?" or "; did you mean 'a', 'b' or 'c'?" for the nearest names, or "" when
// none is close, to end a message with.
std::string DidYouMean(std::string_view wanted, std::span<const std::string> known);

}  // namespace lectern::platform
