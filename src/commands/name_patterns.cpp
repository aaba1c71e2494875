#include "commands/name_patterns.h"

#include <algorithm>
#include <unordered_set>

#include "commands/shell_words.h"
#include "commands/tool_names.h"
#include "files/dialog_paths.h"
#include "host/api/case_fold.h"
#include "host/api/directory_reader.h"
#include "host/api/utf8.h"

namespace commands {

namespace {

// A byte that is not part of a UTF-8 sequence, as a value no character has.
constexpr char32_t kLoneByteBase = 0x110000;

// The character at `at` of `text`: its value and its length in bytes.
char32_t characterAt(std::string_view text, std::size_t at, std::size_t& used) {
  char32_t c = 0;
  if (host::decodeUtf8(text.substr(at), c, used) == host::Utf8Result::Valid) return c;
  used = 1;
  return kLoneByteBase + static_cast<unsigned char>(text[at]);
}

// A character of characterAt with its case folded (a lone byte as it is).
char32_t foldedCharacter(char32_t c) { return c < kLoneByteBase ? host::foldCharacter(c) : c; }

// `a` and `b` are the same text but for the case of their letters.
bool sameIgnoringCase(std::string_view a, std::string_view b) {
  std::size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    std::size_t ua = 1, ub = 1;
    if (foldedCharacter(characterAt(a, i, ua)) != foldedCharacter(characterAt(b, j, ub))) return false;
    i += ua;
    j += ub;
  }
  return i == a.size() && j == b.size();
}

// Calls `each` with the components of `path` that mean something (not
// empty, not "."), until it returns false; false then.
template <typename Each>
bool forEachComponent(std::string_view path, Each each) {
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t end = path.find('/', start);
    if (end == std::string_view::npos) end = path.size();
    const std::string_view part = path.substr(start, end - start);
    if (!part.empty() && part != "." && !each(part)) return false;
    start = end + 1;
  }
  return true;
}

}  // namespace

NamePattern::NamePattern(std::string_view pattern, std::string word) : word_(std::move(word)) {
  if (word_.empty()) word_ = pattern;
  hasPath_ = pattern.find('/') != std::string_view::npos;
  fromRoot_ = !pattern.empty() && pattern.front() == '/';
  forEachComponent(pattern, [this](std::string_view part) {
    components_.push_back(parse(part));
    return true;
  });
}

NamePattern::Component NamePattern::parse(std::string_view p) {
  Component c;
  bool wild = false;
  std::string plain;
  std::size_t i = 0;
  // One character of the pattern, a backslash making it literal.
  auto literalAt = [&p](std::size_t& at) {
    if (p[at] == '\\' && at + 1 < p.size()) ++at;
    std::size_t used = 1;
    const char32_t value = characterAt(p, at, used);
    const std::string_view bytes = p.substr(at, used);
    at += used;
    return std::pair{value, bytes};
  };
  while (i < p.size()) {
    const char ch = p[i];
    if (ch == '*' || ch == '?') {
      wild = true;
      Token t;
      t.kind = ch == '*' ? TokenKind::kAnyRun : TokenKind::kAnyOne;
      // Runs of '*' are one: the matcher then backtracks over one star only.
      if (t.kind != TokenKind::kAnyRun || c.tokens.empty() || c.tokens.back().kind != TokenKind::kAnyRun)
        c.tokens.push_back(std::move(t));
      ++i;
      continue;
    }
    if (ch == '[') {
      // A set runs to the first "]" after its first member; without one the
      // "[" stands for itself, as in a shell.
      std::size_t j = i + 1;
      Token t;
      t.kind = TokenKind::kSet;
      if (j < p.size() && (p[j] == '!' || p[j] == '^')) {
        t.negated = true;
        ++j;
      }
      bool closed = false;
      bool first = true;
      while (j < p.size()) {
        if (p[j] == ']' && !first) {
          closed = true;
          break;
        }
        first = false;
        const char32_t low = literalAt(j).first;
        char32_t high = low;
        if (j + 1 < p.size() && p[j] == '-' && p[j + 1] != ']') {
          ++j;
          high = literalAt(j).first;
        }
        t.ranges.push_back({low, high});
      }
      if (closed) {
        wild = true;
        c.tokens.push_back(std::move(t));
        i = j + 1;
        continue;
      }
    }
    const auto [value, bytes] = literalAt(i);
    Token t;
    t.bytes = bytes;
    t.folded = foldedCharacter(value);
    plain += bytes;
    c.tokens.push_back(std::move(t));
  }
  if (!wild) c.literal = std::move(plain);
  return c;
}

bool NamePattern::matchTokens(const std::vector<Token>& tokens, std::string_view name, LetterCase letters) {
  const bool ignored = letters == LetterCase::kIgnored;
  // Greedy with one point of return: the last '*' seen takes one more
  // character whenever what follows it fails. Linear in most cases, never
  // worse than tokens x name.
  std::size_t t = 0, n = 0;
  std::size_t starToken = std::string_view::npos, starName = 0;
  while (n < name.size()) {
    if (t < tokens.size()) {
      const Token& token = tokens[t];
      if (token.kind == TokenKind::kAnyRun) {
        starToken = ++t;
        starName = n;
        continue;
      }
      std::size_t used = 1;
      bool step = false;
      switch (token.kind) {
        case TokenKind::kCharacter:
          if (ignored) {
            step = foldedCharacter(characterAt(name, n, used)) == token.folded;
          } else {
            used = token.bytes.size();
            step = name.substr(n, used) == token.bytes;
          }
          break;
        case TokenKind::kAnyOne:
          characterAt(name, n, used);
          step = true;
          break;
        case TokenKind::kSet: {
          const char32_t c = characterAt(name, n, used);
          bool in = false;
          for (const Range& r : token.ranges) {
            in = in || (c >= r.first && c <= r.last);
            // Ignoring case, a letter is in [A-Z] and in [a-z] alike.
            if (ignored) {
              const char32_t f = foldedCharacter(c);
              in = in || (f >= foldedCharacter(r.first) && f <= foldedCharacter(r.last));
            }
          }
          step = in != token.negated;
          break;
        }
        case TokenKind::kAnyRun: break;
      }
      if (step) {
        ++t;
        n += used;
        continue;
      }
    }
    if (starToken == std::string_view::npos) return false;
    std::size_t used = 1;
    characterAt(name, starName, used);
    starName += used;
    n = starName;
    t = starToken;
  }
  while (t < tokens.size() && tokens[t].kind == TokenKind::kAnyRun) ++t;
  return t == tokens.size();
}

bool NamePattern::componentMatches(std::size_t k, std::string_view name, LetterCase letters) const {
  const Component& c = components_[k];
  if (!c.literal) return matchTokens(c.tokens, name, letters);
  return letters == LetterCase::kKept ? name == *c.literal : sameIgnoringCase(name, *c.literal);
}

bool NamePattern::matchesName(std::string_view name) const {
  return components_.size() == 1 && componentMatches(0, name);
}

bool NamePattern::namesPath(std::string_view path, LetterCase letters) const {
  if (components_.empty()) return false;
  if (!hasPath_)
    return !forEachComponent(path,
                             [this, letters](std::string_view part) { return !componentMatches(0, part, letters); });
  // The word's components against the path's first ones: the member
  // itself, or a directory that holds it.
  std::size_t k = 0;
  bool failed = false;
  forEachComponent(path, [this, &k, &failed, letters](std::string_view part) {
    if (!componentMatches(k, part, letters)) {
      failed = true;
      return false;
    }
    return ++k < components_.size();
  });
  return !failed && k == components_.size();
}

std::optional<std::vector<NamePattern>> typedPatterns(std::string_view typed) {
  const auto words = shellWords(typed);
  if (!words) return std::nullopt;
  std::vector<NamePattern> out;
  out.reserve(words->size());
  for (const ShellWord& w : *words) out.emplace_back(w.pattern, w.text);
  return out;
}

NamedByWords membersNamed(const std::vector<NamePattern>& words, const std::vector<StoredMember>& catalogue) {
  NamedByWords out;
  std::vector<bool> used(words.size(), false);
  std::string withSlashes;
  for (const StoredMember& m : catalogue) {
    withSlashes = m.storedName;
    std::replace(withSlashes.begin(), withSlashes.end(), '\\', '/');
    const bool backslashed = withSlashes != m.storedName;
    const LetterCase letters = m.inCodePage ? LetterCase::kIgnored : LetterCase::kKept;
    bool named = false;
    for (std::size_t k = 0; k < words.size(); ++k) {
      const NamePattern& w = words[k];
      if (w.namesPath(withSlashes, letters) || (backslashed && w.namesPath(m.storedName, letters)) ||
          (!m.shownPath.empty() && m.shownPath != withSlashes && w.namesPath(m.shownPath, letters))) {
        named = true;
        used[k] = true;
      }
    }
    if (named) out.members.push_back(&m);
  }
  for (std::size_t k = 0; k < words.size() && !out.unmatched; ++k)
    if (!used[k]) out.unmatched = words[k].word();
  return out;
}

namespace {

// The names in `folder` of entries of `kind` (links followed) that the k-th
// component of `word` matches, with their attributes, in name order. The
// names are matched before any entry costs a stat call. The entries' names
// point into `listing`, which must outlive them.
std::vector<host::DirectoryEntry> matchingEntries(const std::string& folder, host::FileKind kind,
                                                  const NamePattern& word, std::size_t k,
                                                  host::DirectoryListing& listing) {
  host::DirectoryQuery query;
  query.kinds = host::kindBit(kind);
  query.attributes = kind == host::FileKind::Regular;
  query.keepName = [&word, k](std::string_view name) { return word.componentMatches(k, name); };
  listing = host::readDirectory(folder, query);
  std::vector<host::DirectoryEntry> out = listing.entries;
  std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
  return out;
}

// The regular files one word names, absolute paths with their size and time.
std::vector<SourceFile> filesOfWord(const NamePattern& word, const std::string& directory) {
  std::vector<std::string> folders = {word.fromRoot() ? std::string("/") : directory};
  std::vector<SourceFile> found;
  if (word.depth() == 0) return found;
  for (std::size_t k = 0; k + 1 < word.depth(); ++k) {
    std::vector<std::string> next;
    for (const std::string& folder : folders) {
      if (const auto& literal = word.literal(k)) {
        const std::string path = files::joinPath(folder, *literal);
        if (diskDirectory(path)) next.push_back(path);
        continue;
      }
      host::DirectoryListing listing;
      for (const host::DirectoryEntry& e : matchingEntries(folder, host::FileKind::Directory, word, k, listing))
        next.push_back(files::joinPath(folder, e.name));
    }
    folders = std::move(next);
  }
  const std::size_t last = word.depth() - 1;
  for (const std::string& folder : folders) {
    if (const auto& literal = word.literal(last)) {
      if (auto file = diskSourceFile({}, files::joinPath(folder, *literal))) found.push_back(std::move(*file));
      continue;
    }
    host::DirectoryListing listing;
    for (const host::DirectoryEntry& e : matchingEntries(folder, host::FileKind::Regular, word, last, listing))
      found.push_back({{}, files::joinPath(folder, e.name), e.size, e.mtime});
  }
  return found;
}

}  // namespace

FilesByWords filesNamed(const std::vector<NamePattern>& words, const std::string& directory) {
  FilesByWords out;
  std::unordered_set<std::string> seen;
  for (const NamePattern& w : words) {
    std::vector<SourceFile> found = filesOfWord(w, directory);
    if (found.empty() && !out.unmatched) out.unmatched = w.word();
    for (SourceFile& f : found) {
      f.path = files::normalisePath(f.path);
      if (!seen.insert(f.path).second) continue;
      f.name = files::pathContains(directory, f.path) && f.path != directory ? relativeTo(directory, f.path) : f.path;
      out.files.push_back(std::move(f));
    }
  }
  return out;
}

std::vector<std::string> typedMembers(std::string_view typed, const std::vector<StoredMember>& catalogue,
                                      std::string& refusal) {
  const auto words = typedPatterns(typed);
  if (!words) {
    refusal = "Invalid entry";
    return {};
  }
  const NamedByWords named = membersNamed(*words, catalogue);
  if (named.unmatched) {
    refusal = refusalText(kNoMembersMatch, *named.unmatched);
    return {};
  }
  std::vector<std::string> names;
  names.reserve(named.members.size());
  for (const StoredMember* m : named.members) names.push_back(m->storedName);
  return names;
}

std::vector<SourceFile> typedFiles(std::string_view typed, const std::string& directory, std::string& refusal) {
  const auto words = typedPatterns(typed);
  if (!words) {
    refusal = "Invalid entry";
    return {};
  }
  FilesByWords found = filesNamed(*words, directory);
  if (found.unmatched) {
    refusal = refusalText(kNoFilesMatch, *found.unmatched);
    return {};
  }
  return std::move(found.files);
}

}  // namespace commands
