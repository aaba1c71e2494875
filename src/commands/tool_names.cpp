#include "commands/tool_names.h"

namespace commands {

namespace {

// Wraps each special character in one pass, so the marks it inserts are not escaped again: a*b
// becomes a\*b with a backslash before, or a[*]b with brackets.
std::string escaped(std::string_view name, std::string_view specials, std::string_view before, std::string_view after) {
  std::string out;
  out.reserve(name.size() + 8);
  for (char c : name) {
    if (specials.find(c) != std::string_view::npos) {
      out += before;
      out.push_back(c);
      out += after;
    } else {
      out.push_back(c);
    }
  }
  return out;
}

bool hasAny(std::string_view name, std::string_view chars) {
  return name.find_first_of(chars) != std::string_view::npos;
}

bool asciiPrintable(std::string_view name) {
  for (char c : name) {
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u >= 0x7F) return false;
  }
  return true;
}

}  // namespace

ToolName literalName(NameTool tool, std::string_view name) {
  ToolName r;
  switch (tool) {
    case NameTool::k7zz: r.text = name; break;
    case NameTool::kUnzip:
      r.text = escaped(name, "\\*?[", "\\", "");
      if (!r.text.empty() && r.text.front() == '-') r.text = "[-]" + r.text.substr(1);
      break;
    case NameTool::kArj:
      if (hasAny(name, "\\")) {
        r.reason = "arj cannot take \\ in a name";
        break;
      }
      r.text = escaped(name, "*?[", "[", "]");
      break;
    case NameTool::kJlha:
      if (!asciiPrintable(name)) {
        r.reason = "jlha keeps only plain ASCII names";
        break;
      }
      r.text = name;
      break;
    case NameTool::kJlhaMember:
      for (const char c : name) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7F) {
          r.reason = "jlha cannot take control characters";
          r.text.clear();
          break;
        }
        if (u < 0x80) {
          r.text.push_back(c);
        } else {  // U+0080..U+00FF in UTF-8
          r.text.push_back(static_cast<char>(0xC0 | (u >> 6)));
          r.text.push_back(static_cast<char>(0x80 | (u & 0x3F)));
        }
      }
      break;
    case NameTool::kArc:
      if (hasAny(name, "*?\\")) {
        r.reason = "arc cannot take * ? or \\ in a name";
        break;
      }
      // arc matches the name part alone, so ./@x still stores, finds and writes @x.
      r.text = name.starts_with('@') ? "./" + std::string(name) : std::string(name);
      break;
    case NameTool::kZip:
    case NameTool::kUnar: r.text = escaped(name, "\\*?[", "\\", ""); break;
  }
  return r;
}

std::string refusalText(std::string_view reason, std::string_view name) {
  return std::string(reason) + " : " + std::string(name);
}

}  // namespace commands
