// The checker: every fault a look at a lesson's files can find without playing it, going on past
// the first, each with the file, record and field it is in.
#pragma once

#include <vector>

#include "tools/check/finding.h"
#include "tools/check/lesson_view.h"

namespace lectern::tools::check {

// The findings in file order (DEFAULTS, FONTS, the library, the record files in file-set order),
// record by record, the reading faults of the view among them.
std::vector<Finding> CheckLesson(LessonView& view);

bool HasErrors(const std::vector<Finding>& findings);

}  // namespace lectern::tools::check
