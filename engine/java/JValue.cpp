/*
 * Folds null C strings and null references into the empty variant state, so later reads meet one
 * Null kind and not a null pointer.
 */
#include "engine/java/JValue.hpp"

#include "engine/java/LocalRef.hpp"

namespace engine::java {

JValue::JValue(const char* value) {
  if (value) _value = std::string(value);
}

JValue::JValue(const LocalRef& ref) {
  if (!ref.IsNull()) _value = &ref;
}

JValue::Kind JValue::GetKind() const {
  // The case numbers follow the order of the variant's alternatives in the header, so reordering
  // those changes the kinds.
  switch (_value.index()) {
    case 1: return Kind::Bool;
    case 2: return Kind::Int;
    case 3: return Kind::String;
    case 4: return Kind::Object;
    default: return Kind::Null;
  }
}

std::string JValue::Describe() const {
  switch (GetKind()) {
    case Kind::Null: return "null";
    case Kind::Bool: return "boolean";
    case Kind::Int: return "int";
    case Kind::String: return "string";
    case Kind::Object: return "object";
  }
  return "?";
}

}  // namespace engine::java
