// Named enumerations. WC_ENUM declares an `enum class` over int32 whose members count from 0, and
// gives it its member names, found by argument-dependent lookup:
//
//   WC_ENUM(MineType, Mine1, Mine2, Mine3)
//   wc::EnumName(MineType::Mine2) == "Mine2";  wc::EnumCount<MineType>() == 3
//
// Data files may write members by name or by number; stored records use numbers.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace wc {

class EnumNameList {
 public:
  explicit EnumNameList(const char* commaSeparated);
  const std::vector<std::string>& Names() const { return _names; }
  int Count() const { return int(_names.size()); }
  std::optional<int> Find(std::string_view name) const;

 private:
  std::vector<std::string> _names;
};

template <class E>
concept NamedEnum = std::is_enum_v<E> && requires(E e) {
  { WcEnumNames(e) } -> std::same_as<const EnumNameList&>;
};

template <NamedEnum E>
const EnumNameList& EnumNames() {
  return WcEnumNames(E{});
}
template <NamedEnum E>
int EnumCount() {
  return EnumNames<E>().Count();
}
template <NamedEnum E>
bool EnumIsValid(E e) {
  int v = int(e);
  return v >= 0 && v < EnumCount<E>();
}
template <NamedEnum E>
std::string EnumName(E e) {
  int v = int(e);
  return EnumIsValid(e) ? EnumNames<E>().Names()[size_t(v)] : std::to_string(v);
}
template <NamedEnum E>
std::optional<E> EnumParse(std::string_view name) {
  auto i = EnumNames<E>().Find(name);
  return i ? std::optional<E>(E(*i)) : std::nullopt;
}
template <NamedEnum E>
std::vector<E> EnumValues() {
  std::vector<E> v;
  for (int i = 0; i < EnumCount<E>(); ++i) v.push_back(E(i));
  return v;
}

}  // namespace wc

#define WC_ENUM(Name, ...)                                       \
  enum class Name : int32_t { __VA_ARGS__ };                     \
  inline const ::wc::EnumNameList& WcEnumNames(Name) {           \
    static const ::wc::EnumNameList names(#__VA_ARGS__);         \
    return names;                                                \
  }
