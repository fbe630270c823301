// Text that came out of a lesson, made safe to show outside the emulated screen: on a terminal, in
// a log, on a window's or a page's notice. A lesson is untrusted input; a name holding an escape
// sequence must not move a terminal's cursor or retitle it, a line feed must not split a message
// that callers read as one line, and a byte above 127 is not UTF-8.
//
// Both forms write control characters visibly, as C escapes: "\n", "\t", "\r" and the like for
// those that have one, "\x1b" for the rest of C0 and for DEL. A backslash is left as it is: it is
// an ordinary character of names and paths, and doubling it would make every DOS path look wrong.
#pragma once

#include <string>
#include <string_view>

namespace lectern::platform {

// Bytes of a lesson (names, texts: code page 437) as UTF-8, control characters escaped.
std::string ShownLessonText(std::string_view cp437_bytes);

// A message or a path that may mix the user's own text (UTF-8, such as the folder named on the
// command line) with bytes of a lesson (a program name from DEFAULTS, a file found on disk under
// a DOS name). Valid UTF-8 stays as it is; every byte that is not part of a valid UTF-8 sequence
// is taken as code page 437, which is what a lesson's names are. Control characters are escaped,
// and so are the C1 controls and the characters that reorder or break a line of text when they
// arrive as UTF-8 (U+0080 to U+009F, U+2028, U+2029, the bidirectional embeddings, overrides and
// isolates), as "\u202e". The result is one line of valid UTF-8.
std::string ShownMessage(std::string_view text);

// Text for an HTML page, in its body or in a quoted attribute: &, <, > and " as entities.
std::string EscapedHtml(std::string_view text);

}  // namespace lectern::platform
