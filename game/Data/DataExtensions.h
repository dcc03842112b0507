// Conversions between records and their JSON text.
#pragma once

#include "engine/data/Json.h"

#include <memory>
#include <string>
#include <string_view>

namespace wildcat::DataExtensions {

template <class T>
std::string ToJson(T& obj) {
  return wc::ToJson(obj);
}

// A T read from the text; null for empty text, and null (with `error` set) for text that is not
// valid JSON for the record.
template <class T>
std::unique_ptr<T> ToDeserialized(std::string_view json, std::string* error = nullptr) {
  if (json.empty()) return nullptr;
  auto out = std::make_unique<T>();
  if (!wc::FromJson(json, *out, error)) return nullptr;
  return out;
}

}  // namespace wildcat::DataExtensions
