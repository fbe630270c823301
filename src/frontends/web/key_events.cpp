#include "frontends/web/key_events.h"

#include <utility>

#include "platform/cp437.h"

namespace lectern::frontends::web {
namespace {

using platform::PcKey;

// KeyboardEvent.code names the key of a US keyboard at that position.
constexpr std::pair<std::string_view, PcKey> kCodes[] = {
    {"Escape", PcKey::Esc},
    {"F1", PcKey::F1},
    {"F2", PcKey::F2},
    {"F3", PcKey::F3},
    {"F4", PcKey::F4},
    {"F5", PcKey::F5},
    {"F6", PcKey::F6},
    {"F7", PcKey::F7},
    {"F8", PcKey::F8},
    {"F9", PcKey::F9},
    {"F10", PcKey::F10},
    {"F11", PcKey::F11},
    {"F12", PcKey::F12},
    {"Digit1", PcKey::Digit1},
    {"Digit2", PcKey::Digit2},
    {"Digit3", PcKey::Digit3},
    {"Digit4", PcKey::Digit4},
    {"Digit5", PcKey::Digit5},
    {"Digit6", PcKey::Digit6},
    {"Digit7", PcKey::Digit7},
    {"Digit8", PcKey::Digit8},
    {"Digit9", PcKey::Digit9},
    {"Digit0", PcKey::Digit0},
    {"Minus", PcKey::Minus},
    {"Equal", PcKey::Equals},
    {"Backspace", PcKey::Backspace},
    {"Tab", PcKey::Tab},
    {"KeyA", PcKey::A},
    {"KeyB", PcKey::B},
    {"KeyC", PcKey::C},
    {"KeyD", PcKey::D},
    {"KeyE", PcKey::E},
    {"KeyF", PcKey::F},
    {"KeyG", PcKey::G},
    {"KeyH", PcKey::H},
    {"KeyI", PcKey::I},
    {"KeyJ", PcKey::J},
    {"KeyK", PcKey::K},
    {"KeyL", PcKey::L},
    {"KeyM", PcKey::M},
    {"KeyN", PcKey::N},
    {"KeyO", PcKey::O},
    {"KeyP", PcKey::P},
    {"KeyQ", PcKey::Q},
    {"KeyR", PcKey::R},
    {"KeyS", PcKey::S},
    {"KeyT", PcKey::T},
    {"KeyU", PcKey::U},
    {"KeyV", PcKey::V},
    {"KeyW", PcKey::W},
    {"KeyX", PcKey::X},
    {"KeyY", PcKey::Y},
    {"KeyZ", PcKey::Z},
    {"BracketLeft", PcKey::LeftBracket},
    {"BracketRight", PcKey::RightBracket},
    {"Backslash", PcKey::Backslash},
    // The key beside the left Shift on keyboards that have it sent the backslash's code on a PC.
    {"IntlBackslash", PcKey::Backslash},
    {"Semicolon", PcKey::Semicolon},
    {"Quote", PcKey::Quote},
    {"Backquote", PcKey::Backquote},
    {"Comma", PcKey::Comma},
    {"Period", PcKey::Period},
    {"Slash", PcKey::Slash},
    {"Enter", PcKey::Enter},
    {"Space", PcKey::Space},
    {"Home", PcKey::Home},
    {"ArrowUp", PcKey::Up},
    {"PageUp", PcKey::PageUp},
    {"ArrowLeft", PcKey::Left},
    {"ArrowRight", PcKey::Right},
    {"End", PcKey::End},
    {"ArrowDown", PcKey::Down},
    {"PageDown", PcKey::PageDown},
    {"Insert", PcKey::Insert},
    {"Delete", PcKey::Delete},
    {"Numpad0", PcKey::Keypad0},
    {"Numpad1", PcKey::Keypad1},
    {"Numpad2", PcKey::Keypad2},
    {"Numpad3", PcKey::Keypad3},
    {"Numpad4", PcKey::Keypad4},
    {"Numpad5", PcKey::Keypad5},
    {"Numpad6", PcKey::Keypad6},
    {"Numpad7", PcKey::Keypad7},
    {"Numpad8", PcKey::Keypad8},
    {"Numpad9", PcKey::Keypad9},
    {"NumpadDecimal", PcKey::KeypadPeriod},
    {"NumpadEnter", PcKey::KeypadEnter},
    {"NumpadAdd", PcKey::KeypadPlus},
    {"NumpadSubtract", PcKey::KeypadMinus},
    {"NumpadMultiply", PcKey::KeypadMultiply},
    {"NumpadDivide", PcKey::KeypadDivide},
};

// The character a press types, when `key` is one character; nothing for a key name such as
// "Enter" or "Dead".
std::optional<char32_t> TypedCharacter(std::string_view key) {
  size_t pos = 0;
  const std::optional<char32_t> ch = platform::NextUtf8(key, pos);
  if (!ch || pos != key.size()) return std::nullopt;
  return ch;
}

}  // namespace

std::optional<PcKey> PcKeyForCode(std::string_view code) {
  for (const auto& [name, key] : kCodes) {
    if (name == code) return key;
  }
  return std::nullopt;
}

platform::HeldModifiers HeldModifiersOf(const BrowserKey& press) {
  platform::HeldModifiers held;
  held.shift = press.shift;
  held.ctrl = press.ctrl && !press.alt_graph;
  held.alt = press.alt && !press.alt_graph;
  held.alt_gr = press.alt_graph;
  held.num_lock = press.num_lock;
  return held;
}

PressOutcome OutcomeOfPress(const BrowserKey& press) {
  PressOutcome outcome;
  // Keys with the logo key held are the desktop's shortcuts; the PC keyboard had no such key.
  if (press.meta) return outcome;
  const platform::HeldModifiers held = HeldModifiersOf(press);
  if (const std::optional<PcKey> pc_key = PcKeyForCode(press.code)) {
    outcome.host = realtime::HostKeyFor(*pc_key, held);
    if (outcome.host != realtime::HostKey::None) return outcome;
    outcome.key = platform::KeyForPress(*pc_key, held);
    if (outcome.key) return outcome;
  }
  // Ctrl or Alt with a key that gave no PC key types nothing either: the character the browser
  // names is what the key would type without them.
  if (held.ctrl || held.alt) return outcome;
  if (const std::optional<char32_t> ch = TypedCharacter(press.key)) {
    outcome.key = platform::KeyForCharacter(*ch);
  }
  return outcome;
}

}  // namespace lectern::frontends::web
