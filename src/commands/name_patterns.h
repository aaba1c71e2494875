#pragma once
// The words typed for a command, matched by the program itself, with one
// rule for every archive type and item, for the members of a catalogue and
// the files on disk alike (the words never reach /bin/sh or a tool; what
// they name does, as literal names):
//
//  - `*` stands for any run of characters, `?` for one character, `[...]`
//    for one of a set (`a-z` a range; `[!...]` or `[^...]` one not in it);
//    a character is one UTF-8 sequence, or one byte that is not part of
//    one. A quoted or backslashed character stands for itself. None of them
//    ever matches "/". Letters match only in their own case, but for the
//    members whose names come from DOS and Windows machines (names in a
//    code page, StoredMember::inCodePage), whose file systems and tools
//    ignored case: there `readme.txt` names README.TXT.
//  - In a catalogue, a word without "/" is matched against the name of
//    every member and of every directory, at any depth (`*.txt` takes the
//    .txt files of every directory, `read.me` every read.me); a word with
//    "/" against the path from the top, one component after another
//    (`sub/*.txt` takes those directly in sub, `/x.txt` only the top one).
//    A directory that a word names brings everything in it.
//  - On disk, a word is a path from the run directory (or from "/"): each
//    directory component is matched against the directories there, the
//    last one against the regular files (links to them too). A word
//    without "/" takes files of the run directory itself; directories are
//    never taken (the Recursion switch walks trees).
//
// "." and empty components mean nothing, on either side: `./x.txt` is
// `x.txt` at the top; ZOO's leading "/" (`/usr/src/x.c`) is no component.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "commands/command_plan.h"

namespace commands {

// Whether a name's letters must be in the word's own case.
enum class LetterCase : bool { kKept, kIgnored };

class NamePattern {
 public:
  // `pattern`: a word in the escaped form of ShellWord::pattern (a `\`
  // makes the next character stand for itself); `word` the word as typed,
  // for messages.
  explicit NamePattern(std::string_view pattern, std::string word = {});

  const std::string& word() const { return word_; }
  // The word holds a "/": matched from the top, component by component.
  bool hasPath() const { return hasPath_; }
  // The word starts with "/" (on disk: from the root).
  bool fromRoot() const { return fromRoot_; }

  // One name (a component, no "/") against a pattern without a path.
  bool matchesName(std::string_view name) const;
  // The catalogue rule for a member's path, "/" between directories.
  bool namesPath(std::string_view path, LetterCase letters = LetterCase::kKept) const;

  // The components, for walking a tree: the k-th matches `name`.
  std::size_t depth() const { return components_.size(); }
  bool componentMatches(std::size_t k, std::string_view name, LetterCase letters = LetterCase::kKept) const;
  // The k-th component when it has no wildcard: the text it stands for.
  const std::optional<std::string>& literal(std::size_t k) const { return components_[k].literal; }

 private:
  enum class TokenKind : std::uint8_t { kCharacter, kAnyOne, kAnyRun, kSet };
  struct Range {
    char32_t first, last;
  };
  struct Token {
    TokenKind kind = TokenKind::kCharacter;
    std::string bytes;          // kCharacter: the character's bytes
    char32_t folded = 0;        // kCharacter: the character with its case folded
    std::vector<Range> ranges;  // kSet
    bool negated = false;       // kSet
  };
  struct Component {
    std::vector<Token> tokens;
    std::optional<std::string> literal;
  };
  static Component parse(std::string_view pattern);
  static bool matchTokens(const std::vector<Token>& tokens, std::string_view name, LetterCase letters);

  std::vector<Component> components_;
  std::string word_;
  bool hasPath_ = false;
  bool fromRoot_ = false;
};

// The words of `typed` (split as a shell splits them), or nullopt when the
// text does more than name words (shellWords).
std::optional<std::vector<NamePattern>> typedPatterns(std::string_view typed);

// The members of `catalogue` that the words name, in catalogue order, each
// once; a member is named by its stored name (with "\" as a separator, and
// as it stands), or by the path the screen shows. `unmatched`: the first
// word that names none, when one does not.
struct NamedByWords {
  std::vector<const StoredMember*> members;
  std::optional<std::string> unmatched;
};
NamedByWords membersNamed(const std::vector<NamePattern>& words, const std::vector<StoredMember>& catalogue);

// The regular files the words name below `directory` (absolute), in word
// order and each word's files in name order, each once: `name` relative to
// `directory` where it lies below it, else the absolute path.
struct FilesByWords {
  std::vector<SourceFile> files;
  std::optional<std::string> unmatched;
};
FilesByWords filesNamed(const std::vector<NamePattern>& words, const std::string& directory);

// What a command does with typed text: the stored names of the members it
// names, or the files; empty with `refusal` set to what is shown instead
// ("Invalid entry" for text that does more than name words, or the first
// word that names nothing after kNoMembersMatch or kNoFilesMatch).
inline constexpr std::string_view kNoMembersMatch = "No archived files match";
inline constexpr std::string_view kNoFilesMatch = "No directory files match";
std::vector<std::string> typedMembers(std::string_view typed, const std::vector<StoredMember>& catalogue,
                                      std::string& refusal);
std::vector<SourceFile> typedFiles(std::string_view typed, const std::string& directory, std::string& refusal);

}  // namespace commands
