#include "shell/run_report.h"

#include <charconv>
#include <cstdio>

#include "platform/cp437.h"
#include "platform/key_bytes.h"
#include "platform/key_names.h"
#include "platform/shown_screen.h"
#include "store/frame_record.h"
#include "store/record_layouts.h"

namespace lectern::shell {
namespace {

// The shortest decimal form that reads back as the same double.
std::string ShortestNumber(double value) {
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

std::string_view CauseWord(logic::FrameCause cause) {
  switch (cause) {
    case logic::FrameCause::Start:
      return "start";
    case logic::FrameCause::ExitKey:
      return "key";
    case logic::FrameCause::DefaultEntry:
      return "default";
    case logic::FrameCause::GlobalKey:
      return "global";
    case logic::FrameCause::CounterExit:
      return "exit";
    case logic::FrameCause::Unchanged:
      break;
  }
  return "none";
}

// The key compared, as a key script names it ("Enter", "\"a\"", "scan:N"), so that a trace line
// can be typed again; null when no key was read.
std::string KeyJson(const logic::FrameChoice& choice) {
  if (choice.key_code == 0 && choice.key_char == 0) return "null";
  const std::optional<platform::Key> key =
      platform::KeyOfBytes({.code = choice.key_code, .character = choice.key_char});
  if (!key) return "null";
  // The name is UTF-8 already and holds no control characters: only quotes and backslashes need
  // escaping.
  std::string out = "\"";
  for (const char c : platform::KeyName(*key)) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + '"';
}

}  // namespace

std::string Cp437JsonString(std::string_view bytes) {
  std::string out = "\"";
  for (const char c : bytes) {
    const auto byte = static_cast<uint8_t>(c);
    if (byte == 0) {
      out += "\\u0000";
    } else if (byte == '"') {
      out += "\\\"";
    } else if (byte == '\\') {
      out += "\\\\";
    } else {
      platform::AppendUtf8(out, platform::Cp437ToUnicode(byte));
    }
  }
  out += '"';
  return out;
}

std::string StateJson(const Player& player, std::string_view status) {
  const platform::Machine& pc = player.pc;
  std::string out = "{\"status\": \"" + std::string(status) + "\"";
  out += ", \"frame\": " + std::to_string(player.CurrentFrame);
  out += ", \"passes\": " + std::to_string(player.passes);
  out += ", \"virtual_ms\": " + std::to_string(pc.clock_ms);
  const bool graphics = platform::ScreenShowing(pc) == platform::ShownScreen::Graphics;
  out += std::string(", \"graphics\": ") + (graphics ? "true" : "false");
  out += ", \"mode\": " + (graphics ? std::to_string(pc.graphics.GetGraphMode()) : "null");
  out += ", \"counters\": {";
  bool first = true;
  for (int i = 0; i < numbers::kCounterCount; ++i) {
    const double value = platform::Real48ToDouble(player.counters.values[static_cast<size_t>(i)]);
    if (value == 0.0) continue;
    out += (first ? "\"" : ", \"") + std::to_string(i) + "\": " + ShortestNumber(value);
    first = false;
  }
  // The 255 item bytes of each DAT record written during the run, whole: a script cuts them into
  // slots by the field's width, and zero bytes show where a stored answer ends.
  out += "}, \"dat\": {";
  first = true;
  for (const int16_t n : player.store.written_data) {
    if (static_cast<size_t>(n) >= player.store.Count(store::FileKind::DAT)) continue;
    const std::span<const uint8_t> items =
        store::dat::Items(player.store.Record(store::FileKind::DAT, static_cast<size_t>(n)));
    out += (first ? "\"" : ", \"") + std::to_string(n) + "\": ";
    out += Cp437JsonString({reinterpret_cast<const char*>(items.data()), items.size()});
    first = false;
  }
  out += "}}";
  out += '\n';
  return out;
}

namespace {

// `, "by": ...` and the fields that go with the cause: what chose the frame a line is about.
std::string ChoiceFields(const logic::FrameChoice& choice) {
  std::string fields = ", \"by\": \"" + std::string(CauseWord(choice.cause)) + "\"";
  switch (choice.cause) {
    case logic::FrameCause::ExitKey:
    case logic::FrameCause::DefaultEntry:
      fields += ", \"key\": " + KeyJson(choice) + ", \"xky\": " + std::to_string(choice.record);
      break;
    case logic::FrameCause::GlobalKey:
      fields += ", \"key\": " + KeyJson(choice) + ", \"global\": " + std::to_string(choice.record);
      break;
    case logic::FrameCause::CounterExit:
      fields += ", \"counter\": " + std::to_string(choice.counter) +
                ", \"value\": " + ShortestNumber(choice.counter_value) +
                ", \"xit\": " + std::to_string(choice.record);
      break;
    case logic::FrameCause::Start:
    case logic::FrameCause::Unchanged:
      break;
  }
  return fields;
}

}  // namespace

std::string TraceLine(const Player& player) {
  return "{\"pass\": " + std::to_string(player.passes) +
         ", \"frame\": " + std::to_string(player.CurrentFrame) +
         ", \"name\": " + Cp437JsonString(store::Name(player.store.Current(store::FileKind::MOM))) +
         ChoiceFields(player.frame_choice) + "}\n";
}

std::string TraceEndLine(const Player& player) {
  return "{\"end\": true, \"passes\": " + std::to_string(player.passes) +
         ChoiceFields(player.frame_choice) + "}\n";
}

}  // namespace lectern::shell
