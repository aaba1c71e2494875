#pragma once
// Reading a typed file pattern the way /bin/sh splits it into words (the
// words are matched by the program itself: name_patterns.h), and quoting
// argument vectors into one command line.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace commands {

struct ShellWord {
  std::string text;     // the word after quote removal
  std::string pattern;  // the same as a pattern: a backslash before each quoted * ? [ and backslash
};

// The words of `typed`: blanks separate, '...' and "..." quote, \ escapes.
// nullopt when the text does more than name words (an unquoted $ ` ; | & <
// > ( ) or an unclosed quote): the program cannot know what it names.
std::optional<std::vector<ShellWord>> shellWords(std::string_view typed);

// The command line of `argv` with every element quoted for /bin/sh, then
// the redirections.
std::string commandLine(const std::vector<std::string>& argv, std::string_view input = {},
                        std::string_view output = {});

}  // namespace commands
