#pragma once
#include <atomic>
#include <mutex>
#include <string>

#include "src/modules/ILanguage.hpp"

namespace Modules::Internal {

// The language of the texts: settled from the system language on the very first start,
// remembered under "LANG", switched between English and Russian on request.
class Language final : public ILanguage {
 public:
  static inline const std::string En = "EN";
  static inline const std::string Ru = "RU";

  static Language* Instance();

  Lang GetCurrent() override;
  std::string GetCurrentName() override;
  void SetNext() override;

 private:
  Language();
  static std::string GetPlatformLang();
  void TellStrings();

  static inline std::mutex LockObject;
  static inline std::atomic<Language*> _instance{nullptr};
  static inline std::string _currentLang;
};

}  // namespace Modules::Internal
