#pragma once
// Reading a typed file pattern the way /bin/sh splits it into words,
// so that the program can tell which members or files the words name
// (the pattern itself still reaches the tool as typed), and quoting
// argument vectors into one command line.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace commands {

struct ShellWord {
  std::string text;       // the word after quote removal: what the tool is given
  std::string pattern;    // the same for glob(3) and fnmatch(3): quoted * ? [ \ escaped
  bool wildcard = false;  // text holds * ? or [ (the tool's own matching may apply)
};

// The words of `typed`: blanks separate, '...' and "..." quote, \ escapes.
// nullopt when the text does more than name words (an unquoted $ ` ; | & <
// > ( ) or an unclosed quote): the program cannot know what it names.
std::optional<std::vector<ShellWord>> shellWords(std::string_view typed);

// The command line of `argv` with every element quoted for /bin/sh, then
// `typed` as it stands, then the redirections.
std::string commandLine(const std::vector<std::string>& argv, std::string_view typed = {}, std::string_view input = {},
                        std::string_view output = {});

}  // namespace commands
