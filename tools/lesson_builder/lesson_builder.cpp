/*
 * Collects a lesson's records, pictures, fonts and loose files in memory and puts them on disk in
 * one pass when Write() is called. A record's number is its position in the byte buffer of its
 * kind, so the order of the calls decides the numbers. The chain functions rely on this: they work
 * out the numbers of records that are not appended yet and write those into the links. The buffers
 * are only appended to, so a number once handed out stays good.
 */
#include "tools/lesson_builder/lesson_builder.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "pictures/img_file.h"

namespace lectern::tools {
namespace {

namespace fs = std::filesystem;

// Appends the records of `list` one after another, each linked to the next through the kind's
// link word.
template <class Fields>
int16_t Chain(LessonBuilder& lesson, const std::vector<Fields>& list) {
  // The result is the same -1 that ends a chain, so an owner's field can take it as it is.
  if (list.empty()) return -1;
  const int16_t first = lesson.NextNumber(Fields::kKind);
  for (size_t i = 0; i < list.size(); ++i) {
    const bool last = i + 1 == list.size();
    std::vector<uint8_t> record = store::BuildRecord(list[i]);
    // With first = 5 and three records the links become 6, 7 and -1. This holds because nothing
    // else appends to the kind while the loop runs.
    store::WriteLink(record, store::NextLink(Fields::kKind),
                     last ? int16_t{-1} : static_cast<int16_t>(first + i + 1));
    lesson.AddRaw(Fields::kKind, record);
  }
  return first;
}

}  // namespace

LessonBuilder::LessonBuilder(fs::path directory, std::string program_name)
    : directory_(std::move(directory)), program_name_(std::move(program_name)) {}

fs::path LessonBuilder::FilePath(store::FileKind kind) const {
  fs::path path = base();
  // Appending with += adds to the file name itself; the / operator would start a new path
  // component.
  path += std::string(store::Extension(kind));
  return path;
}

void LessonBuilder::Defaults(store::DefaultsFields fields) {
  defaults_ = std::move(fields);
  write_defaults_ = true;
}

int16_t LessonBuilder::ExitKeys(const std::vector<store::XkyFields>& keys) {
  return Chain(*this, keys);
}

int16_t LessonBuilder::CounterOps(const std::vector<store::CtrFields>& ops) {
  return Chain(*this, ops);
}

int16_t LessonBuilder::Exits(const std::vector<store::XitFields>& exits) {
  return Chain(*this, exits);
}

int16_t LessonBuilder::TextWindows(const std::vector<store::TxwFields>& windows) {
  return Chain(*this, windows);
}

int16_t LessonBuilder::Texts(std::vector<std::string> texts) {
  std::vector<store::TxtFields> records;
  for (std::string& text : texts) records.push_back({.Text = std::move(text)});
  return Chain(*this, records);
}

int16_t LessonBuilder::InputFields(const std::vector<store::InpFields>& fields) {
  return Chain(*this, fields);
}

int16_t LessonBuilder::DataRecords(const std::vector<store::DatFields>& records) {
  return Chain(*this, records);
}

int16_t LessonBuilder::PictureEntries(const std::vector<store::PicFields>& entries) {
  return Chain(*this, entries);
}

int16_t LessonBuilder::DataItems(uint8_t item_width, const std::vector<std::string>& items) {
  if (item_width == 0) throw std::invalid_argument("DataItems needs an item width of 1 or more");
  // Slots do not straddle records: a record of 80 bytes would take two slots of 30 and leave 20
  // bytes over.
  const size_t per_record = store::kDatItemsBytes / item_width;
  // Rounds up: nine items at four to a record make (9 + 3) / 4 = 3 records. No items make no
  // records, and the result is -1.
  std::vector<store::DatFields> records((items.size() + per_record - 1) / per_record);
  for (size_t i = 0; i < items.size(); ++i) {
    auto slot = records[i / per_record].Items.begin() +
                static_cast<std::ptrdiff_t>((i % per_record) * item_width);
    // The slot is cleared first so that a short text ends in zeros; a text longer than the slot is
    // cut at item_width.
    std::fill_n(slot, item_width, uint8_t{0});
    std::copy_n(items[i].begin(), std::min<size_t>(items[i].size(), item_width), slot);
  }
  return DataRecords(records);
}

int16_t LessonBuilder::NextNumber(store::FileKind kind) const {
  // The division rounds down, so after raw bytes that end inside a record this is the number of
  // that unfinished record: 50 bytes of 20-byte records give 2.
  return static_cast<int16_t>(files_by_kind_[store::KindIndex(kind)].size() /
                              store::RecordSizeBytes(kind));
}

int16_t LessonBuilder::AddRaw(store::FileKind kind, std::span<const uint8_t> bytes) {
  // Taken before the insert, which would move the number on.
  const int16_t number = NextNumber(kind);
  std::vector<uint8_t>& file = files_by_kind_[store::KindIndex(kind)];
  file.insert(file.end(), bytes.begin(), bytes.end());
  return number;
}

void LessonBuilder::LibraryPicture(std::string name, std::span<const uint8_t> bitmap) {
  // Packed at once, so the caller's bitmap need not outlive the call.
  library_.push_back({.Name = std::move(name), .Packed = pictures::PackImage(bitmap)});
}

void LessonBuilder::LibraryEntry(pictures::ILBEntryFields entry) {
  library_.push_back(std::move(entry));
}

void LessonBuilder::ImageFile(const std::string& name, std::span<const uint8_t> bitmap) {
  // Keyed by file name: a second picture of the same name replaces the first.
  images_[name + ".IMG"] = pictures::PackImage(bitmap);
}

void LessonBuilder::Font(store::FontFields font) {
  fonts_.push_back(std::move(font));
}

void LessonBuilder::File(const std::string& name, std::vector<uint8_t> bytes) {
  other_files_[name] = std::move(bytes);
}

void LessonBuilder::Write() const {
  for (const store::FileKind kind : store::kAllFileKinds) {
    store::WriteBytesFile(FilePath(kind), files_by_kind_[store::KindIndex(kind)]);
  }
  if (write_defaults_) {
    // Works on a copy, so the name filled in here does not end up in the stored fields.
    store::DefaultsFields defaults = defaults_;
    if (defaults.ProgramName.empty()) defaults.ProgramName = program_name_;
    store::WriteDefaultsFile(directory_ / "DEFAULTS", defaults);
  }
  if (!library_.empty()) pictures::WriteILBFile(directory_ / (program_name_ + ".ILB"), library_);
  if (!fonts_.empty()) store::WriteFontsFile(directory_ / "FONTS", fonts_);
  for (const auto& [name, packed] : images_) store::WriteBytesFile(directory_ / name, packed);
  for (const auto& [name, bytes] : other_files_) store::WriteBytesFile(directory_ / name, bytes);
}

}  // namespace lectern::tools
