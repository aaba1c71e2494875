#pragma once
// Names as each tool takes them literally. The tools match the names they are
// given against files and members with their own wildcards; these forms make
// a name mean only itself. A name a tool cannot take as itself gets a reason
// instead, shown to the user, and is never passed as a pattern.
//
// Measured on the Debian tools:
//  zip -d, -c  * ? [ and \ escaped with \ (with -nw, ? still matches any
//              character); "--" ends the options; -@ reads one name a line
//  unzip       * ? [ and \ escaped with \; no "--": a leading - as [-]
//  arj         * ? [ as [*] [?] [[] (also in !lists); \ is a separator, never
//              literal; a leading ! on the command line means a list file
//  jlha        no wildcards; its Java runtime stores names as Latin-1, so
//              only ASCII names survive; control characters are lost;
//              it keeps a backslash, which 7zz and the catalogue read as a
//              separator (such files are not added). It reads the names it
//              holds as Latin-1 too: a member whose name has bytes above
//              ASCII is selected by the Latin-1 characters of those bytes,
//              given in UTF-8 to a run in a UTF-8 locale
//  7zz -spd    no wildcards; \ separates directories; @list one name a
//              line, read as UTF-8 (names that are not go on the command line,
//              after "--", where @x is the name @x)
//  arc         * ? always match; \ separates; names of at most 12 bytes;
//              @x names a list file (x.CMD), ./@x the member or file @x
//  unar        * ? [ and \ escaped with \; "--" ends the options
#include <optional>
#include <string>
#include <string_view>

namespace commands {

// kJlha names files to add, kJlhaMember the members jlha holds.
enum class NameTool { kZip, kUnzip, kArj, kJlha, kJlhaMember, k7zz, kArc, kUnar };

struct ToolName {
  std::string text;    // the argument or list line
  std::string reason;  // not empty when the tool cannot take the name as itself
};

// The literal form of `name` for `tool`.
ToolName literalName(NameTool tool, std::string_view name);

// The longest name arc stores without asking to cut it.
inline constexpr std::size_t kArcNameLimit = 12;

// A line feed ends a list file's line, and arj and 7zz drop the blanks at
// either end of one: such names go on the command line.
inline bool fitsListFile(std::string_view name) {
  constexpr std::string_view kBlanks = " \t\r\v\f";
  return name.empty() ||
         (name.find('\n') == std::string_view::npos && kBlanks.find(name.front()) == std::string_view::npos &&
          kBlanks.find(name.back()) == std::string_view::npos);
}

// The refusal shown for a name: the reason and the name as the screen shows it.
std::string refusalText(std::string_view reason, std::string_view name);

}  // namespace commands
