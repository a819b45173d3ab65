#pragma once
#include <string>
#include <vector>

namespace Modules {

// The two languages of the string table.
enum class Lang { English, Russian };

class ILanguage {
 public:
  virtual ~ILanguage() = default;
  virtual Lang GetCurrent() = 0;
  virtual std::string GetCurrentName() = 0;
  virtual void SetNext() = 0;
};

}  // namespace Modules
