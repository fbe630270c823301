// A lesson folder's files read the way the player reads them, for the tools that look at a lesson
// without playing it (check, graph, dump): the record files through the record store's loader,
// the frame names through the name table, DEFAULTS, FONTS and the picture library through their
// own readers. What the player would stop on (a file that ends inside a record or an entry) is
// kept as a finding instead, with the whole records before it loaded, so that a look goes on past
// the first fault.
#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "pictures/image_library.h"
#include "store/defaults_record.h"
#include "store/font_record.h"
#include "store/frame_names.h"
#include "store/record_store.h"
#include "tools/check/finding.h"
#include "tools/lesson_source/lesson_files.h"

namespace lectern::tools::check {

struct LessonView {
  std::string program{};
  store::RecordStore store{};
  store::FrameNames names{};
  // The settings the player runs with: those of a whole DEFAULTS record, else the built-in ones.
  store::DefaultsFields settings{};
  bool defaults_whole = false;                          // a DEFAULTS file of at least one record
  std::optional<std::vector<uint8_t>> defaults_file{};  // the DEFAULTS file's bytes
  std::vector<store::FontFields> fonts{};
  std::vector<pictures::ILBEntryFields> library{};
  bool library_present = false;
  bool library_damaged = false;     // it ends inside an entry, so its entries are not known
  std::set<std::string> files{};    // the names of the lesson's files that are there
  std::vector<Finding> findings{};  // faults found while reading

  // The kind's record count; None, which names no file, has none.
  size_t Count(store::FileKind kind) const {
    return kind == store::FileKind::None ? 0 : store.Count(kind);
  }
  std::string FileName(store::FileKind kind) const { return source::RecordFileName(program, kind); }
  // The frame's record as the player runs it: a variant frame with its base frame's text
  // windows, picture window and input fields.
  std::vector<uint8_t> RunFrameRecord(int16_t frame);
};

// Throws ToolError when the lesson has no frames file, so that nothing of it can be played.
LessonView ViewLesson(const source::LessonFiles& lesson);

}  // namespace lectern::tools::check
