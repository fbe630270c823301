// The checks of links, chains, frames and the ways between them, settings and counter
// references; pictures, fonts, input fields and text are in content_check.cpp.
#include "tools/check/lesson_check.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <unordered_set>

#include "platform/key_bytes.h"
#include "platform/shown_text.h"
#include "store/chain_walk.h"
#include "store/coded_fields.h"
#include "store/frame_record.h"
#include "store/record_layouts.h"
#include "tools/check/check_context.h"
#include "tools/lesson_source/source_text.h"

namespace lectern::tools::check {

namespace {

using store::FileKind;

constexpr int kCounterCount = 256;
constexpr uint8_t kNoScreenMode = 5;

// The words lesson sources give the six element references of a frame, in store::kFrameLinks
// order, and the words of each kind's links.
constexpr std::array<const char*, 6> kFrameLinkWords = {
    "exits", "counters", "text_windows", "picture_window", "inputs", "keys"};

// The empty word is for kinds that own no chain; CheckChains asks for the three named here alone.
const char* ChildWord(FileKind kind) {
  switch (kind) {
    case FileKind::TXW:
      return "text";
    case FileKind::PIW:
      return "pictures";
    case FileKind::INP:
      return "data";
    default:
      return "";
  }
}

std::string Plural(size_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

// Walks one chain from the reference in (owner file, owner record, field), saying where a link
// leaves the file, comes back to a record passed, or takes in a free record.
void CheckChain(CheckContext& c, FileKind kind, int16_t first, FileKind owner_kind,
                int owner_record, const std::string& owner_field) {
  // A negative reference means there is no chain, so there is nothing to walk or to remember.
  if (first < 0 || kind == FileKind::None) return;
  // From its first record on a chain is the same whoever names it; only the owner's own link
  // is new.
  if (static_cast<size_t>(first) < c.Count(kind) && !c.walked.emplace(kind, first).second) return;
  std::unordered_set<int16_t> passed;  // as many as the chain is long, whatever the file's size
  // These three hold the place the current link was read from, so a finding lands on the record to
  // be mended. In a file of 20 records, a chain 4, 9, 50 is reported at "next" of record 9, not at
  // the owner.
  FileKind from_kind = owner_kind;
  int from_record = owner_record;
  std::string from_field = owner_field;
  for (int16_t r = first; r >= 0;) {
    // Must come before the record is read below. It ends the walk, as there is no link to follow
    // from a record that is not there.
    if (static_cast<size_t>(r) >= c.Count(kind)) {
      c.Add(Severity::Error, from_kind, from_record, from_field,
            c.PastEnd(kind, r) + "; the player takes whatever record it read last");
      return;
    }
    // For a chain 3, 5, 3 the finding stands at "next" of record 5, the link that closes the ring.
    if (!passed.insert(r).second) {
      c.Add(Severity::Error, from_kind, from_record, from_field,
            "the chain comes back to record " + std::to_string(r) + " and would go round for ever");
      return;
    }
    const std::span<const uint8_t> record = c.view.store.Record(kind, static_cast<size_t>(r));
    const int16_t next = store::ReadLink(record, store::NextLink(kind));
    // No return is needed: the mark is negative, so the loop ends with this record.
    if (next == store::kFreeLink) {
      c.Add(Severity::Warning, kind, r, "next",
            "the record is marked free (next = -2) but " + from_field + " of " +
                std::string(store::Tag(from_kind)) + " record " + std::to_string(from_record) +
                " leads to it, so the player shows it and ends the chain there");
    }
    // Moved on only after the free-record finding, which still has to name the link that led here.
    from_kind = kind;
    from_record = r;
    from_field = "next";
    r = next;
  }
}

// Frames are checked from their stored records, not as run, so that a bad link is said at the
// frame that holds it and not at a variant that borrows it. The second loop needs the marks
// MarkReached has made.
void CheckChains(CheckContext& c) {
  for (size_t f = 0; f < c.Count(FileKind::MOM); ++f) {
    const std::span<const uint8_t> mom = c.view.store.Record(FileKind::MOM, f);
    // The words and the links are two tables read with one index and must keep the same order.
    for (size_t e = 0; e < store::kFrameLinks.size(); ++e) {
      const store::RecordLink link = store::kFrameLinks[e];
      const int16_t first = store::ReadLink(mom, link);
      // Walking on from the window would report faults in links that play no part in the lesson.
      if (link.kind == FileKind::PIW) {
        // The player shows a frame's one picture window and never follows its link.
        if (first >= 0 && static_cast<size_t>(first) >= c.Count(FileKind::PIW)) {
          c.Add(Severity::Error, FileKind::MOM, static_cast<int>(f), kFrameLinkWords[e],
                c.PastEnd(FileKind::PIW, first) +
                    "; the player shows the picture window it read last");
        }
        continue;
      }
      CheckChain(c, link.kind, first, FileKind::MOM, static_cast<int>(f), kFrameLinkWords[e]);
    }
  }
  for (const FileKind owner : {FileKind::TXW, FileKind::PIW, FileKind::INP}) {
    const store::RecordLink child = store::ChildLink(owner);
    for (size_t r = 0; r < c.Count(owner); ++r) {
      // What an unreached owner points to is not shown, so its chain is left alone.
      if (!c.Reached(owner, r)) continue;
      const int16_t first = store::ReadLink(c.view.store.Record(owner, r), child);
      CheckChain(c, child.kind, first, owner, static_cast<int>(r), ChildWord(owner));
    }
  }
}

// Shared by exit keys, exits and global keys. -1 is a good target, as it ends the lesson; with 10
// frames, 9 passes while 10 and -2 are reported.
void CheckTarget(CheckContext& c, const std::string& file, int record, const std::string& field,
                 int16_t target) {
  if (target == -1 || (target >= 0 && static_cast<size_t>(target) < c.Count(FileKind::MOM))) {
    return;
  }
  c.Add(Severity::Error, file, record, field,
        "frame " + std::to_string(target) + " does not exist (" + c.ShownFileName(FileKind::MOM) +
            " has " + Plural(c.Count(FileKind::MOM), "frame", "frames") +
            "); the player runs the frame before it again");
}

// Why no key the learner presses gives these bytes, or "" when one does.
std::string UnsendableKey(platform::KeyBytes key) {
  // Comes first so that a lower-case letter gets the advice that mends it and not the general
  // message about codes at the end.
  if (key.character >= 'a' && key.character <= 'z') {
    return "holds the lower-case letter '" + std::string(1, static_cast<char>(key.character)) +
           "', and the player upper-cases the learner's letters before it compares them; write '" +
           std::string(1, static_cast<char>(platform::UpCase(key.character))) + "'";
  }
  if (key.code == 0 && key.character == 0) return "";  // matches when no key was read
  if (platform::KeyOfBytes(key)) return "";
  return "code " + std::to_string(key.code) + " with character " + std::to_string(key.character) +
         " is no key's: an extended key has character 0, and only Esc has a code besides its "
         "character";
}

void CheckKeysAndTargets(CheckContext& c) {
  for (size_t r = 0; r < c.Count(FileKind::XKY); ++r) {
    if (!c.Reached(FileKind::XKY, r)) continue;
    const std::span<const uint8_t> xky = c.view.store.Record(FileKind::XKY, r);
    const int record = static_cast<int>(r);
    // The target is checked before the defaults are passed over below: they name no key, but they
    // do lead somewhere.
    CheckTarget(c, c.view.FileName(FileKind::XKY), record, "goto", store::xky::TargetFrame(xky));
    const uint8_t ch = store::xky::Char(xky);
    if (ch == store::kNoKeyDefault || ch == store::kAnyKeyDefault) continue;
    const std::string why = UnsendableKey({store::xky::Code(xky), ch});
    if (!why.empty())
      c.Add(Severity::Warning, FileKind::XKY, record, "key", "no key matches: " + why);
  }
  for (size_t r = 0; r < c.Count(FileKind::XIT); ++r) {
    if (!c.Reached(FileKind::XIT, r)) continue;
    const std::span<const uint8_t> xit = c.view.store.Record(FileKind::XIT, r);
    const int record = static_cast<int>(r);
    CheckTarget(c, c.view.FileName(FileKind::XIT), record, "goto", store::xit::TargetFrame(xit));
    for (const auto& [word, bound] :
         {std::pair{"low", store::xit::Low(xit)}, std::pair{"high", store::xit::High(xit)}}) {
      const std::optional<double> counter = BoundCounter(bound);
      // A plain number has no counter to check. 10000255 names counter 255 and passes; 10000300
      // names 300 and is reported.
      if (!counter || (*counter >= 0 && *counter < kCounterCount)) continue;
      c.Add(Severity::Error, FileKind::XIT, record, word,
            "names counter " + source::NumberText(*counter) + ", and the counters are 0 to 255");
    }
  }
  const store::DefaultsFields& s = c.view.settings;
  // Everything below reads the settings, so this test stands after the exit keys and exits, whose
  // checks do not depend on them.
  if (!c.view.defaults_whole) return;
  for (int g = 0; g < store::kGlobalKeyCount; ++g) {
    const store::GlobalKey& key = s.GlobalKeys[static_cast<size_t>(g)];
    // Messages count the global keys from 1: entry 0 is global_keys[1].
    const std::string field = "global_keys[" + std::to_string(g + 1) + "]";
    CheckTarget(c, source::kDefaultsFile, kNoRecord, field, key.TargetFrame);
    const std::string why = UnsendableKey({key.Code, key.Char});
    if (!why.empty())
      c.Add(Severity::Warning, source::kDefaultsFile, kNoRecord, field, "no key matches: " + why);
  }
}

void CheckSettings(CheckContext& c) {
  if (!c.view.defaults_whole) return;
  const store::DefaultsFields& s = c.view.settings;
  const std::string file = source::kDefaultsFile;
  // CheckTarget does not serve here, because it lets -1 pass as the lesson's end, while a lesson
  // cannot start there.
  if (s.StartFrame < 0 || static_cast<size_t>(s.StartFrame) >= c.Count(FileKind::MOM)) {
    c.Add(Severity::Error, file, kNoRecord, "start",
          "frame " + std::to_string(s.StartFrame) + " does not exist (" +
              c.ShownFileName(FileKind::MOM) + " has " +
              Plural(c.Count(FileKind::MOM), "frame", "frames") + ")");
  }
  if (s.StartScreenMode == kNoScreenMode) {
    c.Add(Severity::Error, file, kNoRecord, "start_mode",
          "5 is no screen mode (0 to 4 are graphics modes, 6 or more the text screen), and the "
          "player stops before the first frame");
  }
  // The position matters only when the frame's name is shown, so a poor value is no finding while
  // the flag is off.
  if (s.ShowFrameNameFlag != 0) {
    if (s.FrameNameColumn == 0) {
      c.Add(Severity::Warning, file, kNoRecord, "frame_name_column",
            "0 is left of the screen; columns count from 1");
    }
    if (s.FrameNameRow == 0 || s.FrameNameRow > 25) {
      c.Add(Severity::Warning, file, kNoRecord, "frame_name_row",
            std::to_string(s.FrameNameRow) + " is off the screen, whose rows are 1 to 25");
    }
  }
  if (!c.view.files.contains(source::kTitleFile) || !c.view.files.contains(source::kCreditsFile)) {
    // Each absent picture is reported under its own file name, without a record, so the two are
    // sorted and shown apart.
    for (const char* name : {source::kTitleFile, source::kCreditsFile}) {
      if (c.view.files.contains(name)) continue;
      c.Add(Severity::Warning, name, kNoRecord, "",
            "not there: the lesson starts without this picture (a title shows \"...\" in the "
            "bottom row instead)");
    }
  }
}

// Asks two things of each frame: whether a learner can come to it, and whether a learner can leave
// it again. The ways come from FindWays, so nothing is read from the records here.
void CheckFrames(CheckContext& c) {
  const std::vector<bool> reached = ReachableFrames(c.view, c.ways);
  for (const FrameWays& frame : c.ways.frames) {
    const auto f = static_cast<size_t>(frame.frame);
    const int record = frame.frame;
    // A variant's base may be there just to lend its windows and fields, so it is not reported
    // even when no way leads to it.
    if (!reached[f] && !c.ways.variant_base[f]) {
      c.Add(Severity::Warning, FileKind::MOM, record, "",
            c.FrameText(record) + ": no way from the start frame leads here");
    }
    // Only a way back to the frame itself fails to count. The lesson's end, -1, does count as
    // leaving, and so does a target that does not exist, which CheckTarget reports.
    bool leaves = std::any_of(frame.ways.begin(), frame.ways.end(),
                              [&](const Way& way) { return way.to != frame.frame; });
    for (size_t g = 0; g < c.ways.globals.size(); ++g) {
      // A global key the frame names among its own exit keys never gets as far as the settings, so
      // its target there does not help.
      if (frame.global_open[g] && c.ways.globals[g].to != frame.frame) leaves = true;
    }
    if (leaves) continue;
    c.Add(Severity::Error, FileKind::MOM, record, "",
          c.FrameText(record) +
              (frame.waits ? ": waits for a key, and no exit key, default, exit or global key "
                             "leads to another frame, so the learner cannot leave it"
                           : ": never waits, and nothing leads to another frame, so the player "
                             "runs it again for ever"));
  }
}

// A counter named by a counter operation's value (bit 7 of the operator) and the `I` operation's
// input field.
void CheckCounterOps(CheckContext& c) {
  // Which frames' counter chains hold each `I` operation, to tell whether it names their fields.
  std::map<int16_t, std::vector<int16_t>> inputs_of_chain;  // by first record
  // For each counter record, the frames whose chain holds it as an `I` operation. It is filled
  // before the checks so that a finding can name each frame that lacks the field.
  std::vector<std::vector<int16_t>> frames_of(c.Count(FileKind::CTR));
  for (size_t f = 0; f < c.Count(FileKind::MOM); ++f) {
    const int16_t first = store::CtrIndex(c.view.store.Record(FileKind::MOM, f));
    // Frames that share a counter chain share one list, so the chain is searched on first sight
    // and later frames reuse the result. Frames without counters meet in one empty list.
    const auto [found, fresh] = inputs_of_chain.try_emplace(first);
    if (fresh) {
      for (const int16_t r : c.Chain(FileKind::CTR, first)) {
        const uint8_t op =
            store::ctr::Operator(c.view.store.Record(FileKind::CTR, static_cast<size_t>(r)));
        // The whole byte is compared, so an `I` whose field comes from a counter does not match:
        // its field is not known before the lesson runs.
        if (op == static_cast<uint8_t>(store::CounterOperator::TypedNumber)) {
          found->second.push_back(r);
        }
      }
    }
    for (const int16_t r : found->second)
      frames_of[static_cast<size_t>(r)].push_back(static_cast<int16_t>(f));
  }
  for (size_t r = 0; r < c.Count(FileKind::CTR); ++r) {
    if (!c.Reached(FileKind::CTR, r)) continue;
    const std::span<const uint8_t> ctr = c.view.store.Record(FileKind::CTR, r);
    const int record = static_cast<int>(r);
    const uint8_t op = store::ctr::Operator(ctr);
    // Without the counter bit the operation is the same in both its forms, which is what
    // uses_value needs to judge.
    const auto letter = static_cast<uint8_t>(op & ~store::kOperandIsCounter);
    const double operand = store::ctr::Operand(ctr);
    // The operations that read their operand; pi, the exit key's place and the picture's
    // position take none.
    using store::CounterOperator;
    const auto is = [&](CounterOperator named) { return letter == static_cast<uint8_t>(named); };
    // For an operation that ignores its operand, a stray value there does no harm, so it must not
    // be reported as a counter.
    const bool uses_value = store::IsOperation(letter) && !is(CounterOperator::Pi) &&
                            !is(CounterOperator::ExitKey) && !is(CounterOperator::PictureX) &&
                            !is(CounterOperator::PictureY);
    if ((op & store::kOperandIsCounter) != 0 && uses_value) {
      // Rounded before the range test: 255.4 is counter 255 and passes, 255.6 is 256 and is
      // reported.
      const double counter = std::round(operand);
      if (counter < 0 || counter >= kCounterCount) {
        c.Add(Severity::Error, FileKind::CTR, record, "from",
              "names counter " + source::NumberText(counter) + ", and the counters are 0 to 255");
      }
      // Leaves even when the counter is good, because the operand is then a counter's number and
      // must not be read as a field's.
      continue;
    }
    if (op != static_cast<uint8_t>(CounterOperator::TypedNumber)) continue;
    const double field = std::round(operand);
    // The value is already rounded, so -0.4 has become zero and names field 0, while -0.6 has
    // become -1 and is reported.
    if (field <= -1) {
      c.Add(Severity::Error, FileKind::CTR, record, "value",
            "an input field number below 0: the player shows \"CANNOT READ COUNTER FROM "
            "INPUTFILE\"");
    } else if (field >= static_cast<double>(c.Count(FileKind::INP))) {
      // Bounded before the cast, since turning a double too large for an int into one is
      // undefined. A value of 40000 therefore shows as record 32767.
      c.Add(Severity::Error, FileKind::CTR, record, "value",
            c.PastEnd(FileKind::INP, static_cast<int>(std::min(field, 32767.0))) +
                "; the player reads the input field it read last");
    } else {
      // One operation can serve several frames, and the field may belong to some and not to
      // others, so each frame is judged by itself.
      for (const int16_t f : frames_of[r]) {
        // The fields come from the frame as run: a variant shows its base's fields, and its stored
        // record would give a false warning.
        const std::vector<int16_t> fields =
            c.Chain(FileKind::INP, store::InpIndex(c.run_frames[static_cast<size_t>(f)]));
        if (std::find(fields.begin(), fields.end(), static_cast<int16_t>(field)) != fields.end()) {
          continue;
        }
        c.Add(Severity::Warning, FileKind::CTR, record, "value",
              "reads input field record " + source::NumberText(field) + ", which " +
                  c.FrameText(f) + " does not have; its answer comes from another frame");
      }
    }
  }
}

// Values of input fields and pictures that name counters.
void CheckCounterReferences(CheckContext& c) {
  // A value that is no counter reference gives an empty result and passes; whether a plain item
  // lies within the data is for CheckInputFields.
  for (size_t r = 0; r < c.Count(FileKind::INP); ++r) {
    if (!c.Reached(FileKind::INP, r)) continue;
    const std::span<const uint8_t> inp = c.view.store.Record(FileKind::INP, r);
    for (const auto& [word, value] : {std::pair{"first_item", store::inp::FirstItem(inp)},
                                      std::pair{"last_item", store::inp::LastItem(inp)}}) {
      const std::optional<int> counter = store::counter_ref::CounterOfItem(value);
      if (counter && *counter >= kCounterCount) {
        c.Add(Severity::Error, FileKind::INP, static_cast<int>(r), word,
              "names counter " + std::to_string(*counter) + ", and the counters are 0 to 255");
      }
    }
  }
  for (size_t r = 0; r < c.Count(FileKind::PIC); ++r) {
    if (!c.Reached(FileKind::PIC, r)) continue;
    const std::span<const uint8_t> pic = c.view.store.Record(FileKind::PIC, r);
    for (const auto& [word, value] :
         {std::pair{"x", store::pic::X(pic)}, std::pair{"y", store::pic::Y(pic)},
          std::pair{"repeat", store::pic::RepeatCount(pic)}}) {
      // The three values share one coding, in which 10000 and up stand for counters: 10255 is
      // counter 255 and passes, 10256 is reported.
      const std::optional<int> counter = store::counter_ref::CounterOfPictureValue(value);
      if (counter && *counter >= kCounterCount) {
        c.Add(Severity::Error, FileKind::PIC, static_cast<int>(r), word,
              std::to_string(value) + " names counter " + std::to_string(*counter) +
                  ", and the counters are 0 to 255 (10000 to 10255)");
      }
    }
  }
}

// Marks what the frames use, in two steps: the chains a frame names, then the chains those records
// name, such as the text of a text window. It needs run_frames filled, and it must run before the
// checks, which skip or index by these marks.
void MarkReached(CheckContext& c) {
  // Every frame counts; whether the learner comes to it is a finding of its own.
  for (const FileKind kind : store::kAllFileKinds) {
    // Gives each kind a flag for each of its records, so Reached can index without a test. The
    // value is true for frames and false for the rest.
    c.reached[store::KindIndex(kind)].assign(c.Count(kind), kind == FileKind::MOM);
  }
  const auto mark = [&](FileKind kind, int16_t first) {
    // A chain from a record already reached goes on as the walk that reached it did.
    if (first < 0 || static_cast<size_t>(first) >= c.Count(kind) ||
        c.Reached(kind, static_cast<size_t>(first))) {
      return;
    }
    // A picture window stands alone, as the player does not follow its link; the other kinds are
    // taken as whole chains.
    const std::vector<int16_t> records =
        kind == FileKind::PIW ? std::vector<int16_t>{first} : c.Chain(kind, first);
    for (const int16_t r : records) {
      c.reached[store::KindIndex(kind)][static_cast<size_t>(r)] = true;
      const store::RecordLink child = store::ChildLink(kind);
      // Kinds without a child chain end here; asking for a chain of no kind would make no sense.
      if (child.kind == FileKind::None) continue;
      for (const int16_t t :
           c.Chain(child.kind,
                   store::ReadLink(c.view.store.Record(kind, static_cast<size_t>(r)), child))) {
        c.reached[store::KindIndex(child.kind)][static_cast<size_t>(t)] = true;
      }
    }
  };
  // Uses the frames as run, so what a variant borrows from its base is reached through the variant
  // too.
  for (const std::vector<uint8_t>& frame : c.run_frames) {
    for (const store::RecordLink link : store::kFrameLinks)
      mark(link.kind, store::ReadLink(frame, link));
  }
}

// The order files are reported in: settings, fonts, library, pictures, then the record files.
int FileOrder(const LessonView& view, const std::string& file) {
  const std::array<std::string, 5> first = {source::kDefaultsFile, source::kFontsFile,
                                            source::LibraryFileName(view.program),
                                            source::kTitleFile, source::kCreditsFile};
  for (size_t i = 0; i < first.size(); ++i) {
    if (file == first[i]) return static_cast<int>(i);
  }
  // Record files follow the five named ones in the order of their kinds, so the first kind gets 5.
  for (size_t k = 0; k < store::kAllFileKinds.size(); ++k) {
    if (file == view.FileName(store::kAllFileKinds[k])) return static_cast<int>(first.size() + k);
  }
  // Files not known here come last. That holds while there are no more than 95 kinds, whose places
  // end at 99.
  return 100;
}

}  // namespace

std::string CheckContext::ShownFileName(FileKind kind) const {
  return platform::ShownLessonText(view.FileName(kind));
}

std::string CheckContext::PastEnd(FileKind kind, int record) const {
  return "record " + std::to_string(record) + " is past the end of " + ShownFileName(kind) +
         ", which has " + Plural(Count(kind), "record", "records");
}

// The number must be that of a frame in the lesson, as it indexes the ways without a test.
std::string CheckContext::FrameText(int frame) const {
  const std::string& name = ways.frames[static_cast<size_t>(frame)].name;
  return "frame " + std::to_string(frame) +
         (name.empty() ? "" : " '" + platform::ShownLessonText(name) + "'");
}

// The reference stays good while other chains are added, because std::map does not move its
// entries. Callers count on this when they loop over a window's chain and ask for text chains
// inside the loop.
const std::vector<int16_t>& CheckContext::Chain(FileKind kind, int16_t first) {
  const auto [found, fresh] = chains.try_emplace({kind, first});
  std::vector<int16_t>& records = found->second;
  // An empty list is a kept answer as well, so a negative first record is not tried twice.
  if (!fresh) return records;
  store::ChainWalk walk(view.store, kind);
  // Enter is asked before the record is read; it refuses the chain's end, a record outside the
  // file and one already passed, so the list is finite and holds no record twice.
  for (int16_t r = first; walk.Enter(r);) {
    records.push_back(r);
    r = store::ReadLink(view.store.Record(kind, static_cast<size_t>(r)), store::NextLink(kind));
  }
  return records;
}

std::vector<Finding> CheckLesson(LessonView& view) {
  // The ways come first because the frame checks and the texts that name frames both read them.
  CheckContext c{.view = view, .ways = FindWays(view)};
  for (size_t f = 0; f < view.Count(FileKind::MOM); ++f) {
    // Pushed in frame order without gaps, since other checks index this list by frame number.
    c.run_frames.push_back(view.RunFrameRecord(static_cast<int16_t>(f)));
  }
  MarkReached(c);
  // Findings made while the lesson was loaded go through Add like the rest, so a check that says
  // the same thing again adds nothing.
  for (const Finding& f : view.findings) c.Add(f.severity, f.file, f.record, f.field, f.message);
  CheckSettings(c);
  CheckChains(c);
  CheckKeysAndTargets(c);
  CheckFrames(c);
  CheckCounterOps(c);
  CheckCounterReferences(c);
  CheckPictures(c);
  CheckFonts(c);
  CheckInputFields(c);
  CheckTextEdges(c);
  // Sorted by file and record, with ties left in the order the checks ran. A finding for a whole
  // file has record -1 and so stands before record 0.
  std::stable_sort(c.findings.begin(), c.findings.end(), [&](const Finding& a, const Finding& b) {
    return std::pair(FileOrder(view, a.file), a.record) <
           std::pair(FileOrder(view, b.file), b.record);
  });
  return c.findings;
}

bool HasErrors(const std::vector<Finding>& findings) {
  // Warnings alone, or no findings at all, give false.
  return std::any_of(findings.begin(), findings.end(),
                     [](const Finding& f) { return f.severity == Severity::Error; });
}

}  // namespace lectern::tools::check
