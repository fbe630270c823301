// The decompiler plans the source first (which records each frame lists, which are shared, which
// no frame reaches, which must keep a pinned number) and then writes it section by section.
#include "tools/lesson_source/decompiler.h"

#include <algorithm>
#include <fstream>
#include <set>
#include <system_error>

#include "store/record_writer.h"
#include "tools/lesson_source/decompile_media.h"
#include "tools/lesson_source/decompile_plan.h"
#include "tools/lesson_source/key_forms.h"
#include "tools/lesson_source/source_text.h"
#include "tools/tool_error.h"

namespace lectern::tools::source {
namespace {

using store::FileKind;

// As the compiler reads them: owners before what they own.
constexpr std::array<FileKind, 9> kLooseOrder = {FileKind::XKY, FileKind::CTR, FileKind::XIT,
                                                 FileKind::INP, FileKind::PIW, FileKind::TXW,
                                                 FileKind::PIC, FileKind::TXT, FileKind::DAT};

// The frame's elements in the order of store::kFrameLinks, with the key each has in a frame table.
struct Element {
  const char* key;
  bool chain;  // a frame names one picture window, not a chain of them
};
// Indexed in step with store::kFrameLinks: Run and FrameSection take the link and the key at the
// same position, so a changed order here would write a record chain under another element's key.
constexpr std::array<Element, store::kFrameLinks.size()> kElements = {{{"exits", true},
                                                                       {"counters", true},
                                                                       {"text_windows", true},
                                                                       {"picture_window", false},
                                                                       {"inputs", true},
                                                                       {"keys", true}}};

// The positions in `values` of a longest strictly increasing run (not necessarily contiguous).
std::vector<size_t> LongestIncreasing(const std::vector<int16_t>& values) {
  std::vector<size_t> tails;  // tails[k]: index of the smallest end of a run of length k + 1
  // SIZE_MAX marks a record that begins a run, which is where the walk back at the end stops.
  std::vector<size_t> before(values.size(), SIZE_MAX);
  for (size_t i = 0; i < values.size(); ++i) {
    // The first tail that is not below the new value is the one to replace, so an equal value
    // replaces and never extends, which keeps the run strict. For 3, 0, 1, 2 the tails hold
    // positions {0}, {1}, {1, 2}, {1, 2, 3}, and the result is positions 1, 2, 3.
    const auto place = std::lower_bound(tails.begin(), tails.end(), values[i],
                                        [&](size_t t, int16_t v) { return values[t] < v; });
    if (place != tails.begin()) before[i] = *(place - 1);
    if (place == tails.end()) {
      tails.push_back(i);
    } else {
      *place = i;
    }
  }
  std::vector<size_t> run;
  // The run is read from its end through `before`, hence the reversal below. Without values there
  // is no tail, and the run stays empty.
  for (size_t i = tails.empty() ? SIZE_MAX : tails.back(); i != SIZE_MAX; i = before[i])
    run.push_back(i);
  std::reverse(run.begin(), run.end());
  return run;
}

// Turns one lesson into one source text. Load cuts the files into records, Run decides where each
// record is listed, and Write renders that finished plan. The plan and the given names only grow,
// so an object serves a single Run. The lesson is held by reference and must outlive it.
class Decompiler {
 public:
  Decompiler(const LessonFiles& lesson, const std::filesystem::path& source,
             const std::filesystem::path& side_folder)
      : lesson_(lesson), side_(source, side_folder) {}
  size_t SideFilesWritten() const { return side_.WrittenCount(); }

  // Frames are walked before the loose records, so a record that a frame reaches is listed under
  // that frame, and only what is still unvisited afterwards becomes loose.
  std::string Run() {
    Load();
    const KindPlan& frames = plan_.Of(FileKind::MOM);
    for (size_t f = 0; f < frames.records.size(); ++f) {
      // Counted for every frame before any text is written, so the counts are complete when Write
      // starts.
      plan_.frames_named[store::Name(frames.records[f])] += 1;
      std::array<OwnerRef, 6> owned{};
      for (size_t e = 0; e < kElements.size(); ++e) {
        const store::RecordLink link = store::kFrameLinks[e];
        owned[e] =
            WalkOwner(link.kind, store::ReadLink(frames.records[f], link), kElements[e].chain);
      }
      plan_.frame_elements.push_back(owned);
    }
    // Visiting a loose record also walks its child chain. With owners first, a child reached that
    // way is already visited when its own kind's turn comes, and it is not listed a second time.
    for (const FileKind kind : kLooseOrder) {
      KindPlan& k = plan_.Of(kind);
      for (size_t n = 0; n < k.records.size(); ++n) {
        if (k.visited[n]) continue;
        Visit(kind, static_cast<int16_t>(n));
        // Each loose record stands alone, so its link is never followed here: anything but -1 is
        // kept as a raw number, even when it names an existing record.
        k.link_form[n] = LinkWord(kind, k.records[n]) == -1 ? LinkForm::End : LinkForm::Raw;
        k.loose.push_back(static_cast<int16_t>(n));
      }
    }
    for (const FileKind kind : kLooseOrder) {
      KindPlan& k = plan_.Of(kind);
      // Records listed in file order keep their numbers without help; the others are pinned.
      k.pinned.assign(k.records.size(), true);
      // `order` holds record numbers in listing order, and the function returns positions in it,
      // hence the double indexing. A longest run leaves the fewest pins: for the order 3, 0, 1, 2,
      // records 0, 1 and 2 go free and only record 3 is pinned.
      for (const size_t i : LongestIncreasing(k.order))
        k.pinned[static_cast<size_t>(k.order[i])] = false;
    }
    return Write();
  }

 private:
  void Load() {
    for (const FileKind kind : store::kAllFileKinds) {
      KindPlan& k = plan_.Of(kind);
      const auto file = lesson_.files.find(RecordFileName(lesson_.program, kind));
      // A missing file leaves the kind without records, so Exists refuses every reference to it
      // and such links are kept raw.
      if (file == lesson_.files.end()) continue;
      k.file_present = true;
      const size_t size = store::RecordSizeBytes(kind);
      if (size == 0) continue;  // no kind of the lesson has records of no size
      const std::vector<uint8_t>& bytes = file->second;
      // Only whole records are cut. With records of 50 bytes, a file of 120 gives 100 whole bytes,
      // two records and a tail of 20 bytes, which FilesSection writes out.
      const size_t whole = bytes.size() / size * size;
      for (size_t at = 0; at < whole; at += size) {
        k.records.emplace_back(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                               bytes.begin() + static_cast<std::ptrdiff_t>(at + size));
      }
      k.tail.assign(bytes.begin() + static_cast<std::ptrdiff_t>(whole), bytes.end());
      const size_t count = k.records.size();
      // These lists are indexed by record number and need one entry per record before any walk
      // begins.
      k.visited.assign(count, false);
      k.needs_id.assign(count, false);
      k.pinned.assign(count, false);
      k.link_form.assign(count, LinkForm::End);
      k.child.assign(count, OwnerRef{});
    }
  }

  // Guards every use of a link as an index: with three records, 0 to 2 pass, while 3 and any
  // negative number do not.
  bool Exists(FileKind kind, int16_t record) const {
    return record >= 0 && static_cast<size_t>(record) < plan_.Of(kind).records.size();
  }

  // Expects an existing record that is not yet visited; a second visit would put its number into
  // `order` twice. The mark is set before the child is walked, so links that lead back here find
  // the record taken and the recursion ends.
  void Visit(FileKind kind, int16_t record) {
    KindPlan& k = plan_.Of(kind);
    const size_t i = static_cast<size_t>(record);
    k.visited[i] = true;
    k.order.push_back(record);
    const store::RecordLink child = store::ChildLink(kind);
    if (child.kind != FileKind::None) {
      k.child[i] = WalkOwner(child.kind, store::ReadLink(k.records[i], child), true);
    }
  }

  // Decides how an owner refers to its records: nothing for -1, a raw number for a record that
  // does not exist, a use for one already listed, else inline. The first owner to reach a record
  // therefore holds it, and later ones only name it.
  OwnerRef WalkOwner(FileKind kind, int16_t ref, bool chain) {
    if (ref == -1) return {};
    if (!Exists(kind, ref)) return {OwnerForm::Raw, ref};
    KindPlan& k = plan_.Of(kind);
    const size_t i = static_cast<size_t>(ref);
    // The record is listed elsewhere, so it needs an id by which this owner can name it.
    if (k.visited[i]) {
      k.needs_id[i] = true;
      return {OwnerForm::Use, ref};
    }
    // A single record's own link is not followed; any value but -1 is kept raw.
    if (!chain) {
      Visit(kind, ref);
      k.link_form[i] = LinkWord(kind, k.records[i]) == -1 ? LinkForm::End : LinkForm::Raw;
      return {OwnerForm::Inline, ref};
    }
    int16_t r = ref;
    // Follows the chain until it ends, leaves the file or meets a visited record. For 4 -> 7 -> 2
    // with 2 already listed, 4 continues, 7 uses 2, which then needs an id, and the owner gets 4
    // inline. A record that links to itself ends the same way, as a use.
    while (true) {
      Visit(kind, r);
      const size_t at = static_cast<size_t>(r);
      // Looked at after Visit, so that records claimed while walking the child already count as
      // visited.
      const int16_t link = LinkWord(kind, k.records[at]);
      if (link == -1) {
        k.link_form[at] = LinkForm::End;
      } else if (!Exists(kind, link)) {
        k.link_form[at] = LinkForm::Raw;
      } else if (k.visited[static_cast<size_t>(link)]) {
        k.link_form[at] = LinkForm::Use;
        k.needs_id[static_cast<size_t>(link)] = true;
      } else {
        k.link_form[at] = LinkForm::Continue;
        r = link;
        continue;
      }
      return {OwnerForm::Inline, ref};
    }
  }

  // Needs the finished plan, since ids, pins and link forms may be settled by records walked much
  // later than the ones that show them. Frames go out in file order, which also decides which
  // frame of a shared name comes first.
  std::string Write() {
    std::string text = "# A lesson source; `lectern build` makes the lesson's files from it.\n\n";
    text += SettingsSection(lesson_, plan_, side_);
    text += PicturesSections(lesson_, side_);
    text += FontsSections(lesson_, side_);
    for (size_t f = 0; f < plan_.frame_elements.size(); ++f) text += FrameSection(f);
    bool any_loose = false;
    for (const FileKind kind : kLooseOrder) any_loose = any_loose || !plan_.Of(kind).loose.empty();
    if (any_loose) text += "\n# Records that no frame reaches, kept as the files hold them.\n";
    for (const FileKind kind : kLooseOrder) {
      for (const int16_t n : plan_.Of(kind).loose) {
        text += "\n[[loose." + std::string(KindWord(kind)) + "]]\n" +
                RecordPairs(plan_, kind, n, true, false).Lines();
      }
    }
    text += FilesSection();
    return text;
  }

  // Writes readable keys for the fields that have them and a raw patch for whatever those fields
  // do not reproduce.
  std::string FrameSection(size_t f) {
    const std::vector<uint8_t>& bytes = plan_.Of(FileKind::MOM).records[f];
    store::MomFields mom = store::ParseMomRecord(bytes);
    Pairs p;
    if (!mom.Name.empty()) p.Add("name", QuotedString(Utf8OfCp437(mom.Name)));
    // A name an earlier frame has is refused unless the source says it is meant.
    if (!mom.Name.empty() && !names_given_.insert(mom.Name).second) p.Add("shared_name", "true");
    // Zero gets no key, 1 reads as true, and a higher value such as 3 is written as its number so
    // that it is not lost.
    if (mom.ClearScreen == 1) p.Add("clear", "true");
    if (mom.ClearScreen > 1) p.Add("clear", std::to_string(mom.ClearScreen));
    // A mode or back colour of 0xFF gets no key. The patch below does not show it either, since
    // the rebuilt record holds the same value, so an absent key has to mean 0xFF.
    if (mom.ScreenMode != 0xFF) p.Add("mode", std::to_string(mom.ScreenMode));
    if (mom.BackColor != 0xFF) p.Add("back", std::to_string(mom.BackColor));
    // Emptied so that the record is rebuilt from the named fields alone; the patch then holds just
    // the bytes in which the file differs.
    mom.raw = {};
    const std::string patch = PatchTextOf(store::BuildRecord(mom), bytes);
    if (!patch.empty()) p.Add("raw", QuotedString(patch));
    // Collected apart from the pairs because in TOML a key after a table header belongs to that
    // table: the frame's own keys must all come before its first sub-table.
    std::string tables;
    for (size_t e = 0; e < kElements.size(); ++e) {
      const OwnerRef ref = plan_.frame_elements[f][e];
      const Element& element = kElements[e];
      const FileKind kind = store::kFrameLinks[e].kind;
      if (ref.form == OwnerForm::None) continue;
      const bool sub_tables =
          kind == FileKind::TXW || kind == FileKind::INP || kind == FileKind::PIW;
      // Only records listed here get tables of their own. A use or a raw number is a plain value,
      // whatever the kind.
      if (!sub_tables || ref.form != OwnerForm::Inline) {
        p.Add(element.key, ChainValue(plan_, kind, ref, ""));
        continue;
      }
      // A single window is a plain table, while the records of a chain form an array of tables,
      // one for each record in link order.
      if (!element.chain) {
        tables += "\n[frame." + std::string(element.key) + "]\n" +
                  RecordPairs(plan_, kind, ref.value, false, false).Lines();
        continue;
      }
      const std::vector<int16_t> records = ChainRecords(plan_, kind, ref.value);
      for (const int16_t r : records) {
        tables += "\n[[frame." + std::string(element.key) + "]]\n" +
                  RecordPairs(plan_, kind, r, false, false).Lines();
      }
      const KindPlan& k = plan_.Of(kind);
      const size_t last = static_cast<size_t>(records.back());
      // The chain runs on into a record listed elsewhere, so a last table with nothing but `use`
      // names it. WalkOwner has marked that record as needing an id.
      if (k.link_form[last] == LinkForm::Use) {
        tables += "\n[[frame." + std::string(element.key) +
                  "]]\nuse = " + QuotedString(plan_.IdOf(kind, LinkWord(kind, k.records[last]))) +
                  "\n";
      }
    }
    return "\n[[frame]]\n" + p.Lines() + tables;
  }

  // Keeps what records cannot show: files that exist but are empty, and bytes after the last whole
  // part. Returns no section when there is neither.
  std::string FilesSection() {
    std::vector<std::string> keep_empty;
    Pairs tails;
    const auto note = [&](const std::string& word, const std::string& file,
                          const std::vector<uint8_t>& tail) {
      // A file that the lesson lacks is passed over, which keeps it distinct from one that is
      // present but empty.
      const auto found = lesson_.files.find(file);
      if (found == lesson_.files.end()) return;
      if (found->second.empty()) keep_empty.push_back(QuotedString(word));
      if (!tail.empty()) tails.Add(word, side_.BytesValue(tail, word + ".tail"));
    };
    for (const FileKind kind : store::kAllFileKinds) {
      note(std::string(store::Tag(kind)), RecordFileName(lesson_.program, kind),
           plan_.Of(kind).tail);
    }
    note("FONTS", kFontsFile, FontsTail(lesson_));
    note("ILB", LibraryFileName(lesson_.program), LibraryTail(lesson_));
    if (keep_empty.empty() && tails.Empty()) return "";
    std::string text = "\n[files]\n";
    if (!keep_empty.empty()) {
      text += "keep_empty = [";
      for (size_t i = 0; i < keep_empty.size(); ++i) text += (i ? ", " : "") + keep_empty[i];
      text += "]\n";
    }
    if (!tails.Empty()) text += "tail = " + tails.Inline() + "\n";
    return text;
  }

  const LessonFiles& lesson_;
  SideFiles side_;
  Plan plan_;
  std::set<std::string> names_given_;  // the frame names written so far
};

}  // namespace

std::string DecompileLessonText(const LessonFiles& lesson, const std::filesystem::path& source,
                                const std::filesystem::path& side_folder) {
  return Decompiler(lesson, source, side_folder).Run();
}

size_t DecompileLesson(const LessonFiles& lesson, const std::filesystem::path& source,
                       const std::filesystem::path& side_folder) {
  std::error_code error;
  // A failure here is not reported at once; opening the file below then fails, and that is what
  // raises the error.
  if (source.has_parent_path()) std::filesystem::create_directories(source.parent_path(), error);
  Decompiler decompiler(lesson, source, side_folder);
  // The whole text is made before the file is opened, so an error during Run leaves an existing
  // source as it was.
  const std::string text = decompiler.Run();
  std::ofstream out(source, std::ios::binary | std::ios::trunc);
  out << text;
  // Closing flushes the stream, so a write that fails only at the end is still seen by the check
  // below.
  out.close();
  if (!out) throw ToolError(source.string() + ": cannot be written");
  return decompiler.SideFilesWritten();
}

}  // namespace lectern::tools::source
