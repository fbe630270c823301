/*
 * Builds a message in one left-to-right pass over its table text, filling places as it goes.
 */
#include "screen/learner_messages.h"

namespace lectern::screen {

std::string MessageText(LearnerMessage message, std::initializer_list<std::string_view> values) {
  constexpr std::string_view kPlace = "{}";
  const std::string_view text = EntryOf(message).text;
  const std::string_view* value = values.begin();
  std::string out;
  size_t from = 0;
  for (size_t at = text.find(kPlace); at != std::string_view::npos; at = text.find(kPlace, from)) {
    out += text.substr(from, at - from);
    if (value != values.end()) out += *value++;
    // The search resumes in the table text, so "{}" inside a value is never filled.
    from = at + kPlace.size();
  }
  out += text.substr(from);
  return out;
}

}  // namespace lectern::screen
