// The suggestions for a name that is almost right: the nearest known names, few and close, and
// none at all when nothing is close.
#include "platform/near_names.h"

#include <gtest/gtest.h>

#include "platform/key_names.h"

namespace lectern::platform {
namespace {

TEST(NearNames, AreTheFewNearestAndNoneWhenNothingIsClose) {
  const std::vector<std::string> frame_keys = {"name", "clear",    "mode",  "back",
                                               "keys", "counters", "exits", "text_windows"};
  std::vector<std::string> keys = {"NoKey", "AnyKey"};
  for (const NamedKey& key : KeyNameTable()) keys.push_back(key.name);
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

TEST(NearNames, EndAMessageAsAQuestion) {
  const std::vector<std::string> known = {"left", "lift", "loft", "last", "right"};
  EXPECT_EQ(DidYouMean("lefy", known), "; did you mean 'left'?");
  EXPECT_EQ(DidYouMean("lxft", known), "; did you mean 'left', 'lift' or 'loft'?");
  EXPECT_EQ(DidYouMean("bottom", known), "");
}

}  // namespace
}  // namespace lectern::platform
