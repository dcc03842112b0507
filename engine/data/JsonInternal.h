// Shared between the record serialiser and the scene/template loader; includes the JSON library,
// so keep it out of headers that game code includes.
#pragma once

#include "engine/data/Field.h"
#include "engine/data/Json.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <string>
#include <vector>

namespace wc {

using Json = nlohmann::ordered_json;

struct JsonReadContext {
  std::string file;        // for messages
  std::string objectPath;  // for messages: the object (and component) being read
  // Resolves "#id" references inside the same file; null when references are not allowed.
  std::function<Object*(std::string_view id)> resolveLocal;
  bool lenientMissing = false;  // records: a missing key keeps its default
  bool reportUnknown = true;    // data files: a key no field declares is an error (a typo)
  // Records: when set, keys the text lacks or no field declares are listed here (not errors).
  std::vector<JsonKeyNote>* keyNotes = nullptr;
  // Authored data files: an enumeration's number must be one of its members, and field rules
  // (FieldRule) are enforced. Stored records leave both to their owner.
  bool authored = false;
  std::vector<std::string> errors;
  void Error(std::string_view fieldPath, std::string_view what);
};

// "an integer", "a string", ... for messages.
const char* JsonTypeName(const Json& j);

// Reads `j` into `ref` (and, for authored data, holds it to `rule`). Errors are added to ctx.errors; the field keeps its value on error.
void ReadFieldJson(const Json& j, FieldRef ref, JsonReadContext& ctx, const std::string& fieldPath,
                   const FieldRule& rule = {});
// Reads the fields of a record-like value from a JSON object. `skipKeys` are keys that belong to
// the container format (for example "type") and are not fields.
void ReadFieldsJson(const Json& obj, FieldRef record, JsonReadContext& ctx, const std::string& fieldPath,
                    std::initializer_list<std::string_view> skipKeys = {});

}  // namespace wc
