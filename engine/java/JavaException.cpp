/*
 * Builds what() as "class: message", or as the class alone when the message is empty.
 */
#include "engine/java/JavaException.hpp"

namespace engine::java {

JavaException::JavaException(std::string javaClass, std::string message)
    : std::runtime_error(message.empty() ? javaClass : javaClass + ": " + message),
      _javaClass(std::move(javaClass)),
      _message(std::move(message)) {}

}  // namespace engine::java
