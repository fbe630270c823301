// Every text the player shows the learner on its own account, in one numbered table: the problems
// it reports in a message box or a blinking line, and the sign that it is busy. Each has a name,
// by which traces, reports, the checker and tests can speak of it, and its text byte for byte as
// the learner sees it. "{}" marks where a value goes (a record number, a file's tag, a picture's
// name), filled in order. A new message is one enumerator and one row, in the same place.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace lectern::screen {

enum class LearnerMessage : uint8_t {
  Busy,                        // at the bottom left while the title picture is missing
  DefaultsSizeWrong,           // a DEFAULTS file shorter than its record
  FontsNotPresent,             // an own font asked for without a FONTS file
  TooManyOpenWindows,          // a window stack is full
  NoWindowToRemove,            // a window stack is empty
  CtrRecordBeyondEnd,          // a CTR chain names a record past the file
  CannotReadCounterFromInput,  // counter operation I with no input field to read
  WriteBeforeFirstRecord,      // {record number} {tag}: a record number below 0 to write
  CannotWriteRecord,           // {tag}: no free record left for an answer
  PictureNotFound,             // {picture name}
  MemoryShort,                 // {bytes} {where}: too little memory for a picture buffer
  InvalidPictureOrigin,        // a picture asked for neither from a file nor from the library
};

struct LearnerMessageEntry {
  LearnerMessage message;
  std::string_view name;
  std::string_view text;
};

inline constexpr std::array<LearnerMessageEntry, 12> kLearnerMessages = {{
    {LearnerMessage::Busy, "busy", "..."},
    {LearnerMessage::DefaultsSizeWrong, "defaults-size-wrong",
     "DEFAULTS filesize does not match recordsize"},
    {LearnerMessage::FontsNotPresent, "fonts-not-present", "FONTS not present"},
    {LearnerMessage::TooManyOpenWindows, "too-many-open-windows", "Too Many Open Windows"},
    {LearnerMessage::NoWindowToRemove, "no-window-to-remove", "No Window To Remove"},
    {LearnerMessage::CtrRecordBeyondEnd, "ctr-record-beyond-end", "CTR record beyond end of file"},
    {LearnerMessage::CannotReadCounterFromInput, "cannot-read-counter-from-input",
     "CANNOT READ COUNTER FROM INPUTFILE"},
    {LearnerMessage::WriteBeforeFirstRecord, "write-before-first-record",
     "Trying to write {} in {}file"},
    {LearnerMessage::CannotWriteRecord, "cannot-write-record", "Cannot write {}record to memory"},
    {LearnerMessage::PictureNotFound, "picture-not-found", "{} NOT FOUND"},
    {LearnerMessage::MemoryShort, "memory-short", "{} bytes memory short in {}"},
    {LearnerMessage::InvalidPictureOrigin, "invalid-picture-origin",
     "invalid orig in ReadIMGFile(imgname,ORIG,dest)"},
}};

// Each row sits at its enumerator's place, so that a message finds its row by number.
constexpr bool RowsInEnumeratorOrder() {
  for (size_t i = 0; i < kLearnerMessages.size(); ++i) {
    if (static_cast<size_t>(kLearnerMessages[i].message) != i) return false;
  }
  return true;
}
static_assert(RowsInEnumeratorOrder(), "kLearnerMessages: one row per message, in enum order");

constexpr const LearnerMessageEntry& EntryOf(LearnerMessage message) {
  return kLearnerMessages[static_cast<size_t>(message)];
}

// The message's text with the values in place of its "{}", in order; a place without a value
// stays empty, and values beyond the places are left out.
std::string MessageText(LearnerMessage message,
                        std::initializer_list<std::string_view> values = {});

}  // namespace lectern::screen
