/*
 * Splits the text of a member list at commas into names, and finds a name's position by linear
 * search.
 */
#include "engine/data/Enum.h"

#include <cctype>

namespace wc {

EnumNameList::EnumNameList(const char* list) {
  std::string cur;
  auto flush = [&] {
    // Drop any "= value" part and surrounding blanks.
    auto eq = cur.find('=');
    if (eq != std::string::npos) cur.resize(eq);
    size_t b = 0, e = cur.size();
    while (b < e && std::isspace(static_cast<unsigned char>(cur[b]))) ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(cur[e - 1]))) --e;
    // Blank pieces, such as one after a trailing comma, add no name and take up no position.
    if (e > b) _names.push_back(cur.substr(b, e - b));
    cur.clear();
  };
  for (const char* p = list; *p; ++p) {
    if (*p == ',') flush();
    else cur.push_back(*p);
  }
  // No comma follows the last name.
  flush();
}

std::optional<int> EnumNameList::Find(std::string_view name) const {
  for (size_t i = 0; i < _names.size(); ++i)
    if (_names[i] == name) return int(i);
  return std::nullopt;
}

}  // namespace wc
