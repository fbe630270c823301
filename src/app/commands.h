// The program's commands, the front door that lists them, and the help texts that more than one
// command shows.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/exit_status.h"

namespace lectern::app {

using platform::ExitStatus;

struct Command {
  std::string_view name;
  std::string_view summary;                                 // one line for the list of commands
  ExitStatus (*run)(const std::vector<std::string>& args);  // the words after the name
};

// Every command, in the order `lectern --help` lists them; play comes first, as the one a word
// that names no command stands for.
std::span<const Command> Commands();
const Command* FindCommand(std::string_view name);
// "; did you mean 'play'?" when a word is a slip for a command's name, else "": a first word that
// names no command is taken as a folder, so a mistyped command would otherwise only hear that
// there is no such folder.
std::string CommandSuggestion(std::string_view word);

// The list of commands that `lectern --help` shows before play's own options.
std::string CommandListText();

// The key names that key scripts and lesson sources understand, wrapped into indented lines.
std::string KeyNameLines();
// The key script's other tokens ("text", char:N, wait:MS, ...), one indented line each.
std::string KeyScriptFormLines();

ExitStatus RunPlayCommand(const std::vector<std::string>& args);  // lectern [play] [DIR] ...
ExitStatus RunHelpCommand(const std::vector<std::string>& args);  // lectern help [COMMAND|keys]

}  // namespace lectern::app
