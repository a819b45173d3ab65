/*
 * Parses descriptors from left to right with one cursor that ReadType moves past each type. Parse
 * collects types up to ')' and then reads the return type, while ParseField reads a single type.
 * Both insist that the cursor ends exactly at the end of the text, and every rejection is an
 * IllegalArgumentException.
 */
#include "engine/java/MethodSignature.hpp"

#include "engine/java/JavaException.hpp"

namespace engine::java {
namespace {

[[noreturn]] void Malformed(std::string_view descriptor, std::string_view why) {
  throw JavaException("java.lang.IllegalArgumentException",
                      "bad type descriptor \"" + std::string(descriptor) + "\": " + std::string(why));
}

// Reads one type at pos and advances past it.
MethodSignature::Type ReadType(std::string_view d, std::size_t& pos, bool allowVoid) {
  if (pos >= d.size()) Malformed(d, "ends early");
  const char c = d[pos];
  switch (c) {
    case 'V':
      if (!allowVoid) Malformed(d, "void is only a return type");
      ++pos;
      return {MethodSignature::Kind::Void, {}};
    case 'Z': ++pos; return {MethodSignature::Kind::Boolean, {}};
    case 'I': ++pos; return {MethodSignature::Kind::Int, {}};
    case 'L': {
      // For "Ljava/lang/String;" at 0 the semicolon is at 17, so the name is the 16 characters
      // from 1 and the cursor moves to 18.
      const std::size_t end = d.find(';', pos);
      if (end == std::string_view::npos || end == pos + 1) Malformed(d, "unterminated class name");
      std::string name(d.substr(pos + 1, end - pos - 1));
      // Also catches a forgotten semicolon: in "(Ljava/lang/String)Landroid/content/Intent;" the
      // search runs on to the last character, and the name then contains ')'.
      if (name.find_first_of(".()[") != std::string::npos) Malformed(d, "bad class name");
      pos = end + 1;
      return {MethodSignature::Kind::Object, std::move(name)};
    }
    case '[': {
      const std::size_t start = pos;
      while (pos < d.size() && d[pos] == '[') ++pos;
      if (pos >= d.size()) Malformed(d, "array without element type");
      // An element class is read only to validate it and move the cursor. Primitive elements
      // refused on their own are fine here, because the array itself is a reference: "[[J" yields
      // an Object named "[[J".
      if (d[pos] == 'L') {
        (void)ReadType(d, pos, false);
      } else if (std::string_view("ZBCSIJFD").find(d[pos]) != std::string_view::npos) {
        ++pos;
      } else {
        Malformed(d, "bad array element type");
      }
      return {MethodSignature::Kind::Object, std::string(d.substr(start, pos - start))};
    }
    case 'B':
    case 'C':
    case 'S':
    case 'J':
    case 'F':
    case 'D':
      // These are valid JNI types, so they get their own message and are not reported as
      // malformed.
      throw JavaException("java.lang.IllegalArgumentException",
                          "the Java bridge passes only boolean, int and references, not '" +
                              std::string(1, c) + "' in \"" + std::string(d) + "\"");
    default: Malformed(d, "unknown type '" + std::string(1, c) + "'");
  }
}

}  // namespace

MethodSignature MethodSignature::Parse(std::string_view descriptor) {
  MethodSignature sig;
  if (descriptor.empty() || descriptor[0] != '(') Malformed(descriptor, "must start with '('");
  std::size_t pos = 1;
  while (pos < descriptor.size() && descriptor[pos] != ')') {
    sig._parameters.push_back(ReadType(descriptor, pos, false));
  }
  if (pos >= descriptor.size()) Malformed(descriptor, "missing ')'");
  ++pos;
  // Void is allowed only here; the parameter loop and ParseField pass false.
  sig._return = ReadType(descriptor, pos, true);
  if (pos != descriptor.size()) Malformed(descriptor, "text after the return type");
  return sig;
}

MethodSignature::Type MethodSignature::ParseField(std::string_view descriptor) {
  std::size_t pos = 0;
  Type type = ReadType(descriptor, pos, false);
  if (pos != descriptor.size()) Malformed(descriptor, "text after the type");
  return type;
}

}  // namespace engine::java
