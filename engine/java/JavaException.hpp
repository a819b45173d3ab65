#pragma once
#include <stdexcept>
#include <string>

namespace engine::java {

// A failure raised on the Java side (or by the bridge in Java's terms: a missing class is a
// NoClassDefFoundError, a wrong argument an IllegalArgumentException). The pending Java
// exception has already been cleared when this is thrown.
class JavaException : public std::runtime_error {
 public:
  JavaException(std::string javaClass, std::string message);

  // Fully qualified, dotted: "java.lang.IllegalArgumentException".
  const std::string& JavaClass() const { return _javaClass; }
  // Throwable.getMessage(), empty when Java gave none.
  const std::string& Message() const { return _message; }

 private:
  std::string _javaClass;
  std::string _message;
};

}  // namespace engine::java
