#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace fuzz {

// Once per process: the log goes quiet (millions of warnings about bad input would be most of
// the time spent) and a private folder is made, in memory where the system has /dev/shm.
const std::string& Folder();

// Replaces the file with exactly these bytes; aborts when it cannot, so that a run on a broken
// folder does not pass for a clean one.
void WriteFile(const std::string& path, std::string_view bytes);

// A finding that is no crash: the harness states a property and it did not hold.
[[noreturn]] void Fail(const std::string& what);

inline std::string_view Bytes(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

}  // namespace fuzz
