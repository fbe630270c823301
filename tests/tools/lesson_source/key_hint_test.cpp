// The hint that ends the message about a key name a lesson source gets wrong: the key meant when
// it is close or called by another program's name, otherwise what a key may be.
#include <gtest/gtest.h>

#include "tools/lesson_source/key_forms.h"

namespace lectern::tools::source {
namespace {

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

}  // namespace
}  // namespace lectern::tools::source
