#include "tools/explore/lesson_run.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <set>
#include <span>

#include "logic/data_records.h"
#include "platform/key_bytes.h"
#include "platform/key_names.h"
#include "platform/shown_screen.h"
#include "platform/shown_text.h"
#include "store/frame_record.h"
#include "store/record_layouts.h"

namespace lectern::tools::explore {
namespace {

namespace fs = std::filesystem;
using platform::ExitStatus;
using store::FileKind;

// A 64-bit hash over the bytes of everything a state is told apart by, eight bytes a step (the
// screen's picture alone is hundreds of kilobytes, hashed for every run).
class StateHash {
 public:
  void Add(std::span<const uint8_t> bytes) {
    size_t at = 0;
    for (; at + 8 <= bytes.size(); at += 8) {
      uint64_t word = 0;
      std::memcpy(&word, bytes.data() + at, 8);
      Mix(word);
    }
    uint64_t tail = bytes.size();
    for (; at < bytes.size(); ++at) tail = (tail << 8) | bytes[at];
    Mix(tail);
  }
  template <class T>
  void AddValue(const T& value) {
    Add(std::span(reinterpret_cast<const uint8_t*>(&value), sizeof value));
  }
  uint64_t value() const { return value_; }

 private:
  void Mix(uint64_t word) {
    value_ = (value_ ^ word) * 0x100000001b3ULL;
    value_ ^= value_ >> 29;
  }

  uint64_t value_ = 0xcbf29ce484222325ULL;
};

uint64_t HashState(const shell::Player& player, RunEnd end) {
  StateHash hash;
  hash.AddValue(end);
  hash.AddValue(player.CurrentFrame);
  for (const platform::Real48& value : player.counters.values) hash.Add(value);
  // Every record the run may have changed (answers, new data chains, picture modes) is in here.
  for (const store::KindRecords& kind : player.store.kinds) hash.Add(kind.records);
  hash.AddValue(player.pc.graphics.GetGraphMode());
  hash.AddValue(player.screen.GraphicsActive);
  hash.Add(player.pc.console.video_memory);
  hash.Add(player.pc.graphics.frame());
  const screen::WindowStacks& stacks = player.window_stacks;
  hash.AddValue(stacks.text.depth);
  for (uint8_t i = 0; i < stacks.text.depth; ++i) hash.Add(stacks.text.entries[i]);
  hash.AddValue(stacks.graph.depth);
  for (uint8_t i = 0; i < stacks.graph.depth; ++i) {
    const screen::GraphWinRec& entry = stacks.graph.entries[i];
    hash.AddValue(entry.left);
    hash.AddValue(entry.top);
    hash.Add(entry.image);
  }
  // What the picture on the screen is made from besides the memories above.
  const platform::Machine& pc = player.pc;
  hash.AddValue(platform::ScreenShowing(pc));
  hash.AddValue(pc.graphics.GetBkColor());
  return hash.value();
}

// The records of a chain from `first`, each once, in link order.
std::vector<std::span<const uint8_t>> Chain(const store::RecordStore& store, FileKind kind,
                                            int16_t first) {
  std::vector<std::span<const uint8_t>> records;
  std::set<int16_t> seen;
  const store::RecordLink link = store::NextLink(kind);
  for (int16_t n = first; n >= 0 && static_cast<size_t>(n) < store.Count(kind);) {
    if (!seen.insert(n).second) break;
    records.push_back(store.Record(kind, static_cast<size_t>(n)));
    n = store::ReadLink(records.back(), link);
  }
  return records;
}

std::string NumberAnswer(double value) {
  if (std::abs(value) < 1e15 && value == std::round(value)) {
    return std::to_string(static_cast<long long>(value));
  }
  char text[32];
  std::snprintf(text, sizeof text, "%.10g", value);
  return text;
}

// A text typed as keys, in the script's quoted form where it can be.
std::string TypedText(std::string_view text) {
  const bool plain = std::all_of(text.begin(), text.end(), [](char ch) {
    return static_cast<unsigned char>(ch) >= 32 && static_cast<unsigned char>(ch) < 127;
  });
  if (plain) {
    std::string quoted = "\"";
    for (const char ch : text) {
      if (ch == '"' || ch == '\\') quoted += '\\';
      quoted += ch;
    }
    return quoted + '"';
  }
  std::string keys;
  for (const char ch : text) {
    if (!keys.empty()) keys += ' ';
    keys += platform::KeyName(platform::OrdinaryKey(static_cast<uint8_t>(ch)));
  }
  return keys;
}

// The answers an input field of the frame is offered: those given, the field's stored items,
// the bounds of the exits that test a counter read from a field, and one that is none of these.
std::vector<std::string> FieldAnswers(shell::Player& player, std::span<const uint8_t> field,
                                      std::span<const uint8_t> frame, const RunOptions& options) {
  std::vector<std::string> answers = options.answers;
  if (options.lesson_answers) {
    store::RecordStore& store = player.store;
    const std::span<uint8_t> current = store.Current(FileKind::INP);
    if (field.data() != current.data()) std::copy(field.begin(), field.end(), current.begin());
    const int16_t first = logic::ResolveItem(player.counters, store::inp::FirstItem(field));
    const int16_t last = logic::ResolveItem(player.counters, store::inp::LastItem(field));
    // A handful of items is enough to offer what the lesson stored.
    for (int item = std::max<int>(first, 1); item <= last && item < first + 8; ++item) {
      std::string text(logic::GetDataItem(store, static_cast<int16_t>(item)));
      while (!text.empty() && (text.back() == ' ' || text.back() == '\0')) text.pop_back();
      if (!text.empty()) answers.push_back(text);
    }

    std::set<uint8_t> typed_counters;
    const auto ops = Chain(store, FileKind::CTR, store::CtrIndex(frame));
    for (const auto op : ops) {
      if (store::ctr::Operator(op) == 'I') typed_counters.insert(store::ctr::CounterIndex(op));
    }
    // The exit tests take their exits along one chain, as the exits are followed.
    const auto exits = Chain(store, FileKind::XIT, store::XitIndex(frame));
    size_t next_exit = 0;
    for (const auto op : ops) {
      if (store::ctr::Operator(op) != 'E') continue;
      const double count = std::round(store::ctr::Operand(op));
      for (double taken = 0; taken < count && next_exit < exits.size(); ++taken, ++next_exit) {
        if (typed_counters.count(store::ctr::CounterIndex(op)) == 0) continue;
        for (const double bound :
             {store::xit::Low(exits[next_exit]), store::xit::High(exits[next_exit])}) {
          // A bound above 9999999 names a counter, not a value anyone would type.
          if (bound <= 9999999) answers.push_back(NumberAnswer(bound));
        }
      }
    }
    answers.emplace_back("?");
  }
  return answers;
}

std::optional<std::string> KeyStep(platform::KeyBytes bytes) {
  const std::optional<platform::Key> key = platform::KeyOfBytes(bytes);
  if (!key) return std::nullopt;
  return platform::KeyName(*key);
}

std::vector<std::string> BranchSteps(shell::Player& player, const RunOptions& options) {
  std::vector<std::string> steps;
  const auto add = [&steps](std::optional<std::string> step) {
    if (step && std::find(steps.begin(), steps.end(), *step) == steps.end()) {
      steps.push_back(*step);
    }
  };
  const store::RecordStore& store = player.store;
  const std::span<const uint8_t> frame = store.Current(FileKind::MOM);

  if (player.InInputFields) {
    // The field being edited is the INP record the fields hold in their buffer; every key but
    // its end key and the moves between items is typed into it, so answers are what branch.
    const std::span<const uint8_t> field = store.Current(FileKind::INP);
    const std::optional<std::string> end =
        KeyStep({store::inp::EndKeyCode(field), store::inp::EndKeyChar(field)});
    if (!end) return steps;
    for (const std::string& answer : FieldAnswers(player, field, frame, options)) {
      add(answer.empty() ? *end : TypedText(answer) + ' ' + *end);
    }
    return steps;
  }

  std::vector<platform::KeyBytes> named;
  bool any_key_default = false;
  for (const auto record : Chain(store, FileKind::XKY, store::XkyIndex(frame))) {
    const uint8_t ch = store::xky::Char(record);
    if (ch == store::kNoKeyDefault) continue;
    if (ch == store::kAnyKeyDefault) {
      any_key_default = true;
      continue;
    }
    named.push_back({store::xky::Code(record), ch});
    add(KeyStep(named.back()));
  }
  for (int entry = 0; entry < store::kGlobalKeyCount; ++entry) {
    const store::GlobalKey global = player.settings.GlobalKeys(entry);
    named.push_back({global.Code, global.Char});
    add(KeyStep(named.back()));
  }
  if (any_key_default) {
    // One key that nothing names stands for every key the default takes.
    for (const char* name : {"Space", "Enter", "Tab", "F9", "Ctrl+Q"}) {
      const platform::Key key = *platform::KeyByName(name);
      const platform::KeyBytes bytes = platform::KeyBytesOf(key, platform::KeyLetters::UpperCased);
      if (std::find(named.begin(), named.end(), bytes) == named.end()) {
        add(std::string(name));
        break;
      }
    }
  }
  return steps;
}

}  // namespace

LessonImage ReadLessonFolder(const fs::path& directory) {
  auto files = std::make_shared<platform::MemoryFiles>();
  std::error_code error;
  for (const fs::directory_entry& entry : fs::directory_iterator(directory, error)) {
    if (!entry.is_regular_file(error)) continue;
    if (auto bytes = platform::ReadWholeFile(entry.path())) {
      files->Add(directory / entry.path().filename(), std::move(*bytes));
    }
  }
  return {directory, std::move(files)};
}

RunView ViewOfRun(shell::Player& player, const shell::RunOutcome& outcome,
                  std::vector<int16_t> passed, const RunOptions& options, bool want_frame_names,
                  const std::function<bool(uint64_t)>& wants_screen) {
  RunView view;
  switch (outcome.status) {
    case ExitStatus::Success:
      view.end = RunEnd::LessonEnded;
      break;
    case ExitStatus::InputExhausted:
      view.end = RunEnd::Waits;
      break;
    case ExitStatus::MaxPasses:
      view.end = RunEnd::RunsForever;
      break;
    default:
      view.end = RunEnd::Fatal;
      view.fatal = platform::ShownMessage(outcome.fatal.value_or("the run failed"));
      break;
  }
  view.frame = player.CurrentFrame;
  view.passed = std::move(passed);
  view.frame_name = store::Name(player.store.Current(FileKind::MOM));
  view.hash = HashState(player, view.end);
  if (!wants_screen || wants_screen(view.hash)) view.image = platform::RenderScreen(player.pc);
  if (view.end == RunEnd::Waits && options.want_steps) view.steps = BranchSteps(player, options);
  if (want_frame_names) {
    for (size_t n = 0; n < player.store.Count(FileKind::MOM); ++n) {
      view.frame_names.push_back(store::Name(player.store.Record(FileKind::MOM, n)));
    }
  }
  return view;
}

}  // namespace lectern::tools::explore
