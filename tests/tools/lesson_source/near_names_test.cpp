// The suggestions for a name that is almost right: the nearest known names, few and close, and
// none at all when nothing is close.
#include "tools/lesson_source/near_names.h"

#include <gtest/gtest.h>

#include "tools/lesson_source/key_forms.h"

namespace lectern::tools::source {
namespace {

TEST(NearNames, AreTheFewNearestAndNoneWhenNothingIsClose) {
  const std::vector<std::string> frame_keys = {"name", "clear",    "mode",  "back",
                                               "keys", "counters", "exits", "text_windows"};
  const std::vector<std::string> keys = AllKeyNames(KeyUse::ExitKey);
  const struct {
    const char* wanted;
    const std::vector<std::string>& known;
    std::vector<std::string> expected;
  } cases[] = {
      {"nmae", frame_keys, {"name"}},   // two letters swapped: one edit
      {"NAME", frame_keys, {"name"}},   // letter case only
      {"exit", frame_keys, {"exits"}},  // cut short
      {"text_window", frame_keys, {"text_windows"}},
      {"colour", frame_keys, {}},  // nothing close
      {"x", frame_keys, {}},       // one letter says too little
      {"name", frame_keys, {}},    // the name itself is no suggestion
      {"Escape", keys, {"Esc"}},   // written out
      {"PageDown", keys, {"PgDn"}},
      {"anykey", keys, {"AnyKey"}},
      {"F13", keys, {"F1", "F3", "F10"}},  // at most three, in table order
      {"Cntrl+Q", keys, {"Ctrl+Q"}},       // only the nearest, not those one edit further
      {"Hyper", keys, {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(NearestNames(c.wanted, c.known), c.expected) << c.wanted;
  }
}

TEST(NearNames, KeysCalledByOtherNamesOrWrittenAsTextAreAnsweredFirst) {
  constexpr std::string_view kWhatAKeyIs =
      "; a key is one character or a key name (lectern help keys lists them)";
  const struct {
    const char* wanted;
    KeyUse use;
    std::string expected;
  } cases[] = {
      {"Return", KeyUse::ExitKey, "; did you mean 'Enter'?"},
      {"CR", KeyUse::EndKey, "; did you mean 'Enter'?"},  // two letters, but a known name
      {"None", KeyUse::ExitKey, "; did you mean 'NoKey'?"},
      {"None", KeyUse::EndKey, std::string(kWhatAKeyIs)},    // an end key has no NoKey
      {"ab", KeyUse::ExitKey, std::string(kWhatAKeyIs)},     // not 'Tab'
      {"Escape", KeyUse::ExitKey, "; did you mean 'Esc'?"},  // edit distance as before
      {"Hyper", KeyUse::ExitKey, std::string(kWhatAKeyIs)},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(KeyNameHint(c.wanted, c.use), c.expected) << c.wanted;
  }
}

TEST(NearNames, EndAMessageAsAQuestion) {
  const std::vector<std::string> known = {"left", "lift", "loft", "last", "right"};
  EXPECT_EQ(DidYouMean("lefy", known), "; did you mean 'left'?");
  EXPECT_EQ(DidYouMean("lxft", known), "; did you mean 'left', 'lift' or 'loft'?");
  EXPECT_EQ(DidYouMean("bottom", known), "");
}

}  // namespace
}  // namespace lectern::tools::source
