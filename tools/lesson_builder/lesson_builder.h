// Builds a lesson folder in a few lines, through the record writer: the demo lesson is made with
// it, and the tests build their fixtures with it (tests/kit/lesson_builder.h gives each test a
// folder of its own).
//
//   LessonBuilder lesson(folder, "LESSON");
//   lesson.Defaults({.StartFrame = 0, .StartScreenMode = 6});
//   lesson.AddFrame({.Name = "START",
//                    .XkyIndex = lesson.ExitKeys({{.Code = 0x3B, .Char = 0, .TargetFrame = 1}})});
//   lesson.Write();
//   ... lesson.directory() ...
//
// Records get their numbers in the order they are added. A chain is added from a list in one call
// and linked through its successor fields (the last one gets -1); the call returns the number of
// the first record, ready for the owner's field. For odd cases, single records are added with
// their links as given (shared records, broken links) and raw bytes of any length can be appended
// to a file (a file that ends inside a record).
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "pictures/image_library.h"
#include "store/file_kinds.h"
#include "store/record_writer.h"

namespace lectern::tools {

class LessonBuilder {
 public:
  // Write() writes into `directory`, which must exist by then.
  LessonBuilder(std::filesystem::path directory, std::string program_name);
  LessonBuilder(const LessonBuilder&) = delete;
  LessonBuilder& operator=(const LessonBuilder&) = delete;

  const std::filesystem::path& directory() const { return directory_; }
  const std::string& program_name() const { return program_name_; }
  // The folder joined with the program name: what LoadLessonProgram takes.
  std::filesystem::path base() const { return directory_ / program_name_; }
  // Where Write() puts the kind's file (base + ".MOM" and so on).
  std::filesystem::path FilePath(store::FileKind kind) const;

  // The DEFAULTS file. Without a call, Write() writes the built-in values naming this program;
  // an empty ProgramName also stands for this program.
  void Defaults(store::DefaultsFields fields);
  // Write() writes no DEFAULTS file.
  void WithoutDefaults() { write_defaults_ = false; }

  // Returns the frame number.
  int16_t AddFrame(const store::MomFields& frame) { return Add(frame); }

  // Chains, linked in list order. Each returns the first record's number, -1 for an empty list.
  int16_t ExitKeys(const std::vector<store::XkyFields>& keys);
  int16_t CounterOps(const std::vector<store::CtrFields>& ops);
  int16_t Exits(const std::vector<store::XitFields>& exits);
  int16_t TextWindows(const std::vector<store::TxwFields>& windows);
  int16_t Texts(std::vector<std::string> texts);
  int16_t InputFields(const std::vector<store::InpFields>& fields);
  int16_t DataRecords(const std::vector<store::DatFields>& records);
  int16_t PictureEntries(const std::vector<store::PicFields>& entries);
  // Items packed `item_width` bytes to a slot into as many DAT records as they need, each text
  // followed by zero bytes to the end of its slot, as a stored answer is; the rest of the last
  // record is spaces.
  int16_t DataItems(uint8_t item_width, const std::vector<std::string>& items);

  // One record, links as given. Returns its number.
  template <class Fields>
  int16_t Add(const Fields& fields) {
    return AddRaw(Fields::kKind, store::BuildRecord(fields));
  }
  // The number the next record of the kind will get (for links to records not yet added).
  int16_t NextNumber(store::FileKind kind) const;
  // Bytes of any length appended to the kind's file. Returns the number of the record in which
  // they start.
  int16_t AddRaw(store::FileKind kind, std::span<const uint8_t> bytes);

  // Pictures: a library entry packed from a bitmap, a library entry as given, and a picture file
  // NAME.IMG in the folder. The library file is written only when it has entries.
  void LibraryPicture(std::string name, std::span<const uint8_t> bitmap);
  void LibraryEntry(pictures::ILBEntryFields entry);
  void ImageFile(const std::string& name, std::span<const uint8_t> bitmap);
  // The next font of the FONTS file, which is written only when it has fonts.
  void Font(store::FontFields font);
  // Any file of the folder, written last as given (it replaces what Write() made of that name).
  void File(const std::string& name, std::vector<uint8_t> bytes);

  // Writes the ten lesson files (empty ones for kinds without records) and the others. May be
  // called again after further changes.
  void Write() const;

 private:
  std::filesystem::path directory_;
  std::string program_name_;
  std::array<std::vector<uint8_t>, store::kFileKindCount> files_by_kind_;
  bool write_defaults_ = true;
  store::DefaultsFields defaults_;
  std::vector<pictures::ILBEntryFields> library_;
  std::vector<store::FontFields> fonts_;
  std::map<std::string, std::vector<uint8_t>> images_;
  std::map<std::string, std::vector<uint8_t>> other_files_;
};

}  // namespace lectern::tools
