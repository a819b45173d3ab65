#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace engine::java {

// A JNI type descriptor, "(Ljava/lang/String;I)Landroid/content/Intent;", taken apart. The
// bridge passes booleans, ints and references; other primitive types are refused.
class MethodSignature {
 public:
  enum class Kind { Void, Boolean, Int, Object };
  struct Type {
    Kind kind = Kind::Void;
    // For objects: "java/lang/String"; for arrays the descriptor itself, "[Ljava/lang/String;".
    std::string className;
  };

  // Throws JavaException (java.lang.IllegalArgumentException) for a malformed descriptor.
  static MethodSignature Parse(std::string_view descriptor);
  // A field descriptor: one non-void type.
  static Type ParseField(std::string_view descriptor);

  const std::vector<Type>& Parameters() const { return _parameters; }
  const Type& Return() const { return _return; }

 private:
  std::vector<Type> _parameters;
  Type _return;
};

}  // namespace engine::java
