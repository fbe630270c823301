#include "tools/check/built_lesson_check.h"

#include "tools/check/lesson_check.h"

namespace lectern::tools::check {

std::vector<source::SourceWarning> CheckBuiltLesson(const source::LessonFiles& lesson,
                                                    const source::SourcePlaces& places,
                                                    const std::string& source_path) {
  std::vector<source::SourceWarning> warnings;
  // A source without frames makes no frames file, and a lesson without frames has nothing to
  // look at.
  if (!lesson.files.contains(source::RecordFileName(lesson.program, store::FileKind::MOM))) {
    return warnings;
  }
  LessonView view = ViewLesson(lesson);
  for (const Finding& finding : CheckLesson(view)) {
    if (finding.file == source::kTitleFile || finding.file == source::kCreditsFile) continue;
    if (finding.file == view.FileName(store::FileKind::PIC) && finding.field == "picture") continue;
    std::string place = source_path;
    for (const store::FileKind kind : store::kAllFileKinds) {
      if (finding.file != view.FileName(kind)) continue;
      const auto found = places.records.find({kind, finding.record});
      if (found != places.records.end()) place = found->second;
    }
    // The place says where; the line keeps the severity's word out, as the build's own do.
    std::string text = FindingLine(finding);
    const std::string word = std::string(SeverityWord(finding.severity)) + ": ";
    text.erase(text.find(word), word.size());
    warnings.push_back({place, text});
  }
  return warnings;
}

}  // namespace lectern::tools::check
