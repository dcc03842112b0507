// The JSON serialiser for plain records (the saved progress and anything else declared with
// VisitFields). Writing is compact, fields in declaration order, named enumerations as integers,
// floats in the shortest form that reads back as the same float. Reading is strict about types and
// lenient about missing keys (a field added in a later version keeps its default), and it never
// throws: bad text gives false and a message.
#pragma once

#include "engine/data/Field.h"

#include <string>
#include <string_view>
#include <vector>

namespace wc {

// A key of the text that no field declares, or a required field the text lacks: reported through
// `keyNotes` by readers that must not pass over them (stored records that would otherwise lose a
// value to a typo).
struct JsonKeyNote {
  enum class Kind { Unknown, Missing } kind;
  std::string path;  // "CashData.CashCounT", "InventoryData.Items[0].Weight"
};

std::string WriteJson(FieldRef root);
// Refuses text nested deeper than kMaxRecordNesting before building anything from it.
bool ReadJson(std::string_view text, FieldRef root, std::string* error, std::vector<JsonKeyNote>* keyNotes = nullptr);

// No record this game stores nests nearly this deep (the progress is about six levels).
inline constexpr int kMaxRecordNesting = 32;

// The deepest nesting of arrays and objects in JSON text, counted by a scan that skips strings and
// comments and builds nothing; it stops once past `limit` (and then returns limit + 1). Run before
// parsing, it keeps hostile text from exhausting the stack of the JSON library or of a reader.
int JsonNestingDepth(std::string_view text, int limit);
// False, with a message naming the limit, when the text nests deeper than `limit`.
bool CheckJsonNesting(std::string_view text, int limit, std::string* error);

template <class T>
std::string ToJson(T& record) {
  return WriteJson(MakeFieldRef(record));
}
template <class T>
bool FromJson(std::string_view text, T& record, std::string* error = nullptr,
              std::vector<JsonKeyNote>* keyNotes = nullptr) {
  return ReadJson(text, MakeFieldRef(record), error, keyNotes);
}

// Appends `s` as a quoted JSON string with the required escapes.
void AppendJsonString(std::string& out, std::string_view s);
// Shortest text of a float that reads back as the same float (0 for non-finite values).
std::string FormatFloat(float v);
std::string FormatDouble(double v);

}  // namespace wc
