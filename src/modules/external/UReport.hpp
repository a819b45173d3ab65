#pragma once
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Application.hpp"
#include "engine/core/Component.hpp"
#include "engine/core/GameObject.hpp"
#include "kits/user_report/UserReport.hpp"
#include "kits/user_report/UserReportUpdater.hpp"
#include "src/modules/IReport.hpp"

namespace Modules::External {

// Written reports of the player, through the user-report client: configures the client and
// pings the service when it starts, drives the client every frame, and turns the three report
// operations into client calls. The client delivers every callback inside that per-frame
// drive, on the main thread. Lives on the registry's object, so it survives scene loads.
class UReport final : public engine::Component, public IReport {
 public:
  // Path on the report service's host; {0} is the project identifier.
  static inline const std::string PingUrlTemplate = "/api/userreporting/projects/{0}/ping";

  // Set in the scene; copied into the client's switches every frame.
  bool isSelfReporting = false;
  bool sendEventsToAnalytic = false;

  // The report made for the open form, waiting to be filled and sent.
  std::shared_ptr<kits::user_report::UserReport> CurrentUserReport;

  // The last adapter created; nothing before one exists.
  static UReport* Instance();

  void CreateUserReport() override;
  void SubmitUserReport(const std::string& subject, const std::string& category, const std::string& description,
                        const std::string& email, std::function<void(const std::string&)> state,
                        std::function<void(bool)> result) override;
  void CancelUserReport() override;

  void Awake() override;
  void Start() override;
  void Update() override;

  bool IsCreatingUserReport() const { return _isCreatingUserReport; }
  bool IsSubmitting() const { return _isSubmitting; }

  // A fraction as a percent text in the system's culture, with two decimals: "25.00%" in
  // English (and any other culture), "25,00 %" with a no-break space in Russian.
  static std::string FormatPercent(double fraction, engine::SystemLanguage culture);

 private:
  void OnReportCreated(std::shared_ptr<kits::user_report::UserReport> report);

  static inline engine::Ref<UReport> _instance;

  kits::user_report::UserReportUpdater _updater;
  bool _isCreatingUserReport = false;
  bool _isSubmitting = false;
};

}  // namespace Modules::External
