#include "commands/shell_words.h"

#include "frame/programs.h"

namespace commands {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n'; }
bool isGlob(char c) { return c == '*' || c == '?' || c == '['; }
bool isOperator(char c) {
  return c == '$' || c == '`' || c == ';' || c == '|' || c == '&' || c == '<' || c == '>' || c == '(' || c == ')';
}

// A character of a word: quoted ones are escaped in the pattern when the
// pattern matcher would take them as special.
void put(ShellWord& w, char c, bool quoted) {
  w.text.push_back(c);
  if (quoted && (isGlob(c) || c == '\\')) w.pattern.push_back('\\');
  w.pattern.push_back(c);
}

}  // namespace

std::optional<std::vector<ShellWord>> shellWords(std::string_view typed) {
  std::vector<ShellWord> words;
  ShellWord word;
  bool inWord = false;
  std::size_t i = 0;
  const std::size_t n = typed.size();
  while (i < n) {
    const char c = typed[i];
    if (isBlank(c)) {
      if (inWord) words.push_back(std::move(word));
      word = ShellWord{};
      inWord = false;
      ++i;
      continue;
    }
    // Set before the quotes are read, so that '' standing alone still yields an empty word.
    inWord = true;
    if (c == '\'') {
      const std::size_t end = typed.find('\'', i + 1);
      if (end == std::string_view::npos) return std::nullopt;
      for (std::size_t k = i + 1; k < end; ++k) put(word, typed[k], true);
      i = end + 1;
    } else if (c == '"') {
      ++i;
      for (;;) {
        if (i >= n) return std::nullopt;
        const char d = typed[i];
        if (d == '"') break;
        // These two stay active inside double quotes, while ; or | there are ordinary characters.
        if (d == '$' || d == '`') return std::nullopt;
        if (d == '\\' && i + 1 < n &&
            (typed[i + 1] == '$' || typed[i + 1] == '`' || typed[i + 1] == '"' || typed[i + 1] == '\\')) {
          put(word, typed[i + 1], true);
          i += 2;
          continue;
        }
        if (d == '\\' && i + 1 < n && typed[i + 1] == '\n') {
          i += 2;
          continue;
        }
        // A backslash before any other character stays in the word: "a\b" gives text a\b and
        // pattern a\\b.
        put(word, d, true);
        ++i;
      }
      ++i;
    } else if (c == '\\') {
      if (i + 1 >= n) return std::nullopt;
      if (typed[i + 1] != '\n') put(word, typed[i + 1], true);
      i += 2;
    } else if (isOperator(c)) {
      return std::nullopt;
    } else {
      put(word, c, false);
      ++i;
    }
  }
  if (inWord) words.push_back(std::move(word));
  return words;
}

std::string commandLine(const std::vector<std::string>& argv, std::string_view input, std::string_view output) {
  std::string line;
  for (const std::string& a : argv) {
    if (!line.empty()) line.push_back(' ');
    line += frame::shellQuote(a);
  }
  if (!input.empty()) {
    line += " <";
    line += frame::shellQuote(input);
  }
  if (!output.empty()) {
    line += " >";
    line += frame::shellQuote(output);
    line += " 2>&1";
  }
  return line;
}

}  // namespace commands
