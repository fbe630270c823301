// One thing a look at a lesson found: which file, record and field, how grave, and what.
#pragma once

#include <string>
#include <string_view>

namespace lectern::tools::check {

// Error: the player stops, shows a message the author did not write, or does something other
// than the lesson seems to mean. Warning: probably unintended, but it plays.
enum class Severity { Warning, Error };

inline constexpr int kNoRecord = -1;

struct Finding {
  Severity severity = Severity::Error;
  std::string file{};
  int record = kNoRecord;  // the record (or font, or library entry) from 0; kNoRecord: the file
  std::string field{};     // the field's word in lesson sources, or "" for the record as a whole
  std::string message{};
  friend bool operator==(const Finding&, const Finding&) = default;
};

std::string_view SeverityWord(Severity severity);
// "LESSON.XKY: record 3: error: keys: ..." (without the record part for a whole file).
std::string FindingLine(const Finding& finding);
// One JSON object: file, record (null for a whole file), field, severity, message.
std::string FindingJson(const Finding& finding);

}  // namespace lectern::tools::check
