// Golden-image checks: a rendered screen compared with a reference PNG in tests/golden that a
// person has looked at once.
//
//   EXPECT_TRUE(MatchesGolden(RenderScreen(pc), "title_screen"));
//
// A missing reference is written and the check fails, so that someone looks at it and commits
// it. A differing image is written as NAME-ACTUAL.png beside the reference and the check fails,
// naming both files. References are only ever rewritten on request: run the tests with
// LECTERN_UPDATE_GOLDEN=1 to replace them with what the code draws now.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string_view>

#include "platform/render.h"

namespace lectern {

::testing::AssertionResult MatchesGolden(const platform::RgbImage& image, std::string_view name);
// The same against references kept in another directory (the kit's own tests use a scratch one).
::testing::AssertionResult MatchesGolden(const platform::RgbImage& image, std::string_view name,
                                         const std::filesystem::path& directory);

}  // namespace lectern
