#pragma once
#include <jni.h>

#include <string>
#include <vector>

namespace engine::java {

// The one JVM a desktop process may host (a second JNI_CreateJavaVM fails), for running the
// bridge against real Java classes. The creating thread stays attached.
class EmbeddedJvm {
 public:
  // Creates the JVM with these options ("-Djava.class.path=...") on the first call; later calls
  // return the same JVM and ignore the options. Throws JavaException when it cannot start.
  static JavaVM* Get(const std::vector<std::string>& options);
};

}  // namespace engine::java
