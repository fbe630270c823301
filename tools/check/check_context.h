// What the checker's parts share while they look at one lesson: the view, the ways between
// frames, and the findings so far (each said once, however many chains pass its record).
#pragma once

#include <array>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "store/file_kinds.h"
#include "tools/check/finding.h"
#include "tools/check/frame_ways.h"
#include "tools/check/lesson_view.h"

namespace lectern::tools::check {

struct CheckContext {
  LessonView& view;
  LessonWays ways;
  // Each frame's record as the player runs it (a variant with its base frame's elements).
  std::vector<std::vector<uint8_t>> run_frames{};
  // The records some frame's chains reach, by kind. Only those are checked: a lesson may keep
  // records no frame uses (free ones, leftovers), which the player never reads.
  std::array<std::vector<bool>, store::kFileKindCount> reached{};
  std::vector<Finding> findings{};
  std::set<std::tuple<std::string, int, std::string, std::string>> said{};

  void Add(Severity severity, const std::string& file, int record, std::string field,
           std::string message) {
    if (!said.emplace(file, record, field, message).second) return;
    findings.push_back({severity, file, record, std::move(field), std::move(message)});
  }
  void Add(Severity severity, store::FileKind kind, int record, std::string field,
           std::string message) {
    Add(severity, view.FileName(kind), record, std::move(field), std::move(message));
  }
  size_t Count(store::FileKind kind) const { return view.Count(kind); }
  bool Reached(store::FileKind kind, size_t record) const {
    return reached[store::KindIndex(kind)][record];
  }
  // The kind's file name as messages show it (the program's name is the lesson's bytes).
  std::string ShownFileName(store::FileKind kind) const;
  // "record 12 is past the end of LESSON.TXT, which has 10 records"
  std::string PastEnd(store::FileKind kind, int record) const;
  // "frame 3 'QUIZ'"
  std::string FrameText(int frame) const;
  // The records of a chain from `first`, as far as it goes without leaving the file or coming
  // back to a record passed; faults of its links are found by the chain check, not here.
  // Each chain is walked once: frames share chains, and a large lesson has thousands of frames.
  const std::vector<int16_t>& Chain(store::FileKind kind, int16_t first);
  std::map<std::pair<store::FileKind, int16_t>, std::vector<int16_t>> chains{};
  // The chains the chain check has walked, by kind and first record.
  std::set<std::pair<store::FileKind, int16_t>> walked{};
};

// The parts of the check, in lesson_check.cpp and content_check.cpp.
void CheckPictures(CheckContext& c);
void CheckFonts(CheckContext& c);
void CheckInputFields(CheckContext& c);
void CheckTextEdges(CheckContext& c);

}  // namespace lectern::tools::check
