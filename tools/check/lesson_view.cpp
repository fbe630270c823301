/*
 * Reads a lesson's files from memory into a LessonView, and turns findings into text or JSON
 * lines. ViewLesson cuts each record file to whole records before the store loads it, so a broken
 * tail becomes a finding and the load goes on. The frame names are loaded after the store, which
 * they are given; then DEFAULTS, FONTS and the library are read one by one. The findings stay in
 * the view in the order of that reading. RunFrameRecord works on the loaded store and names.
 */
#include "tools/check/lesson_view.h"

#include <nlohmann/json.hpp>

#include "platform/errors.h"
#include "platform/files.h"
#include "platform/shown_text.h"
#include "tools/tool_error.h"

namespace lectern::tools::check {

namespace {

using store::FileKind;

// The folder the lesson's files are put in for the player's readers; it never reaches a disk.
const std::filesystem::path kFolder = "/lesson";

std::string Plural(size_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

// A file's whole records, and a finding when it ends inside one: the player stops while loading.
std::vector<uint8_t> WholeRecords(LessonView& view, const std::string& name,
                                  std::vector<uint8_t> bytes, size_t record_bytes) {
  // This has to come before the remainder, which would divide by zero.
  if (record_bytes == 0) return bytes;  // no kind has records of no bytes
  const size_t extra = bytes.size() % record_bytes;
  if (extra == 0) return bytes;
  // Records count from 0, so the number of whole records is also the number of the broken one: 25
  // bytes in records of 10 leave 5 over, the finding names record 2, and 20 bytes are kept.
  const size_t whole = bytes.size() / record_bytes;
  view.findings.push_back({Severity::Error, name, static_cast<int>(whole), "",
                           "the file ends inside this record (" + Plural(extra, "byte", "bytes") +
                               " of " + std::to_string(record_bytes) +
                               "), and the player stops while loading it"});
  bytes.resize(whole * record_bytes);
  return bytes;
}

}  // namespace

std::string_view SeverityWord(Severity severity) {
  return severity == Severity::Error ? "error" : "warning";
}

// File names carry the program's name, code page 437 bytes of the lesson; the messages are
// UTF-8 already, with the lesson's names in them made safe where they were put in.
std::string FindingLine(const Finding& f) {
  std::string line = platform::ShownLessonText(f.file) + ": ";
  if (f.record != kNoRecord) line += "record " + std::to_string(f.record) + ": ";
  line += std::string(SeverityWord(f.severity)) + ": ";
  if (!f.field.empty()) line += f.field + ": ";
  return platform::ShownMessage(line + f.message);
}

std::string FindingJson(const Finding& f) {
  nlohmann::ordered_json line;
  line["file"] = platform::ShownLessonText(f.file);
  // A default-made ordered_json is null, so a finding without a record or field still has all five
  // keys.
  line["record"] =
      f.record == kNoRecord ? nlohmann::ordered_json() : nlohmann::ordered_json(f.record);
  line["field"] = f.field.empty() ? nlohmann::ordered_json() : nlohmann::ordered_json(f.field);
  line["severity"] = SeverityWord(f.severity);
  line["message"] = platform::ShownMessage(f.message);
  return line.dump();
}

std::vector<uint8_t> LessonView::RunFrameRecord(int16_t frame) {
  // The resolve call takes no frame number, so the frame has to be made the store's current MOM
  // record first. The bytes are handed out as a copy, which a later call does not change.
  store::FetchRecord(store, frame, FileKind::MOM);
  store::ResolveVariantFrame(names, store);
  const std::span<const uint8_t> record = store.Current(FileKind::MOM);
  return {record.begin(), record.end()};
}

LessonView ViewLesson(const source::LessonFiles& lesson) {
  LessonView view;
  view.program = lesson.program;
  for (const auto& [name, bytes] : lesson.files) view.files.insert(name);
  // Null means the file is absent; an empty file gives a pointer to an empty vector, and FONTS
  // below treats the two differently.
  const auto file = [&](const std::string& name) -> const std::vector<uint8_t>* {
    const auto found = lesson.files.find(name);
    return found == lesson.files.end() ? nullptr : &found->second;
  };

  platform::MemoryFiles files;
  // A missing record file is passed over without a finding; only the frames file is required, by
  // the test after this loop.
  for (const FileKind kind : store::kAllFileKinds) {
    const std::string name = view.FileName(kind);
    if (const std::vector<uint8_t>* bytes = file(name)) {
      files.Add(kFolder / name, WholeRecords(view, name, *bytes, store::RecordSizeBytes(kind)));
    }
  }
  const std::string frames = view.FileName(FileKind::MOM);
  if (file(frames) == nullptr) {
    throw ToolError(frames + ": file not found, so the lesson has no frames to play");
  }
  const std::filesystem::path base = kFolder / view.program;
  try {
    store::LoadLessonProgram(view.store, files, base);
    store::LoadFrameNames(view.names, view.store, files, base);
  } catch (const platform::FatalError& e) {
    // The files were cut to whole records, so nothing is left that a load stops on.
    throw ToolError(e.path() + ": " + e.what());
  }

  // These stand when DEFAULTS is absent or short. A whole record replaces them all, the program
  // name included, while view.program keeps the lesson's.
  view.settings = store::BuiltInDefaults(80);
  view.settings.ProgramName = view.program;
  if (const std::vector<uint8_t>* bytes = file(source::kDefaultsFile)) {
    // Kept even when short, so only defaults_whole tells that a full record was there.
    view.defaults_file = *bytes;
    if (bytes->size() >= store::kDefaultsRecordBytes) {
      view.settings = store::ParseDefaults(*bytes);
      view.defaults_whole = true;
    } else {
      view.findings.push_back(
          {Severity::Error, source::kDefaultsFile, kNoRecord, "",
           "shorter than its record (" + Plural(bytes->size(), "byte", "bytes") +
               " of 37): the player shows \"DEFAULTS filesize does not match recordsize\" and "
               "runs with its built-in settings"});
    }
  }

  if (const std::vector<uint8_t>* bytes = file(source::kFontsFile)) {
    // Zero bytes divide evenly into records, so WholeRecords would say nothing about an empty
    // file.
    if (bytes->empty()) {
      view.findings.push_back({Severity::Error, source::kFontsFile, kNoRecord, "",
                               "empty: the player reads at least one font and stops"});
    }
    const std::vector<uint8_t> whole =
        WholeRecords(view, source::kFontsFile, *bytes, store::kFontRecordBytes);
    for (size_t at = 0; at < whole.size(); at += store::kFontRecordBytes) {
      view.fonts.push_back(
          store::ParseFontRecord(std::span(whole).subspan(at, store::kFontRecordBytes)));
    }
  }

  const std::string library = source::LibraryFileName(view.program);
  if (const std::vector<uint8_t>* bytes = file(library)) {
    view.library_present = true;
    try {
      // When this throws, the assignment does not happen: the library stays empty while
      // library_present stays true.
      view.library = pictures::ParseImageLibrary(*bytes, library);
    } catch (const platform::FatalError& e) {
      view.library_damaged = true;
      view.findings.push_back({Severity::Error, library, kNoRecord, "",
                               std::string(e.what()) + ", and the player stops while loading it"});
    }
  }
  return view;
}

}  // namespace lectern::tools::check
