// The golden-image helper of the test kit: it must never pass an image it has not compared, and
// never replace a reference unless asked to.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "kit/golden.h"
#include "platform/png_file.h"

namespace lectern {
namespace {

namespace fs = std::filesystem;

// Gives each test an empty reference directory of its own and an environment without the update
// request.
class GoldenImage : public ::testing::Test {
 protected:
  // The variable is cleared because a run started with it set to 1 would rewrite references here
  // and make the checks that should fail succeed.
  void SetUp() override {
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    // The process id and the test's name keep tests that run at the same time out of each other's
    // directories.
    directory_ = fs::temp_directory_path() /
                 ("lectern-golden-" + std::to_string(::getpid()) + "-" + test->name());
    fs::remove_all(directory_);
    fs::create_directories(directory_);
    ::unsetenv("LECTERN_UPDATE_GOLDEN");
  }
  // Clearing the variable again keeps a request made by one test from reaching later golden checks
  // in the same process.
  void TearDown() override {
    ::unsetenv("LECTERN_UPDATE_GOLDEN");
    fs::remove_all(directory_);
  }

  static platform::RgbImage Image(uint8_t shade) {
    return platform::RgbImage{4, 2, std::vector<uint8_t>(4 * 2 * 3, shade)};
  }
  // These two names must match what MatchesGolden builds from the name "screen" that Check passes.
  fs::path Reference() const { return directory_ / "screen.png"; }
  fs::path Actual() const { return directory_ / "screen-ACTUAL.png"; }
  ::testing::AssertionResult Check(const platform::RgbImage& image) const {
    return MatchesGolden(image, "screen", directory_);
  }

  fs::path directory_;
};

TEST_F(GoldenImage, AMissingReferenceIsWrittenAndTheCheckFails) {
  const auto result = Check(Image(0x55));
  EXPECT_FALSE(result);
  EXPECT_NE(std::string(result.message()).find("look at it and commit it"), std::string::npos);
  // An ASSERT, as the next line reads the file.
  ASSERT_TRUE(fs::exists(Reference()));
  EXPECT_EQ(platform::ReadPng(Reference())->rgb, Image(0x55).rgb);
  // Once written it is the reference.
  EXPECT_TRUE(Check(Image(0x55)));
}

TEST_F(GoldenImage, ADifferenceIsWrittenBesideTheReferenceWhichStaysAsItWas) {
  ASSERT_TRUE(platform::WritePng(Reference(), Image(0x55)));
  platform::RgbImage changed = Image(0x55);
  // Byte (1 * 4 + 2) * 3 = 18 is the red channel; one changed channel is enough to count.
  changed.rgb[(1 * 4 + 2) * 3] = 0xFF;  // pixel (2, 1)
  const auto result = Check(changed);
  EXPECT_FALSE(result);
  const std::string message = result.message();
  EXPECT_NE(message.find("screen-ACTUAL.png"), std::string::npos) << message;
  // Column and row differ on purpose of the check: swapped coordinates would read (1, 2) and fail.
  EXPECT_NE(message.find("(2, 1)"), std::string::npos) << message;
  EXPECT_EQ(platform::ReadPng(Actual())->rgb, changed.rgb);
  EXPECT_EQ(platform::ReadPng(Reference())->rgb, Image(0x55).rgb);

  // A size change is a difference too.
  EXPECT_FALSE(Check(platform::RgbImage{2, 2, std::vector<uint8_t>(12, 0x55)}));

  // Matching again clears the leftover picture of the failure.
  EXPECT_TRUE(Check(Image(0x55)));
  EXPECT_FALSE(fs::exists(Actual()));
}

TEST_F(GoldenImage, ReferencesAreRewrittenOnlyOnRequest) {
  ASSERT_TRUE(platform::WritePng(Reference(), Image(0x55)));
  ::setenv("LECTERN_UPDATE_GOLDEN", "0", 1);
  // Being set is not enough to rewrite. This failing check also leaves a picture of 0xAA beside
  // the reference.
  EXPECT_FALSE(Check(Image(0xAA)));
  EXPECT_EQ(platform::ReadPng(Reference())->rgb, Image(0x55).rgb);

  ::setenv("LECTERN_UPDATE_GOLDEN", "1", 1);
  EXPECT_TRUE(Check(Image(0xAA)));
  EXPECT_EQ(platform::ReadPng(Reference())->rgb, Image(0xAA).rgb);
  // That leftover picture has to go when the reference is rewritten, or it would outlive the
  // failure it shows.
  EXPECT_FALSE(fs::exists(Actual()));
}

}  // namespace
}  // namespace lectern
