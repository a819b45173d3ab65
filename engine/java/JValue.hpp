#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <variant>

namespace engine::java {

class LocalRef;

// One argument of a Java call. Strings are UTF-8 on our side and become java.lang.String
// (through UTF-16) where the parameter is a String, a CharSequence or an Object. An object
// argument only borrows the reference: the caller's LocalRef must outlive the call, which is why
// a temporary LocalRef is refused (its release would come after the call's result).
class JValue {
 public:
  enum class Kind { Null, Bool, Int, String, Object };

  JValue(std::nullptr_t) {}
  JValue(bool value) : _value(value) {}
  JValue(int value) : _value(value) {}
  JValue(const char* value);
  JValue(std::string value) : _value(std::move(value)) {}
  JValue(std::string_view value) : _value(std::string(value)) {}
  JValue(const LocalRef& ref);
  JValue(LocalRef&& ref) = delete;

  Kind GetKind() const;
  bool Bool() const { return std::get<bool>(_value); }
  int Int() const { return std::get<int>(_value); }
  const std::string& String() const { return std::get<std::string>(_value); }
  const LocalRef& Object() const { return *std::get<const LocalRef*>(_value); }
  // For error messages: "int 3", "string", "object", "null".
  std::string Describe() const;

 private:
  std::variant<std::monostate, bool, int, std::string, const LocalRef*> _value;
};

}  // namespace engine::java
