#include "engine/java/DesktopBridge.hpp"

#include <string>
#include <utility>
#include <vector>

#include "engine/java/AndroidModel.hpp"
#include "engine/java/Utf16.hpp"

namespace engine::java {
namespace {

using model::AndroidModel;
using model::As;
using model::ClassInfo;
using model::ClassObject;
using model::Dotted;
using model::Method;
using model::ObjectPtr;
using model::StaticField;
using model::StringObject;
using model::Throw;

// One local reference: its own cell, as a JNI local reference is its own slot.
struct Cell {
  // Ownership is shared: deleting a cell ends one reference, and the object lives on while another
  // cell, an extra or a model list still holds it.
  ObjectPtr object;
};

// The handle must be one this bridge created with new Cell; a void* carries no type to check.
Cell* CellOf(void* handle) { return static_cast<Cell*>(handle); }

}  // namespace

DesktopBridge::DesktopBridge() : DesktopBridge(Options{}) {}

DesktopBridge::DesktopBridge(Options options) : _model(std::make_unique<AndroidModel>()) {
  _model->options = std::move(options);
  _model->Build();
}

DesktopBridge::~DesktopBridge() = default;

void DesktopBridge::SetRegistryObjectName(std::string name) { _model->options.registryObjectName = std::move(name); }
const std::string& DesktopBridge::RegistryObjectName() const { return _model->options.registryObjectName; }
void DesktopBridge::SetSdkInt(int sdkInt) { _model->options.sdkInt = sdkInt; }
int DesktopBridge::SdkInt() const { return _model->options.sdkInt; }
const std::string& DesktopBridge::PackageName() const { return _model->options.packageName; }
void DesktopBridge::SetChooserHandler(ChooserHandler handler) { _model->chooserHandler = std::move(handler); }

// Looks the chooser up by id; the other fields of the request are not read. True means the app's
// onReceive handler ran; a message it posts arrives with the next frame. False covers unknown ids,
// a sender without target and a broadcast that found no receiver.
bool DesktopBridge::FireChooserCallback(const ChooserRequest& request) {
  auto it = _model->choosers.find(request.id);
  if (it == _model->choosers.end()) return false;  // an old-style chooser reports nothing
  const auto& sender = it->second;
  if (!sender->target) return false;
  return _model->SendBroadcast(*sender->target);
}

// A new reference to the recorded intent itself, not a copy; empty when nothing has been started.
LocalRef DesktopBridge::LastStartedIntent() {
  if (_model->started.empty()) return {};
  return Adopt(new Cell{_model->started.back()}, "last started intent");
}

int DesktopBridge::StartedActivityCount() const { return static_cast<int>(_model->started.size()); }

void* DesktopBridge::DoFindClass(const std::string& slashName) {
  auto it = _model->classes.find(slashName);
  if (it == _model->classes.end()) Throw("java.lang.NoClassDefFoundError", slashName);
  auto c = _model->Make<ClassObject>("java/lang/Class");
  c->info = &it->second;
  return new Cell{c};
}

IJavaBridge::Result DesktopBridge::DoCall(CallKind kind, void* target, const std::string& name,
                                          const std::string& signature, const MethodSignature& parsed,
                                          const std::vector<Arg>& args) {
  const ObjectPtr& self = CellOf(target)->object;
  const std::string key = name + signature;
  const Method* m = nullptr;
  if (kind == CallKind::Instance) {
    m = _model->FindMethod(self->cls, key);
  } else {
    const ClassInfo* info = As<ClassObject>(self)->info;
    if (kind == CallKind::Constructor) {
      if (info->isInterface) Throw("java.lang.InstantiationException", Dotted(info->name));
      auto it = info->methods.find(key);
      m = it == info->methods.end() ? nullptr : &it->second;
    } else {
      m = _model->FindStatic(info, key);
    }
  }
  if (!m) {
    const ClassInfo* info = kind == CallKind::Instance ? self->cls : As<ClassObject>(self)->info;
    Throw("java.lang.NoSuchMethodError", Dotted(info->name) + "." + key);
  }
  model::CallArgs call;
  if (kind == CallKind::Instance) call.self = self;
  call.cls = kind == CallKind::Instance ? self->cls : As<ClassObject>(self)->info;
  call.raw = args;
  call.objects.reserve(args.size());
  for (const Arg& arg : args) {
    call.objects.push_back(arg.kind == MethodSignature::Kind::Object && arg.object ? CellOf(arg.object)->object
                                                                                   : nullptr);
  }
  model::Value v = (*m)(*_model, call);
  Result r;
  r.intValue = v.intValue;
  r.boolValue = v.boolValue;
  if ((kind == CallKind::Constructor || parsed.Return().kind == MethodSignature::Kind::Object) && v.object) {
    r.object = new Cell{std::move(v.object)};
  }
  return r;
}

int DesktopBridge::DoGetStaticIntField(void* cls, const std::string& name) {
  const ClassInfo* info = As<ClassObject>(CellOf(cls)->object)->info;
  StaticField* field = _model->FindField(info, name);
  if (!field || field->signature != "I") Throw("java.lang.NoSuchFieldError", name);
  // Read from the options, so that this field, SetSdkInt and the check in GetBroadcast share one
  // value.
  if (info->name == "android/os/Build$VERSION" && name == "SDK_INT") return _model->options.sdkInt;
  return field->intValue;
}

void DesktopBridge::DoSetStaticIntField(void* cls, const std::string& name, int value) {
  const ClassInfo* info = As<ClassObject>(CellOf(cls)->object)->info;
  StaticField* field = _model->FindField(info, name);
  if (!field || field->signature != "I") Throw("java.lang.NoSuchFieldError", name);
  if (field->isFinal) Throw("java.lang.IllegalAccessError", Dotted(info->name) + "." + name + " is final");
  if (info->name == "android/os/Build$VERSION" && name == "SDK_INT") {
    _model->options.sdkInt = value;
  } else {
    field->intValue = value;
  }
}

// A wrong signature counts as a missing field, as in JNI. Each read returns a new String object.
void* DesktopBridge::DoGetStaticObjectField(void* cls, const std::string& name, const std::string& signature) {
  const ClassInfo* info = As<ClassObject>(CellOf(cls)->object)->info;
  StaticField* field = _model->FindField(info, name);
  if (!field || field->signature != signature) Throw("java.lang.NoSuchFieldError", name);
  return new Cell{_model->String(field->stringValue)};
}

void* DesktopBridge::DoNewString(std::u16string_view text) { return new Cell{_model->String(Utf16::ToUtf8(text))}; }

std::u16string DesktopBridge::DoGetString(void* string) {
  return Utf16::FromUtf8(As<StringObject>(CellOf(string)->object)->value);
}

bool DesktopBridge::DoIsInstanceOf(void* object, const std::string& slashClassName) {
  if (slashClassName.empty() || slashClassName[0] == '[') return false;  // the model has no arrays
  if (_model->classes.find(slashClassName) == _model->classes.end()) {
    Throw("java.lang.NoClassDefFoundError", slashClassName);
  }
  // The object must not be a null reference, since its class is read here.
  return _model->IsA(CellOf(object)->object->cls, slashClassName);
}

void* DesktopBridge::DoGetCurrentActivity() { return new Cell{_model->activity}; }

// Frees the cell and its share of the object; null is accepted, as delete ignores it.
void DesktopBridge::DoDeleteLocalRef(void* handle) noexcept { delete CellOf(handle); }

}  // namespace engine::java
