// Every record of a lesson as one JSON object a line: the file, the record's number, its fields
// under the words lesson sources give them, and its bytes in hex. Numbers are exact: a six-byte
// real is written as the shortest decimal that reads back as the same six bytes. DEFAULTS, FONTS
// and the picture library's entries are records too.
#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "tools/check/lesson_view.h"

namespace lectern::tools::dump {

struct DumpChoice {
  std::optional<std::string> kind{};  // "MOM" to "DAT", "DEFAULTS", "FONTS" or "ILB"; any case
  std::optional<int> record{};
};

// The kinds `--kind` takes, in the order the dump writes them.
std::vector<std::string> DumpKinds();

// One line each, without the line break. Throws ToolError for a kind that is none of DumpKinds.
std::vector<std::string> DumpLesson(const check::LessonView& view, const DumpChoice& choice);

// The bytes that the fields of a dumped record give, written over zero bytes: for a record
// whose every byte is a field, the record itself. Nothing for a line that is no record's (the
// picture library's entries are bytes, not fields).
std::optional<std::vector<uint8_t>> RecordOfDump(const nlohmann::ordered_json& line);

// The shortest decimal of a six-byte real that reads back as it, as a number.
double ShortestExact(double real48_value);

}  // namespace lectern::tools::dump
