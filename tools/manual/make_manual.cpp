// Writes the manual pages (lectern.1 and lectern-COMMAND.1) and the bash completion script at
// build time, from the program's own command table: each command describes itself with the
// parser that reads its words (app/command_description.h), so that a command added to the table
// has its page and its completion without anything else written for it.
//
//   lectern_make_manual OUTPUT_DIR VERSION DATE
#include <fstream>
#include <functional>
#include <iostream>
#include <sstream>

#include "app/command_description.h"
#include "app/commands.h"
#include "platform/key_names.h"

namespace {

namespace app = lectern::app;

// What a command writes to stdout when run with these words (its exit status does not matter:
// a command that does not know the words says so on stderr and writes nothing here).
std::string OutputOf(const app::Command& command, const std::vector<std::string>& words) {
  // Points std::cout at a string for the length of the run, so whatever the command prints can be
  // put into a page or the script. The failbit on std::cerr makes writes to it do nothing, which
  // keeps complaints about unknown words out of the build's output.
  std::ostringstream caught;
  std::streambuf* const old = std::cout.rdbuf(caught.rdbuf());
  std::cerr.setstate(std::ios::failbit);
  command.run(words);
  std::cerr.clear();
  // std::cout must get its own buffer back before caught goes out of scope, or it would go on
  // writing to a destroyed one.
  std::cout.rdbuf(old);
  return caught.str();
}

std::string ManualHead(const std::string& title, const std::string& version,
                       const std::string& date, const std::string& name,
                       const std::string& summary) {
  // The title comes in upper case from the caller. The name line ends in "\-" and the summary
  // follows on the next line; roff fills the two into one, as "name - summary".
  return ".TH " + title + " 1 \"" + date + "\" \"lectern " + version +
         "\" \"Lectern Manual\"\n.SH NAME\n" + app::RoffText(name) + " \\-\n" +
         app::RoffParagraph(summary) + "\n";
}

std::string SeeAlso(std::string_view self) {
  std::string text = ".SH SEE ALSO\n";
  bool first = true;
  if (self != "lectern") {
    text += ".BR lectern (1)";
    first = false;
  }
  for (const app::Command& command : app::Commands()) {
    const std::string page = "lectern-" + std::string(command.name);
    if (page == self) continue;
    // The separator goes before an entry and not after it, so the list ends without a comma
    // whichever page is left out: ".BR lectern (1)" is followed by a comma and a line break, and
    // then by the next entry.
    text += std::string(first ? "" : ",\n") + ".BR " + app::RoffText(page) + " (1)";
    first = false;
  }
  return text + "\n";
}

std::string CommandPage(const app::Command& command, const std::string& version,
                        const std::string& date) {
  const std::string name = "lectern-" + std::string(command.name);
  std::string upper;
  for (const char c : name) upper += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  std::string body = OutputOf(command, {std::string(app::kManualRequest)});
  // rfind with position 0 tests only the start of the text. A command that knows the request
  // answers with roff sections; anything else, empty output included, leads to a second run with
  // --help, set between .nf and .fi so that its line breaks survive.
  if (body.rfind(".SH", 0) != 0) {
    // A command whose words CLI11 does not read: its --help, as it prints it.
    body = ".SH DESCRIPTION\n.nf\n" + app::RoffText(OutputOf(command, {"--help"})) + "\n.fi\n";
  }
  return ManualHead(upper, version, date, name, std::string(command.summary)) + body +
         SeeAlso(name);
}

std::string ProgramPage(const std::string& version, const std::string& date) {
  std::string text = ManualHead("LECTERN", version, date, "lectern",
                                "plays lesson programs of an old MS-DOS lesson player, and "
                                "writes them") +
                     ".SH SYNOPSIS\n.B lectern\n[\\fICOMMAND\\fR] [\\fIARGUMENTS\\fR]\n.br\n"
                     ".B lectern\n[\\fIOPTIONS\\fR] [\\fIDIR\\fR]\n"
                     ".SH DESCRIPTION\nA first word that names no command stands for\n"
                     ".BR play :\n.B lectern\n\\fIDIR\\fR plays the lesson in \\fIDIR\\fR. "
                     "Each command has its own page, named below.\n.SH COMMANDS\n";
  for (const app::Command& command : app::Commands()) {
    // The summary ends in "; see" and the .BR line completes the sentence, so an entry for play
    // closes with "see lectern-play(1)."
    text += ".TP\n.B " + app::RoffText(command.name) + "\n" +
            app::RoffParagraph(std::string(command.summary) + "; see") + "\n.BR lectern\\-" +
            app::RoffText(command.name) + " (1).\n";
  }
  text += ".SH FILES\n.TP\n.I ../share/lectern/tour/\n" +
          app::RoffParagraph(
              "beside the program's folder: the tour lesson, offered by a window "
              "opened on a folder without a lesson.") +
          "\n.TP\n.I ../lib/lectern/\n" +
          app::RoffParagraph(
              "beside the program's folder: the window module, loaded only to open a "
              "window.") +
          "\n";
  return text + SeeAlso("lectern");
}

std::string KeyNames() {
  // The names end up between single quotes in the script and are split at spaces by compgen -W, so
  // a name must hold neither a space nor a single quote.
  std::string words;
  for (const lectern::platform::NamedKey& key : lectern::platform::KeyNameTable()) {
    words += (words.empty() ? "" : " ") + key.name;
  }
  return words;
}

// Builds the script in three parts: fixed helper functions with the start of _lectern, one case
// branch for each command, and the closing lines. The fixed part ends inside an open case
// statement, so the loop and the last line must follow it directly.
std::string BashCompletion() {
  std::string commands;
  for (const app::Command& command : app::Commands()) {
    commands += (commands.empty() ? "" : " ") + std::string(command.name);
  }
  // The script works out option, command and sub before it reaches the case, and the branches,
  // being inside the same function, can use them. For "--keys=En", cur is En, prev is "=" and
  // option is the word two back, --keys. The first word that is no option picks the command; if it
  // is not in the table, as with a lesson folder, the command is play.
  std::string text =
      R"(# bash completion for lectern; written by the build from the program's own command table.

_lectern_keys=')" +
      KeyNames() +
      R"('
_lectern_commands=')" +
      commands +
      R"('

_lectern_words() { COMPREPLY=($(compgen -W "$1" -- "$cur")); }
_lectern_options() {
  COMPREPLY=($(compgen -W "$1" -- "$cur"))
  # An option that takes a value is offered with its '=', and the value follows it at once.
  [[ ${#COMPREPLY[@]} -eq 1 && ${COMPREPLY[0]} == *= ]] && compopt -o nospace 2>/dev/null
  return 0
}
_lectern_files() { compopt -o filenames 2>/dev/null; COMPREPLY=($(compgen -f -- "$cur")); }
_lectern_folders() { compopt -o filenames 2>/dev/null; COMPREPLY=($(compgen -d -- "$cur")); }
# The last key of a key script being typed ("Enter F" completes F1, F2, ...).
_lectern_key_names() {
  local last=${cur##*[ ,\'\"]}
  local head=${cur%"$last"}
  compopt -o nospace 2>/dev/null
  COMPREPLY=($(compgen -P "$head" -W "$_lectern_keys" -- "$last"))
}

_lectern() {
  local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD-1]:-} option=
  # Bash splits "--keys=En" into "--keys", "=" and "En".
  if [[ $cur == = ]]; then
    option=$prev
    cur=
  elif [[ $prev == = && $COMP_CWORD -ge 2 ]]; then
    option=${COMP_WORDS[COMP_CWORD-2]}
  elif [[ $prev == -* ]]; then
    option=$prev
  fi
  local command= sub= i word
  for ((i = 1; i < COMP_CWORD; i++)); do
    word=${COMP_WORDS[i]}
    [[ $word == -* || $word == = || ${COMP_WORDS[i-1]} == = ]] && continue
    if [[ -z $command ]]; then
      command=play
      [[ " $_lectern_commands " == *" $word "* ]] && command=$word
    elif [[ -z $sub ]]; then
      sub=$word
    fi
  done
  # The first word: a command, or the lesson folder that play takes.
  if [[ -z $command && -z $option && $cur != -* ]]; then
    compopt -o filenames 2>/dev/null
    COMPREPLY=($(compgen -W "$_lectern_commands" -- "$cur") $(compgen -d -- "$cur"))
    return
  fi
  [[ -z $command ]] && command=play
  case "$command" in
)";
  for (const app::Command& command : app::Commands()) {
    std::string branch = OutputOf(command, {std::string(app::kCompletionRequest)});
    if (branch.empty()) {
      // help's topics are the commands and the key names' page; any other command that does not
      // describe itself has its words completed as files.
      branch = command.name == "help" ? "      _lectern_words \"$_lectern_commands keys\"\n"
                                      : "      _lectern_files\n";
    }
    // A branch must end with a line break, as the two defaults above do, because the ";;" is added
    // straight after it.
    text += "    " + std::string(command.name) + ")\n" + branch + "      ;;\n";
  }
  return text + "  esac\n}\ncomplete -F _lectern lectern\n";
}

bool WriteFile(const std::string& path, const std::string& text) {
  std::ofstream file(path, std::ios::binary);
  file << text;
  // Flushing before the test brings out errors that buffering would hide until the file closes,
  // such as a full disk. A file that could not be opened fails here too, so one message covers
  // both.
  if (!file.flush()) {
    std::cerr << "lectern_make_manual: " << path << ": cannot write this file\n";
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::cerr << "usage: lectern_make_manual OUTPUT_DIR VERSION DATE\n";
    return 64;
  }
  // The folder must exist already, since an ofstream creates files but not directories.
  const std::string folder = argv[1], version = argv[2], date = argv[3];
  bool ok = WriteFile(folder + "/lectern.1", ProgramPage(version, date));
  for (const app::Command& command : app::Commands()) {
    // The write stands to the left of && so that it runs even after an earlier failure. One run
    // thus names every file it could not write, and ok stays false once any has failed.
    ok = WriteFile(folder + "/lectern-" + std::string(command.name) + ".1",
                   CommandPage(command, version, date)) &&
         ok;
  }
  ok = WriteFile(folder + "/lectern.bash", BashCompletion()) && ok;
  return ok ? 0 : 1;
}
