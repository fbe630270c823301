// The decompiler's plan of a lesson: which records each frame shows in its lists, where a chain
// joins one already written (and so needs an id), which records no frame reaches, and which
// records must be pinned to their numbers because the source lists them out of file order.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "store/file_kinds.h"

namespace lectern::tools::source {

// How a record's link word is written: the next record of its list, the end of the chain (-1),
// a { use = ID } after it, or `next = N` as it is.
enum class LinkForm { Continue, End, Use, Raw };
// How a reference to a chain is written: absent (-1), the chain itself, { use = ID }, a number.
enum class OwnerForm { None, Inline, Use, Raw };

struct OwnerRef {
  OwnerForm form = OwnerForm::None;
  int16_t value = -1;
};

struct KindPlan {
  std::vector<std::vector<uint8_t>> records;
  std::vector<uint8_t> tail;  // bytes after the last whole record
  bool file_present = false;
  std::vector<bool> visited;
  std::vector<bool> needs_id;
  std::vector<bool> pinned;
  std::vector<LinkForm> link_form;
  std::vector<OwnerRef> child;  // text windows, picture windows and input fields
  std::vector<int16_t> order;   // the records in the order the source lists them
  std::vector<int16_t> loose;   // the records no frame reaches, in file order
};

struct Plan {
  std::array<KindPlan, store::kFileKindCount> kinds{};  // MOM: the frames
  std::vector<std::array<OwnerRef, 6>> frame_elements;  // in MomFields order
  std::map<std::string, int> frames_named;              // frame name -> how many frames have it

  KindPlan& Of(store::FileKind kind) { return kinds[store::KindIndex(kind)]; }
  const KindPlan& Of(store::FileKind kind) const { return kinds[store::KindIndex(kind)]; }
  // A frame reference: the frame's name when that names it alone, else its number.
  std::string FrameText(int16_t frame) const;
  std::string IdOf(store::FileKind kind, int16_t record) const;
};

// Key = value pairs, written inline ({ a = 1, b = 2 }) or one per line.
class Pairs {
 public:
  void Add(std::string key, std::string value) {
    items_.emplace_back(std::move(key), std::move(value));
  }
  bool Empty() const { return items_.empty(); }
  std::string Inline() const;
  std::string Lines() const;

 private:
  std::vector<std::pair<std::string, std::string>> items_;
};

// The source of one record: its fields and, as the plan says, its id, record, next and raw; for
// text windows, picture windows and input fields also their texts, pictures and data.
// `in_line`: the pairs go into an inline table, where strings keep to one line.
Pairs RecordPairs(const Plan& plan, store::FileKind kind, int16_t record, bool loose, bool in_line);
// The value of a reference to a chain of exit keys, counter records or exits (and pictures): a
// list with one record per line, { use = ID }, or a number. `indent` starts each record's line.
std::string ChainValue(const Plan& plan, store::FileKind kind, OwnerRef ref,
                       const std::string& indent);
// The link word of a record of the kind (-1 for MOM, which has none), and the first record of
// what a text window, picture window or input field owns (-1 for other kinds).
int16_t LinkWord(store::FileKind kind, std::span<const uint8_t> record);
int16_t ChildWord(store::FileKind kind, std::span<const uint8_t> record);
// The records of a chain from its first one, and how its last link is written.
std::vector<int16_t> ChainRecords(const Plan& plan, store::FileKind kind, int16_t first);

}  // namespace lectern::tools::source
