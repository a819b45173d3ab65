/*
 * Turns the live components into a list of draw calls for one frame, then plays that list or
 * writes it out as text. Draw first gathers what its later steps read: which button governs which
 * image, which texts are typed into fields, and which text holds the caret. The widget and sprite
 * passes then append to _list, asking the two texture caches for each picture at its size in
 * pixels. DrawText leaves the caret's place behind for DrawCaret, so the caret comes last. Render
 * needs a list built by Draw, and EndFrame belongs after both, since it can destroy textures the
 * list still names.
 */
#include "engine/backend/sdl/SceneRenderer.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/Application.hpp"
#include "engine/core/FrameSchedule.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Time.hpp"
#include "engine/core/World.hpp"
#include "engine/core/SceneManager.hpp"
#include "engine/render/Animator.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Dropdown.hpp"
#include "engine/ui/EventSystem.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/InputField.hpp"
#include "engine/ui/Text.hpp"

namespace engine {
namespace {

// Clamped before the conversion, so a component above 1 cannot wrap round in eight bits: 1.2 gives
// 255, and 0.5 gives 127.5, which rounds to 128.
Uint8 Channel(float v) { return static_cast<Uint8>(std::lround(Clamp01(v) * 255.0f)); }

SDL_Color ToSdl(Color c) { return {Channel(c.r), Channel(c.g), Channel(c.b), Channel(c.a)}; }

SDL_FRect ToSdl(const Rect& r) { return {r.x, r.y, r.width, r.height}; }

Color Scaled(Color c, float rgb, float a) { return {c.r * rgb, c.g * rgb, c.b * rgb, c.a * a}; }

// Whether the object belongs to an overlay canvas (any canvas above it marked overlay).
bool InOverlay(const GameObject& object) {
  for (const GameObject* o = &object; o; o = o->Parent())
    if (const auto* c = o->GetComponent<Canvas>(); c && c->overlay) return true;
  return false;
}

// The sorting order of the outermost canvas above an object (nested canvases draw with it).
int RootCanvasOrder(const GameObject& object) {
  // Each canvas met on the way up replaces the one before, so the outermost wins: order 5 nested
  // in order -1 yields -1. An object under no canvas counts as 0, which Draw places in front of
  // the sprites.
  int order = 0;
  for (const GameObject* o = &object; o; o = o->Parent())
    if (const auto* c = o->GetComponent<Canvas>()) order = c->sortingOrder;
  return order;
}

// The comparisons are strict: a rectangle that just touches a screen edge still counts as visible.
bool Offscreen(const SDL_FRect& r, float w, float h) { return r.x + r.w < 0 || r.y + r.h < 0 || r.x > w || r.y > h; }

// Design sizes follow the canvas scale: 16 at a scale of 1.5 asks for 24 pixels. A tiny size can
// round to 0, so callers either give up on it or raise it to 1.
int FontPixels(float designSize) { return static_cast<int>(std::lround(designSize * Canvas::Scale())); }

}  // namespace

SceneRenderer::SceneRenderer(SDL_Renderer* renderer)
    : _renderer(renderer), _sprites(renderer), _texts(renderer), _layers(renderer) {}

bool SceneRenderer::Load(std::string& error) { return _texts.Load(error); }

// Changes sprite and color in place and leaves them alone when there is no button or it is idle. A
// sprite of the button's own replaces the tint rather than adding to it. Disabled is tested before
// pressed, so it wins when both hold.
void SceneRenderer::ButtonLook(const Button* button, SpriteRef& sprite, Color& color) {
  if (!button) return;
  if (!button->IsEnabled()) {
    if (button->disabledSprite) sprite = button->disabledSprite;
    else color = Scaled(color, 0.55f, 0.8f);
  } else if (button->IsPressed()) {
    if (button->pressedSprite) sprite = button->pressedSprite;
    else color = Scaled(color, 0.75f, 1.0f);
  }
}

bool SceneRenderer::HasOverlay() {
  for (Widget* w : EventSystem::WidgetsInDrawOrder())
    if (InOverlay(w->GetGameObject())) return true;
  return false;
}

void SceneRenderer::PrefetchScene(bool shownOnly) {
  // Only a full round moves the three marks that Draw compares to time the next one. The first
  // frame's round leaves them as they were, so a full round still falls due after it.
  if (!shownOnly) {
    _lastPrefetch = _draws;
    _prefetchVersion = World::ShapeVersion();
    _prefetchScene = SceneManager::LoadCount();
  }
  // What an animation will scale up is made at the largest size it reaches, once.
  std::unordered_map<const GameObject*, Animator::Growth> growth;
  for (Component* c : World::Components())
    if (auto* a = dynamic_cast<Animator*>(c)) a->LargestGrowth(growth);
  // Growth multiplies along the parent chain: an object grown 1.5 times under a parent grown twice
  // needs 3 times its size. When no growth was recorded at all, the walk up is skipped.
  auto grown = [&](const GameObject& object) {
    Animator::Growth factor;
    for (const GameObject* o = &object; o && !growth.empty(); o = o->Parent())
      if (auto it = growth.find(o); it != growth.end()) {
        factor.x *= it->second.x;
        factor.y *= it->second.y;
      }
    return factor;
  };
  Camera* camera = Camera::Main();
  // Without a camera u stays 0, and the sprite branch below skips its work rather than divide by
  // it.
  const float u = camera ? camera->UnitsPerPixel() : 0.0f;
  // The first frame makes the pictures of more than a quarter of the screen itself, at the size
  // it draws them, one after the other and before the workers begin: each holds its picture and
  // its texture at once for a moment, the start's highest memory, which no picture of the
  // workers adds to.
  int screenW = 0, screenH = 0;
  if (shownOnly) SDL_GetRendererOutputSize(_renderer, &screenW, &screenH);
  // On a 1920 by 1080 screen the limit is 518400 pixels, so a picture of 960 by 540, exactly a
  // quarter, still goes to the workers.
  const float largest = shownOnly ? 0.25f * static_cast<float>(screenW) * static_cast<float>(screenH) : 0.0f;
  // Points at a sprite owned elsewhere, so an entry is good only while the scene stays unchanged,
  // which here means until the end of this call.
  struct Named {
    const Sprite* sprite;
    float w, h;
  };
  std::vector<Named> later;
  // `drawn`: the size in this frame; `w` x `h`: grown as an animation will.
  auto prefetch = [&](const Sprite& sprite, SDL_FRect drawn, float w, float h) {
    if (!shownOnly) _sprites.Prefetch(sprite, w, h);
    else if (drawn.w * drawn.h > largest) _sprites.Get(sprite, drawn.w, drawn.h);
    else later.push_back({&sprite, w, h});
  };
  // The first frame's names are no round: what the last round named stays kept, nothing else.
  if (!shownOnly) _sprites.BeginPrefetch();
  for (Component* c : World::Components()) {
    if (shownOnly && !(c->IsEnabled() && c->GetGameObject().ActiveInHierarchy())) continue;
    if (auto* sr = dynamic_cast<SpriteRenderer*>(c)) {
      if (!sr->sprite || u <= 0) continue;
      Rect wr = sr->WorldRect();
      Animator::Growth g = grown(sr->GetGameObject());
      // Dividing by u turns world units into pixels: 2 units at 0.01 units a pixel are 200 pixels,
      // or 300 when an animation grows the sprite by half. Only the size is used, so the corner
      // can stay at 0, 0.
      SDL_FRect dst = SnapToPixels({0, 0, wr.width / u * g.x, wr.height / u * g.y});
      prefetch(*sr->sprite, SnapToPixels({0, 0, wr.width / u, wr.height / u}), dst.w, dst.h);
    } else if (auto* image = dynamic_cast<Image*>(c)) {
      // A full round also names the pressed and disabled looks of a button on the same object, so
      // that a press need not wait for a picture nobody asked for yet. Looks without a sprite are
      // skipped below.
      std::vector<SpriteRef> looks{image->sprite};
      if (auto* b = image->GetComponent<Button>(); !shownOnly && b && (!b->targetImage || b->targetImage == image))
        looks.insert(looks.end(), {b->pressedSprite, b->disabledSprite});
      for (const SpriteRef& sprite : looks) {
        if (!sprite) continue;
        SDL_FRect dst = ImageRect(*image, *sprite);
        Animator::Growth g = grown(image->GetGameObject());
        prefetch(*sprite, dst, dst.w * g.x, dst.h * g.y);
      }
    }
  }
  for (const Named& n : later) _sprites.Prefetch(*n.sprite, n.w, n.h);
  if (!shownOnly) _sprites.EndPrefetch();
}

SDL_FRect SceneRenderer::ImageRect(const Image& image, const Sprite& sprite) {
  SDL_FRect dst = ToSdl(image.ScreenRect());
  // Zero sizes are ruled out before the division. The smaller ratio wins so that the sprite fits
  // both ways: 50 by 50 in a box of 200 by 100 gets min(4, 2) = 2, becomes 100 by 100 and moves 50
  // pixels right to sit in the middle.
  if (image.preserveAspect && sprite.size.x > 0 && sprite.size.y > 0 && dst.w > 0 && dst.h > 0) {
    float fit = std::min(dst.w / sprite.size.x, dst.h / sprite.size.y);
    float w = sprite.size.x * fit, h = sprite.size.y * fit;
    dst = {dst.x + (dst.w - w) * 0.5f, dst.y + (dst.h - h) * 0.5f, w, h};
  }
  // Snapped last, because centring can bring back half pixels. Prefetching and drawing both take
  // their size from here, so apart from growth the picture named ahead is the one asked for later.
  return SnapToPixels(dst);
}

void SceneRenderer::Draw(bool withOverlays) {
  // The start's first frame names only what it shows, so that the workers rasterise it
  // alongside this thread (most of the start's time; the largest pictures this thread makes
  // first, alone) and nothing else is made yet. From the
  // second frame on: in the first frame of a scene (what it shows now is shared with the
  // workers), then again when objects came or went, at most every few frames, and once a second.
  ++_draws;
  // Counted in draws since the last full round. An object that appears 3 draws after a round waits
  // until the tenth, so a scene that spawns something every frame does not repeat the whole walk
  // each time; a scene load does not wait.
  const long long since = _draws - _lastPrefetch;
  // A draw without overlays never starts a round, though it counts as a draw like the others.
  if (withOverlays && _draws == 1) PrefetchScene(true);
  if (withOverlays && _draws > 1 &&
      (_prefetchScene != SceneManager::LoadCount() || since >= 60 ||
       (_prefetchVersion != World::ShapeVersion() && since >= 10)))
    PrefetchScene();
  _list.Reset();
  Camera* camera = Camera::Main();
  _list.Clear(ToSdl(camera ? camera->backgroundColor : Color::Black()));

  // Disabled buttons are not in the draw list, but their images are, and show them disabled.
  _imageButtons.clear();
  // Rebuilt from all components on every draw, so no pointer to a destroyed image or button is
  // carried over from an earlier frame. Where two buttons share an image, the later component
  // decides its look.
  for (Component* c : World::Components()) {
    auto* b = dynamic_cast<Button*>(c);
    if (!b || !b->GetGameObject().ActiveInHierarchy()) continue;
    const Image* image = b->targetImage ? b->targetImage : b->GetComponent<Image>();
    if (image) _imageButtons[image] = b;
  }
  _fieldTexts.clear();
  for (Component* c : World::Components()) {
    auto* field = dynamic_cast<InputField*>(c);
    if (field && field->textComponent && field->GetGameObject().ActiveInHierarchy())
      _fieldTexts.insert(field->textComponent);
  }
  InputField* focused = InputField::Focused();
  // DrawText recognises the caret's text by this pointer. If that text never gets drawn,
  // _caretPlaced stays false and DrawCaret works from the field's box instead.
  _caretText = focused ? focused->textComponent : nullptr;
  _caretPlaced = false;

  _widgets = EventSystem::WidgetsInDrawOrder();
  std::vector<Widget*>& widgets = _widgets;
  if (!withOverlays) std::erase_if(widgets, [](Widget* w) { return InOverlay(w->GetGameObject()); });
  // Relies on the draw order putting canvases with a negative root order first: the scan stops at
  // the first widget of order 0 or more, and everything from there on lands over the sprites.
  size_t front = 0;
  while (front < widgets.size() && RootCanvasOrder(widgets[front]->GetGameObject()) < 0) ++front;
  for (size_t i = 0; i < front; ++i) DrawWidget(*widgets[i]);
  if (camera) DrawSprites(*camera);
  for (size_t i = front; i < widgets.size(); ++i) DrawWidget(*widgets[i]);
  // A pass of its own, so that an open list also covers the widgets that come after its dropdown
  // in the draw order.
  for (Widget* w : widgets)
    if (auto* d = dynamic_cast<Dropdown*>(w); d && d->IsExpanded()) DrawDropdownList(*d);
  if (focused) DrawCaret();
}

void SceneRenderer::DrawSprites(const Camera& camera) {
  std::vector<const SpriteRenderer*> list;
  for (Component* c : World::Components()) {
    auto* sr = dynamic_cast<SpriteRenderer*>(c);
    if (sr && sr->sprite && sr->color.a > 0 && sr->IsActiveAndEnabled()) list.push_back(sr);
  }
  // A stable sort keeps sprites of equal order as the component list has them; otherwise
  // overlapping ones could trade places from frame to frame.
  std::stable_sort(list.begin(), list.end(),
                   [](const SpriteRenderer* a, const SpriteRenderer* b) { return a->sortingOrder < b->sortingOrder; });
  float u = camera.UnitsPerPixel();
  if (u <= 0) return;
  float sw = static_cast<float>(Application::ScreenWidth()), sh = static_cast<float>(Application::ScreenHeight());
  for (const SpriteRenderer* sr : list) {
    Rect wr = sr->WorldRect();
    // World y grows upwards and screen y downwards, so the top edge, y + height, gives the screen
    // rectangle's corner.
    Vector2 topLeft = camera.WorldToScreen({wr.x, wr.y + wr.height, 0});
    SDL_FRect dst{topLeft.x, topLeft.y, wr.width / u, wr.height / u};
    // Tested before the cache is asked, so a sprite out of view makes no texture.
    if (dst.w <= 0 || dst.h <= 0 || Offscreen(dst, sw, sh)) continue;
    dst = SnapToPixels(dst);
    const Transform& t = sr->GetTransform();
    Vector3 scale = t.LossyScale();
    int flip = SDL_FLIP_NONE;
    // The two conditions cancel out: a mirrored transform whose x scale is negative as well is
    // drawn without a horizontal flip.
    if (t.IsMirrored() != (scale.x < 0)) flip |= SDL_FLIP_HORIZONTAL;
    if (scale.y < 0) flip |= SDL_FLIP_VERTICAL;
    SDL_Texture* texture = _sprites.Get(*sr->sprite, dst.w, dst.h);
    if (!texture) {
      // A sprite without a file shows as a plain block of its colour; one that has a file but no
      // texture is left out of this frame.
      if (sr->sprite->path.empty()) FillRect(dst, sr->color);
      continue;
    }
    _list.Copy(texture, dst, ToSdl(sr->color), flip);
  }
}

void SceneRenderer::DrawWidget(const Widget& widget) {
  // A widget that is none of these three kinds adds nothing to the list.
  if (auto* image = dynamic_cast<const Image*>(&widget)) DrawImage(*image);
  else if (auto* text = dynamic_cast<const Text*>(&widget)) DrawText(*text);
  else if (auto* dropdown = dynamic_cast<const Dropdown*>(&widget)) DrawDropdownArrow(*dropdown);
}

void SceneRenderer::FillRect(const SDL_FRect& rect, Color color) {
  if (color.a <= 0) return;
  _list.Fill(rect, ToSdl(color));
}

void SceneRenderer::DrawImage(const Image& image) {
  // Copies, because ButtonLook changes them: the component keeps its normal look for when the
  // button is released or enabled again.
  SpriteRef sprite = image.sprite;
  Color color = image.color;
  if (auto it = _imageButtons.find(&image); it != _imageButtons.end()) ButtonLook(it->second, sprite, color);
  if (color.a <= 0) return;
  SDL_FRect dst = ToSdl(image.ScreenRect());
  if (dst.w <= 0 || dst.h <= 0) return;
  // An image without a sprite has no aspect to keep, so the colour fills its whole box.
  if (!sprite) {
    FillRect(dst, color);
    return;
  }
  dst = ImageRect(image, *sprite);
  SDL_Texture* texture = _sprites.Get(*sprite, dst.w, dst.h);
  if (!texture) {
    if (sprite->path.empty()) FillRect(dst, color);
    return;
  }
  if (!image.repeatMirroredX) {
    _list.Copy(texture, dst, ToSdl(color));
    return;
  }
  // Whole pixels, each copy one pixel wider than its step: no seam of the clear colour shows
  // where two copies meet (a mirrored copy repeats the same column there).
  const float step = std::round(dst.w);
  const float left = std::round(dst.x);
  const float screenWidth = static_cast<float>(Application::ScreenWidth());
  // A step of 0 would divide by zero below and never move the loop forward.
  if (step < 1) return;
  // Starts with the copy that covers the left screen edge, wherever the image itself lies: left 30
  // and step 100 give floor(-0.3) = -1, so the first copy begins at -70; left -250 gives 2 and
  // begins at -50. For a negative odd k, k % 2 is -1, still non-zero, so the mirroring alternates
  // on both sides.
  for (int k = static_cast<int>(std::floor(-left / step)); left + static_cast<float>(k) * step < screenWidth; ++k) {
    SDL_FRect copy{left + static_cast<float>(k) * step, dst.y, step + 1, dst.h};
    _list.Copy(texture, copy, ToSdl(color), k % 2 ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE);
  }
}

void SceneRenderer::DrawText(const Text& text) {
  // An empty text is still laid out when it holds the caret, because drawing it is what yields the
  // caret's position.
  bool caretHere = &text == _caretText;
  if (text.text.empty() && !caretHere) return;
  SDL_FRect rect = ToSdl(text.ScreenRect());
  int px = FontPixels(text.fontSize);
  if (px < 1 || rect.w <= 0) return;
  int wrapWidth = text.wrap ? static_cast<int>(std::floor(rect.w)) : 0;
  // What is typed keeps its size and scrolls inside its field; labels shrink to fit instead.
  const bool inField = _fieldTexts.count(&text) > 0;
  if (text.bestFit && !inField && !text.text.empty()) {
    TextBox box{static_cast<int>(std::floor(rect.w)), static_cast<int>(std::floor(rect.h)), text.wrap, px,
                std::max(1, FontPixels(text.MinFontSize()))};
    px = _texts.FitPixels(text.text, box, text.bold);
  }
  const TextRenderer::Block* block = _texts.Get(text.text, px, text.bold, wrapWidth);
  if (!block) return;
  float scale = Canvas::Scale();
  // Reports back the size really used, in design units: 24 pixels at a scale of 1.5 read as 16.
  // The lines are assigned only when they differ, which saves copying the strings every frame.
  text.drawn.fontSize = scale > 0 ? static_cast<float>(px) / scale : 0.0f;
  if (text.drawn.lines != block->texts) text.drawn.lines = block->texts;
  TextVerticalAlign verticalAlign = text.verticalAlign;
  TextAlign align = text.align;
  if (inField && !text.wrap) {
    // Wider than its one-line field: the end shows, as if scrolled to the caret.
    int widest = 0;
    for (const auto& l : block->lines) widest = std::max(widest, l.width);
    if (static_cast<float>(widest) > rect.w) align = TextAlign::Right;
  }
  if (inField) {
    // More lines than the box holds: the last ones show, as if scrolled to the end.
    const int lines = static_cast<int>(block->lines.size());
    // Every line but the last counts with its skip, the last with its full height: 3 lines with a
    // skip of 20 and a height of 24 take 64 pixels.
    const float height = lines > 0 ? static_cast<float>((lines - 1) * block->lineSkip + block->lineHeight) : 0.0f;
    if (height > rect.h) verticalAlign = TextVerticalAlign::Bottom;
    // Rounded outwards so that the clip never cuts into the box: x 10.6 and width 20.2 end at
    // 30.8, while the clip runs from 10 to 32.
    const SDL_Rect clip{static_cast<int>(std::floor(rect.x)), static_cast<int>(std::floor(rect.y)),
                        static_cast<int>(std::ceil(rect.w)) + 1, static_cast<int>(std::ceil(rect.h)) + 1};
    _list.Clip(&clip);
  }
  TextRenderer::Caret caret = _texts.Draw(_list, *block, rect, align, verticalAlign, text.color);
  // The clip is a command in the list and would go on to cut whatever is drawn next, so it is
  // lifted right after the text.
  if (inField) _list.Clip(nullptr);
  if (caretHere) {
    _caret = caret;
    _caretPlaced = true;
  }
}

void SceneRenderer::DrawCaret() {
  InputField* field = InputField::Focused();
  if (!field) return;
  // Blinks on game time, so a run with a fixed frame time always looks the same.
  const double phase = std::fmod(Time::GameTime(), 1.0);
  // Asks for a frame when the blink next changes, so the caret keeps blinking while nothing else
  // moves: at phase 0.7 that is 0.5 - 0.2 = 0.3 seconds ahead. This stands before the early return
  // because the hidden half has to end too.
  FrameSchedule::RequestIn(0.5 - std::fmod(phase, 0.5));
  if (phase >= 0.5) return;
  Color color = _caretText ? _caretText->color : Color::Black();
  if (!_caretPlaced) {
    Rect r = field->ScreenRect();
    float h = r.height * 0.6f;
    // In a field 50 pixels high the caret is 30 high and stands 10 from the left and top edges.
    _caret = {r.x + r.height * 0.2f, r.y + (r.height - h) * 0.5f, h};
  }
  float width = std::max(1.0f, std::round(3.0f * Canvas::Scale()));
  FillRect({_caret.x + 1.0f, _caret.y, width, _caret.height}, color);
}

void SceneRenderer::DrawDropdownArrow(const Dropdown& dropdown) {
  SDL_FRect r = ToSdl(dropdown.ScreenRect());
  if (r.w <= 0 || r.h <= 0) return;
  Color c = dropdown.captionText ? dropdown.captionText->color : Color::Rgba(60, 60, 60);
  float half = r.h * 0.15f;
  float cx = r.x + r.w - r.h * 0.5f, cy = r.y + r.h * 0.5f;
  bool open = dropdown.IsExpanded();
  // Screen y grows downwards, so a positive tip puts the point below the base and the closed arrow
  // points down; the negative one turns it over.
  float tip = open ? -half : half;
  _list.Triangle({{cx - half, cy - tip * 0.5f}, {cx + half, cy - tip * 0.5f}, {cx, cy + tip * 0.5f}}, ToSdl(c));
}

void SceneRenderer::DrawDropdownList(const Dropdown& dropdown) {
  const auto& options = dropdown.Options();
  const Text* caption = dropdown.captionText;
  for (int i = 0; i < static_cast<int>(options.size()); ++i) {
    SDL_FRect r = ToSdl(dropdown.OptionScreenRect(i));
    bool selected = i == dropdown.Value();
    const Color fill = selected ? Color::Rgba(214, 232, 255) : Color::White();
    SDL_Texture* face = nullptr;
    if (dropdown.optionSprite) {
      r = SnapToPixels(r);
      face = _sprites.Get(*dropdown.optionSprite, r.w, r.h);
    }
    // Without a face, whether no option sprite is set or its texture is not there, an outlined box
    // takes its place.
    if (face) {
      _list.Copy(face, r, ToSdl(fill));
    } else {
      FillRect(r, fill);
      _list.Outline(r, {150, 150, 150, 255});
    }
    // The caption lends its font size to the options; without one the text takes 45 percent of the
    // row, 18 pixels in a row of 40.
    int px = caption ? FontPixels(caption->fontSize) : static_cast<int>(std::lround(r.h * 0.45f));
    const TextRenderer::Block* block = _texts.Get(options[static_cast<size_t>(i)], std::max(px, 1), false, 0);
    if (!block) continue;
    float pad = r.h * 0.2f;
    SDL_FRect inner{r.x + pad, r.y, r.w - 2 * pad, r.h};
    _texts.Draw(_list, *block, inner, caption ? caption->align : TextAlign::Left, TextVerticalAlign::Middle,
                Color::Rgba(30, 30, 30));
  }
}

void SceneRenderer::Render() {
  if (_layered)
    _layers.Render(_list);
  else
    _list.Render(_renderer);
}

std::string SceneRenderer::DescribeList() const {
  std::string out;
  // Only numbers and fixed words pass through this buffer, which snprintf would cut at 159
  // characters. Paths and texts can be of any length, so they are appended to the string directly.
  char buffer[160];
  auto add = [&](const char* format, auto... values) {
    std::snprintf(buffer, sizeof buffer, format, values...);
    out += buffer;
  };
  auto rectAndColor = [&](const SDL_FRect& r, SDL_Color c) {
    add(" %g %g %g %g %d %d %d %d", r.x, r.y, r.w, r.h, c.r, c.g, c.b, c.a);
  };
  for (const DrawCommand& c : _list.Commands()) {
    switch (c.kind) {
      case DrawCommand::Kind::Clear:
        add("clear %d %d %d\n", c.color.r, c.color.g, c.color.b);
        break;
      case DrawCommand::Kind::Copy: {
        std::string path;
        int w = 0, h = 0;
        const TextRenderer::Block* block = nullptr;
        size_t line = 0;
        // Textures are recognised by pointer, in the sprite cache first and then among the texts,
        // so the list has to be described while both caches still hold what it names.
        if (_sprites.Find(c.texture, path, w, h)) {
          add("image %d %d", w, h);
          rectAndColor(c.rect, c.color);
          add(" %d ", c.flip);
          out += path + "\n";
        } else if (_texts.Find(c.texture, block, line)) {
          add("text %d %d", block->bold ? 1 : 0, block->pixelSize);
          rectAndColor(c.rect, c.color);
          add(" %d ", c.flip);
          out += (line < block->texts.size() ? block->texts[line] : std::string()) + "\n";
        }
        break;
      }
      case DrawCommand::Kind::Fill:
      case DrawCommand::Kind::Outline:
        out += c.kind == DrawCommand::Kind::Fill ? "fill" : "outline";
        rectAndColor(c.rect, c.color);
        out += "\n";
        break;
      case DrawCommand::Kind::Clip:
        // In a clip command flip has nothing to do with mirroring: non-zero means that a rectangle
        // is set, zero that clipping ends.
        if (c.flip) add("clip %g %g %g %g\n", c.rect.x, c.rect.y, c.rect.w, c.rect.h);
        else out += "clip none\n";
        break;
      case DrawCommand::Kind::Triangle:
        add("triangle %g %g %g %g %g %g %d %d %d %d\n", c.points[0].x, c.points[0].y, c.points[1].x, c.points[1].y,
            c.points[2].x, c.points[2].y, c.color.r, c.color.g, c.color.b, c.color.a);
        break;
    }
  }
  return out;
}

void SceneRenderer::EndFrame() {
  _sprites.EndFrame();
  _texts.EndFrame();
  // The destroyed lists tell what the two calls above have just dropped, so the layer cache can be
  // told only after them.
  _layers.Forget(_sprites.DestroyedInEndFrame());
  _layers.Forget(_texts.DestroyedInEndFrame());
}

void SceneRenderer::Clear() {
  _layers.Clear();
  _sprites.Clear();
  _texts.Clear();
}

}  // namespace engine
