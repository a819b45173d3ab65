#include "app/ShareChooserOverlay.hpp"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "engine/core/Application.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Input.hpp"
#include "engine/core/Log.hpp"
#include "engine/java/DesktopBridge.hpp"
#include "engine/java/JavaBridge.hpp"
#include "engine/render/Sprite.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"
#include "src/constants/Strings.hpp"
#include "src/modules/Module.hpp"

namespace app {
namespace {

namespace fs = std::filesystem;

// Above the game's canvases and the house ads.
constexpr int SortingOrder = 31000;

// The game's look: its navy panels, orange buttons with dark captions, yellow titles.
engine::Color Navy() { return engine::Color::Rgba(0x1b, 0x1f, 0x3b); }
engine::Color Orange() { return engine::Color::Rgba(255, 165, 31); }
engine::Color OnButton() { return engine::Color::Rgba(74, 33, 8); }
engine::Color TitleYellow() { return engine::Color::Rgba(255, 214, 74); }
engine::Color Muted() { return engine::Color::Rgba(196, 202, 230); }

// Rows at least 48 dp tall on a 360 dp phone (3 design pixels a dp); the sheet's lowest 200
// pixels stay free for the notice the game shows over it (the copied-score toast).
constexpr float RowWidth = 640, RowHeight = 160, RowStep = 170;
// The sheet's top edge; below it the sheet reaches past the bottom of the tallest screen.
constexpr float SheetTop = 160, SheetHeight = 2000;

engine::Ref<ShareChooserOverlay>& OpenChooser() {
  static engine::Ref<ShareChooserOverlay> open;
  return open;
}

engine::GameObject* Child(const std::string& name, engine::GameObject* parent, float x, float y) {
  engine::GameObject* o = engine::GameObject::Create(name, parent);
  o->GetTransform().SetLocalPosition({x, y, 0});
  return o;
}

engine::Text* Label(engine::GameObject* parent, const std::string& text, float width, float height, float fontSize,
                    bool bold) {
  // Slightly above the centre, as on the game's buttons, whose face is raised over the rim.
  return Child("Label", parent, 0, 6)->AddComponent<engine::Text>([&](engine::Text& t) {
    t.size = {width, height};
    t.text = text;
    t.fontSize = fontSize;
    t.bold = bold;
    t.color = OnButton();
    // One line, made smaller when it must be: a row is one choice.
    t.wrap = false;
  });
}

// A row of the sheet: one of the game's wide buttons, with its caption inside an 8 % margin.
void Row(engine::GameObject* parent, const std::string& name, const std::string& text, float y,
         std::function<void()> onClick) {
  engine::GameObject* row = Child(name, parent, 0, y);
  engine::SpriteRef face = engine::Assets::GetSprite("button");
  auto* image = row->AddComponent<engine::Image>([&](engine::Image& i) {
    i.size = {RowWidth, RowHeight};
    i.sprite = face;
    // Without the art the row is still an orange bar.
    if (!face) i.color = Orange();
  });
  row->AddComponent<engine::Button>([&](engine::Button& b) {
    b.size = {RowWidth, RowHeight};
    b.targetImage = image;
    b.pressedSprite = engine::Assets::GetSprite("button_pressed");
    b.onClick = std::move(onClick);
  });
  Label(row, text, RowWidth * 0.84f, RowHeight * 0.84f, 50, true);
}

// The sheet's own captions, in the game's language: on a phone the system chooser speaks the
// phone's language, which is the one a player of this game reads.
struct Captions {
  const char* copyText;
  const char* saveToPictures;
  const char* email;
  const char* sharePicture;
};

Captions SheetCaptions() {
  Modules::ILanguage* language = Modules::Module::GetLanguage();
  if (language && language->GetCurrent() == Modules::Lang::Russian)
    return {"Копировать текст", "Сохранить в «Изображения»", "Эл. почта", "Отправить картинку"};
  return {"Copy text", "Save to Pictures", "E-mail", "Share picture"};
}

std::string Timestamp() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &local);
  return buf;
}

bool WriteText(const fs::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  out.close();
  return static_cast<bool>(out);
}

}  // namespace

void ShareChooserOverlay::Install(engine::java::DesktopBridge& bridge) {
  engine::java::DesktopBridge* target = &bridge;
  bridge.SetChooserHandler([target](const engine::java::ChooserRequest& request) {
    if (!ShareToSystem(*target, request)) Open(*target, request);
  });
}

bool ShareChooserOverlay::ShareToSystem(engine::java::DesktopBridge& bridge,
                                        const engine::java::ChooserRequest& request) {
  engine::Platform& platform = engine::Application::GetPlatform();
  if (!platform.CanShareToSystem()) return false;
  engine::java::DesktopBridge* target = &bridge;
  return platform.ShareToSystem(request.text, request.filePath, [target, request](engine::Platform::ShareOutcome outcome) {
    switch (outcome) {
      case engine::Platform::ShareOutcome::Picked:
        ReportPick(target, request);
        break;
      case engine::Platform::ShareOutcome::Dismissed:
        break;  // as when the player leaves a phone's chooser: no report
      case engine::Platform::ShareOutcome::Failed:
        Open(*target, request);
        break;
    }
  });
}

void ShareChooserOverlay::ReportPick(engine::java::DesktopBridge* bridge, const engine::java::ChooserRequest& request) {
  if (!request.hasIntentSender) return;
  // The bridge that opened this chooser may have been replaced since.
  const bool same = engine::java::JavaBridge::HasCurrent() && &engine::java::JavaBridge::Current() == bridge;
  if (!same || !bridge->FireChooserCallback(request)) engine::Log::Warning("Share chooser: the pick could not be reported");
}

ShareChooserOverlay* ShareChooserOverlay::Open(engine::java::DesktopBridge& bridge,
                                               const engine::java::ChooserRequest& request) {
  if (ShareChooserOverlay* open = Current()) open->Close();
  engine::GameObject* root = engine::GameObject::Create(ObjectName);
  // Belongs to no scene: a scene load under it must not take it away.
  engine::GameObject::DontDestroyOnLoad(root);
  auto* chooser = root->AddComponent<ShareChooserOverlay>([&](ShareChooserOverlay& c) {
    c._bridge = &bridge;
    c._request = request;
  });
  chooser->Build();
  OpenChooser().Reset(chooser);
  return chooser;
}

ShareChooserOverlay* ShareChooserOverlay::Current() {
  ShareChooserOverlay* open = OpenChooser().Get();
  return open && !open->GetGameObject().IsDestroyRequested() ? open : nullptr;
}

void ShareChooserOverlay::Update() {
  if (engine::Input::GetKeyDownUnheld(engine::KeyCode::Escape)) Cancel();
}

// The keys come back when the chooser is gone at the end of the frame, so the back key that
// closed it reaches nothing else.
void ShareChooserOverlay::OnDestroy() { engine::Input::ReleaseKeys(this); }

void ShareChooserOverlay::Build() {
  engine::Input::HoldKeys(this);
  engine::GameObject* root = &GetGameObject();
  root->AddComponent<engine::Canvas>([](engine::Canvas& c) {
    c.sortingOrder = SortingOrder;
    c.overlay = true;
  });

  // A tap beside the sheet dismisses the chooser, as on a phone.
  engine::GameObject* backdrop = Child("Backdrop", root, 0, 0);
  auto* shade = backdrop->AddComponent<engine::Image>([](engine::Image& i) {
    i.fillScreen = true;
    i.blocksInput = true;
    i.color = engine::Color::Rgba(0, 0, 0, 140);
  });
  backdrop->AddComponent<engine::Button>([&](engine::Button& b) {
    b.fillScreen = true;
    b.targetImage = shade;
    b.onClick = [this] { Cancel(); };
  });

  // Its contents sit at design heights; its fill covers the full width from the top edge down
  // past the screen's bottom (taller screens show more below the design height).
  engine::GameObject* sheet = Child("Sheet", root, 0, 0);
  Child("SheetFill", sheet, 0, SheetTop - SheetHeight * 0.5f)->AddComponent<engine::Image>([](engine::Image& i) {
    i.size = {1080, SheetHeight};
    i.blocksInput = true;
    i.color = Navy();
  });
  // An orange rim along the top edge.
  Child("SheetRim", sheet, 0, SheetTop - 5)->AddComponent<engine::Image>([](engine::Image& i) {
    i.size = {1080, 10};
    i.color = Orange();
  });
  Child("Title", sheet, 0, 80)->AddComponent<engine::Text>([&](engine::Text& t) {
    t.size = {960, 100};
    t.text = _request.title;
    t.fontSize = 56;
    t.bold = true;
    t.color = TitleYellow();
  });
  // What is being shared, as the phone's chooser previews it.
  Child("Preview", sheet, 0, -30)->AddComponent<engine::Text>([&](engine::Text& t) {
    t.size = {960, 130};
    t.text = _request.text;
    t.fontSize = 32;
    t.color = Muted();
  });
  const Captions captions = SheetCaptions();
  float y = -170;
  Row(sheet, "CopyText", captions.copyText, y, [this] { CopyText(); });
  // Where the platform can hand the picture over (a browser's share sheet or download), that
  // takes the place of a pictures folder.
  y -= RowStep;
  if (engine::Application::CanOfferFiles()) {
    Row(sheet, "SharePicture", captions.sharePicture, y, [this] { SharePicture(); });
  } else {
    Row(sheet, "SaveToPictures", captions.saveToPictures, y, [this] { SaveToPictures(); });
  }
  y -= RowStep;
  Row(sheet, "Email", captions.email, y, [this] { Email(); });
  y -= RowStep;
  Row(sheet, "Cancel", Constants::Strings::Get(Constants::Strings::Cancel), y, [this] { Cancel(); });
}

bool ShareChooserOverlay::CopyText() {
  engine::Application::SetClipboardText(_request.text);
  Picked();
  return true;
}

bool ShareChooserOverlay::SaveToPictures() {
  const std::string folderName = PicturesFolder();
  if (folderName.empty()) {
    engine::Log::Error("Save to Pictures: neither XDG_PICTURES_DIR nor HOME is set");
    return false;
  }
  const fs::path folder(folderName);
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (ec) {
    engine::Log::Error("Save to Pictures: cannot create " + folder.string() + ": " + ec.message());
    return false;
  }
  const std::string imageExtension =
      _request.filePath ? fs::path(*_request.filePath).extension().string() : std::string();
  // Two saves within a second get names of their own.
  std::string stem = "zobrin-run-" + Timestamp();
  for (int n = 2; fs::exists(folder / (stem + ".txt"), ec) ||
                  (_request.filePath && fs::exists(folder / (stem + imageExtension), ec));
       ++n) {
    stem = "zobrin-run-" + Timestamp() + "-" + std::to_string(n);
  }
  const fs::path textFile = folder / (stem + ".txt");
  if (!WriteText(textFile, _request.text)) {
    engine::Log::Error("Save to Pictures: cannot write " + textFile.string());
    return false;
  }
  if (_request.filePath) {
    const fs::path imageFile = folder / (stem + imageExtension);
    fs::copy_file(*_request.filePath, imageFile, fs::copy_options::overwrite_existing, ec);
    if (ec) {
      engine::Log::Error("Save to Pictures: cannot copy " + *_request.filePath + ": " + ec.message());
      return false;
    }
  }
  engine::Log::Debug("Saved the share to " + folder.string() + "/" + stem);
  Picked();
  return true;
}

bool ShareChooserOverlay::SharePicture() {
  bool offered = _request.filePath ? engine::Application::OfferFile(*_request.filePath, _request.text)
                                   : (engine::Application::SetClipboardText(_request.text), true);
  if (!offered) {
    engine::Log::Error("Share picture: the picture could not be handed over");
    return false;
  }
  Picked();
  return true;
}

bool ShareChooserOverlay::Email() {
  if (!engine::Application::OpenURL(MailtoUrl(_request.text))) {
    engine::Log::Error("E-mail: no mail program could be opened");
    return false;
  }
  Picked();
  return true;
}

void ShareChooserOverlay::Cancel() { Close(); }

void ShareChooserOverlay::Picked() {
  ReportPick(_bridge, _request);
  Close();
}

void ShareChooserOverlay::Close() {
  if (OpenChooser().Get() == this) OpenChooser().Reset(nullptr);
  engine::GameObject::Destroy(&GetGameObject());
}

std::string ShareChooserOverlay::PicturesFolder() {
  if (const char* pictures = std::getenv("XDG_PICTURES_DIR"); pictures && *pictures) return pictures;
  if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/Pictures";
  return {};
}

std::string ShareChooserOverlay::MailtoUrl(const std::string& body) {
  std::string url = "mailto:?body=";
  for (std::size_t i = 0; i < body.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(body[i]);
    const bool unreserved = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                            c == '.' || c == '_' || c == '~';
    if (unreserved) {
      url += static_cast<char>(c);
    } else if (c == '\n' || c == '\r') {
      // Mail bodies break lines with CR LF.
      url += "%0D%0A";
      if (c == '\r' && i + 1 < body.size() && body[i + 1] == '\n') ++i;
    } else {
      char buf[4];
      std::snprintf(buf, sizeof buf, "%%%02X", c);
      url += buf;
    }
  }
  return url;
}

}  // namespace app
