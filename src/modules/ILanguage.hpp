/*
 * Lets callers read the current language or its name and step to the next one.
 */
#pragma once
#include <string>
#include <vector>

#include "src/constants/Strings.hpp"

namespace Modules {

using Lang = Constants::Lang;

class ILanguage {
 public:
  virtual ~ILanguage() = default;
  virtual Lang GetCurrent() = 0;
  virtual std::string GetCurrentName() = 0;
  virtual void SetNext() = 0;
};

}  // namespace Modules
