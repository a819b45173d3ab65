/*
 * Construction makes the directory or throws; destruction ignores removal errors.
 */
#include "tests/support/TempDir.hpp"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

namespace testing_support {

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "zobrin-test-XXXXXX").string();
  // mkdtemp writes the unique name into pattern itself.
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  _path = pattern;
}

TempDir::~TempDir() {
  // Without ec, a failed removal would throw and terminate.
  std::error_code ec;
  std::filesystem::remove_all(_path, ec);
}

}  // namespace testing_support
