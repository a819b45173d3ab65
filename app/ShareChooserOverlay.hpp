#pragma once
#include <string>

#include "engine/core/Component.hpp"
#include "engine/java/ChooserRequest.hpp"

namespace engine {
class GameObject;
class Text;
}  // namespace engine

namespace engine::java {
class DesktopBridge;
}

namespace app {

// The desktop's share chooser: the desktop bridge hands it every chooser the game starts. It
// shows the chooser's title over everything and offers "Copy text", "Save to Pictures" ("Share
// picture" in a browser), "E-mail" and "Cancel". A target that did its work reports the pick to the app's receiver
// (when the chooser carries an IntentSender) and closes the chooser; cancel, or a tap beside
// the sheet, closes it without a report.
class ShareChooserOverlay : public engine::Component {
 public:
  static constexpr const char* ObjectName = "ShareChooser";

  // Makes this chooser the bridge's handler. Where the platform has a share sheet of its own
  // that takes files (a phone's browser), that sheet stands in for this one: a pick there is
  // reported like one here, a dismissal is not, and this sheet opens when that one fails.
  static void Install(engine::java::DesktopBridge& bridge);
  // Opens a chooser for the request, in place of one still open.
  static ShareChooserOverlay* Open(engine::java::DesktopBridge& bridge, const engine::java::ChooserRequest& request);
  // The open chooser, or null.
  static ShareChooserOverlay* Current();

  // The targets. Each returns whether it did its work (and so reported the pick).
  bool CopyText();
  bool SaveToPictures();
  // Where the platform can offer files (the browser), in place of SaveToPictures: the
  // screenshot to the platform's share sheet or a download (the text alone to the clipboard
  // when the share has no picture).
  bool SharePicture();
  bool Email();
  void Cancel();

  const engine::java::ChooserRequest& Request() const { return _request; }

  // Android's back key cancels the chooser; the game sees no keys while it is open.
  void Update() override;
  void OnDestroy() override;

  // $XDG_PICTURES_DIR, else ~/Pictures; empty when neither can be told.
  static std::string PicturesFolder();
  // "mailto:?body=" and the text, percent-encoded.
  static std::string MailtoUrl(const std::string& body);

 private:
  // Hands the request to the platform's share sheet; false when there is none.
  static bool ShareToSystem(engine::java::DesktopBridge& bridge, const engine::java::ChooserRequest& request);
  // Fires the chooser's IntentSender, as the app's receiver expects of a picked target.
  static void ReportPick(engine::java::DesktopBridge* bridge, const engine::java::ChooserRequest& request);
  void Picked();
  void Close();
  void Build();

  engine::java::DesktopBridge* _bridge = nullptr;
  engine::java::ChooserRequest _request;
};

}  // namespace app
