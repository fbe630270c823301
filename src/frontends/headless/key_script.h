// The key script of a headless run: the keys to type, the pauses between them and the outputs to
// write on the way, as a list of tokens.
//
// Tokens are separated by white space or commas; `#` starts a comment that runs to the end of the
// line. A token is a key name ("Enter", "F1", "Ctrl+A", any case), "text" between double quotes
// (each character typed as a key; `\"` and `\\` stand for a quote and a backslash), `char:N` (an
// ordinary key with character N), `scan:N` (an extended key with scan code N), `wait:MS`,
// `settle` (hold the tokens after it until the player waits for a key), or `shot:FILE.png`,
// `dump:FILE`, `state:FILE` (a screenshot, text dump or state written at that point; FILE may be
// quoted to hold spaces, commas or `#`).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/keyboard.h"

namespace lectern::frontends::headless {

enum class TokenKind { Key, Wait, Settle, Shot, Dump, State };

struct ScriptToken {
  TokenKind kind = TokenKind::Key;
  platform::Key key;     // for Key
  uint64_t wait_ms = 0;  // for Wait
  std::string path;      // for Shot, Dump and State, as written (UTF-8)
  bool operator==(const ScriptToken&) const = default;
};

inline ScriptToken KeyToken(platform::Key key) {
  ScriptToken token;
  token.key = key;
  return token;
}
inline ScriptToken WaitToken(uint64_t wait_ms) {
  ScriptToken token;
  token.kind = TokenKind::Wait;
  token.wait_ms = wait_ms;
  return token;
}
inline ScriptToken SettleToken() {
  ScriptToken token;
  token.kind = TokenKind::Settle;
  return token;
}
// A Shot, Dump or State token.
inline ScriptToken OutputToken(TokenKind kind, std::string path) {
  ScriptToken token;
  token.kind = kind;
  token.path = std::move(path);
  return token;
}

struct ParsedKeyScript {
  std::vector<ScriptToken> tokens;
  // Empty on success; otherwise "key script LINE:COLUMN: what is wrong", naming the token.
  std::string error;
  bool ok() const { return error.empty(); }
};

// Whether a screenshot may be written to `path`: screenshots are PNG files, and a name ending in
// another picture format's extension would hold the wrong content.
bool NamesPngFile(std::string_view path);

// Reads a key script. Lines and columns in the error are counted from 1, columns in characters.
ParsedKeyScript ParseKeyScript(std::string_view text);

}  // namespace lectern::frontends::headless
