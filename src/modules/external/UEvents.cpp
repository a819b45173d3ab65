/*
 * Turns each game event into a named analytics event, with parameters where the event has a number
 * or a name to carry. All methods pass through Send, which fetches the client from KitClients and
 * hands the event over. No event is kept here, so calls may come in any order.
 */
#include "src/modules/external/UEvents.hpp"

#include <map>

#include "src/constants/CEvent.hpp"
#include "src/modules/PlainService.hpp"
#include "src/modules/external/KitClients.hpp"

namespace Modules::External {
namespace {

using Constants::CEvent;
using kits::analytics::EventParameter;

// The client is fetched anew for each event, so a client replaced or dropped in between is never
// used through an old reference.
void Send(const std::string& name, const std::map<std::string, EventParameter>& parameters = {}) {
  KitClients::Analytics().CustomEvent(name, parameters);
}

}  // namespace

UEvents* UEvents::Instance() {
  // The constructor is private; the lambda may call it because it is written inside a member
  // function.
  return CreateSingleInstance(_instance, LockObject, [] { return new UEvents(); });
}

// Made at start-up so that events left from an earlier run start going out at once.
UEvents::UEvents() { KitClients::Analytics(); }

void UEvents::GameShare() { Send(CEvent::ShareGame); }
void UEvents::ScoreShare() { Send(CEvent::ShareScore); }
void UEvents::ProposalShareGameShown() { Send(CEvent::ProposalShareGameShown); }
void UEvents::ProposalShareGameDeclined() { Send(CEvent::ProposalShareGameDeclined); }
void UEvents::ProposalShareGameAccepted() { Send(CEvent::ProposalShareGameAccepted); }
void UEvents::ProposalShareGameFulfilled() { Send(CEvent::ProposalShareGameFulfilled); }
void UEvents::ProposalRateGameShown() { Send(CEvent::ProposalRateGameShown); }
void UEvents::ProposalRateGameDeclined() { Send(CEvent::ProposalRateGameDeclined); }
void UEvents::ProposalRateGameAccepted() { Send(CEvent::ProposalRateGameAccepted); }
void UEvents::InGameRated(int rate) { Send(CEvent::InGameRated, {{CEvent::NameInGameRate, rate}}); }
void UEvents::AppStoreOpened(const std::string& storeName) {
  Send(CEvent::AppStoreOpened, {{CEvent::NameAppStoreName, storeName}});
}
void UEvents::ReportWriteIntended() { Send(CEvent::ReportWriteIntended); }
void UEvents::ReportCanceled() { Send(CEvent::ReportCanceled); }
void UEvents::ReportSubmitted() { Send(CEvent::ReportSubmitted); }
void UEvents::ScoreReached(int score) { Send(CEvent::ScoreReached, {{CEvent::NameScoreReached, score}}); }
void UEvents::DailyStarted() { Send(CEvent::DailyStarted, {}); }
void UEvents::DailyEnded(int score, int streak) {
  // The score travels under the same parameter name as in ScoreReached, so only the event name
  // tells them apart. DailyEnded(12, 3) sends one event with 12 as the score and 3 as the streak.
  Send(CEvent::DailyEnded, {{CEvent::NameScoreReached, score}, {CEvent::NameDailyStreak, streak}});
}

}  // namespace Modules::External
