#include "engine/java/AndroidModel.hpp"

#include <cstdio>
#include <filesystem>
#include <system_error>
#include <utility>

#include "engine/core/Application.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Messages.hpp"

namespace engine::java::model {
namespace {

// Values of the Android API.
constexpr int FlagGrantReadUriPermission = 1;
constexpr int FlagGrantWriteUriPermission = 2;
constexpr int FlagActivityNewTask = 0x10000000;
constexpr int FlagUpdateCurrent = 134217728;
constexpr int FlagImmutable = 67108864;
constexpr int FlagMutable = 33554432;
constexpr const char* ActionChooser = "android.intent.action.CHOOSER";
constexpr const char* ExtraIntent = "android.intent.extra.INTENT";
constexpr const char* ExtraTitle = "android.intent.extra.TITLE";
constexpr const char* ExtraChosenComponentIntentSender = "android.intent.extra.CHOSEN_COMPONENT_INTENT_SENDER";
constexpr const char* ExtraText = "android.intent.extra.TEXT";
constexpr const char* ExtraStream = "android.intent.extra.STREAM";
constexpr const char* ReceiverClass = "com/quorvel/androidmodules/Broadcast";
// The provider's paths resource names its one root after the folder it serves.
constexpr const char* ProviderRootName = Application::kSharedFolderName;

// Android's Uri.encode: everything but letters, digits, "_-!.~'()*" and the allowed characters.
std::string UriEncode(const std::string& text, std::string_view allow) {
  static const std::string_view unreserved = "_-!.~'()*";
  std::string out;
  for (unsigned char c : text) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                       unreserved.find(static_cast<char>(c)) != std::string_view::npos ||
                       allow.find(static_cast<char>(c)) != std::string_view::npos;
    if (plain) {
      out += static_cast<char>(c);
    } else {
      char buf[4];
      std::snprintf(buf, sizeof buf, "%%%02X", c);
      out += buf;
    }
  }
  return out;
}

std::filesystem::path Canonical(const std::string& path) {
  std::error_code ec;
  std::filesystem::path absolute = std::filesystem::absolute(path, ec);
  if (ec) return std::filesystem::path(path).lexically_normal();
  std::filesystem::path canonical = std::filesystem::weakly_canonical(absolute, ec);
  return ec ? absolute.lexically_normal() : canonical;
}

}  // namespace

ObjectPtr AndroidModel::String(std::string value) {
  auto s = Make<StringObject>("java/lang/String");
  s->value = std::move(value);
  return s;
}

bool AndroidModel::IsA(const ClassInfo* cls, const std::string& name) const {
  while (cls) {
    if (cls->name == name) return true;
    for (const std::string& i : cls->interfaces) {
      auto it = classes.find(i);
      if (it != classes.end() && IsA(&it->second, name)) return true;
    }
    if (cls->super.empty()) return name == "java/lang/Object";
    auto it = classes.find(cls->super);
    cls = it == classes.end() ? nullptr : &it->second;
  }
  return false;
}

std::string AndroidModel::ToString(const ObjectPtr& object) const {
  if (auto s = As<StringObject>(object)) return s->value;
  if (auto c = As<ClassObject>(object)) return (c->info->isInterface ? "interface " : "class ") + Dotted(c->info->name);
  if (auto f = As<FileObject>(object)) return f->path;
  if (auto u = As<UriObject>(object)) return u->text;
  if (auto n = As<ComponentObject>(object)) return "ComponentInfo{" + n->packageName + "/" + n->className + "}";
  if (auto i = As<IntentObject>(object)) {
    std::string text = "Intent {";
    if (i->action) text += " act=" + *i->action;
    if (i->type) text += " typ=" + *i->type;
    if (i->flags) {
      char buf[16];
      std::snprintf(buf, sizeof buf, "0x%x", static_cast<unsigned>(i->flags));
      text += std::string(" flg=") + buf;
    }
    if (i->component) text += " cmp=" + i->component->packageName + "/" + i->component->className;
    if (!i->extras.empty()) text += " (has extras)";
    return text + " }";
  }
  char buf[32];
  std::snprintf(buf, sizeof buf, "@%zx", reinterpret_cast<std::size_t>(object.get()) & 0xffffffu);
  return Dotted(object->cls->name) + buf;
}

void AndroidModel::Define(ClassInfo info) {
  std::string name = info.name;
  classes.emplace(std::move(name), std::move(info));
}

std::shared_ptr<IntentObject> AndroidModel::CopyIntent(const IntentObject& intent) {
  auto copy = std::make_shared<IntentObject>(intent);
  return copy;
}

void AndroidModel::StartActivity(const std::shared_ptr<IntentObject>& intent) {
  started.push_back(intent);
  if (!intent->action || *intent->action != ActionChooser) {
    Log::Warning("No desktop activity handles " + ToString(intent));
    return;
  }
  ChooserRequest request;
  request.id = nextChooserId++;
  if (auto title = intent->extras.find(ExtraTitle); title != intent->extras.end() && title->second) {
    request.title = ToString(title->second);
  }
  auto sender = intent->extras.find(ExtraChosenComponentIntentSender);
  std::shared_ptr<IntentSenderObject> intentSender;
  if (sender != intent->extras.end()) intentSender = As<IntentSenderObject>(sender->second);
  request.hasIntentSender = intentSender != nullptr;
  if (auto target = intent->extras.find(ExtraIntent); target != intent->extras.end()) {
    if (auto share = As<IntentObject>(target->second)) {
      if (share->type) request.mimeType = *share->type;
      if (auto text = share->extras.find(ExtraText); text != share->extras.end() && text->second) {
        request.text = ToString(text->second);
      }
      if (auto stream = share->extras.find(ExtraStream); stream != share->extras.end()) {
        if (auto uri = As<UriObject>(stream->second); uri && !uri->filePath.empty()) request.filePath = uri->filePath;
      }
    }
  }
  if (intentSender) choosers[request.id] = intentSender;
  if (!chooserHandler) {
    Log::Warning("No share chooser is available on this desktop: \"" + request.title + "\" not shown");
    return;
  }
  chooserHandler(request);
}

bool AndroidModel::SendBroadcast(const PendingIntentObject& pending) {
  const auto& intent = pending.intent;
  if (!intent || !intent->component || intent->component->packageName != options.packageName) {
    Log::Warning("Chooser callback: the broadcast has no receiver of this app");
    return false;
  }
  std::string slash = intent->component->className;
  for (char& c : slash) {
    if (c == '.') c = '/';
  }
  auto it = classes.find(slash);
  if (it == classes.end() || !IsA(&it->second, "android/content/BroadcastReceiver")) {
    Log::Warning("Chooser callback: no receiver " + intent->component->className);
    return false;
  }
  auto receiver = std::make_shared<ReceiverObject>();
  receiver->cls = &it->second;
  const Method* onReceive = FindMethod(&it->second, "onReceive(Landroid/content/Context;Landroid/content/Intent;)V");
  if (!onReceive) return false;
  CallArgs args;
  args.self = receiver;
  args.objects = {application, intent};
  (*onReceive)(*this, args);
  return true;
}

Value AndroidModel::GetUriForFile(const CallArgs& a) {
  auto file = As<FileObject>(a.objects[2]);
  if (!a.objects[0]) Throw("java.lang.NullPointerException", "context is null");
  if (!file) Throw("java.lang.NullPointerException", "file is null");
  const std::string authority = a.objects[1] ? ToString(a.objects[1]) : std::string();
  if (authority != options.packageName + ".provider") {
    Throw("java.lang.IllegalArgumentException", "Couldn't find meta-data for provider with authority " + authority);
  }
  const std::filesystem::path root = Canonical(Application::SharedFilesPath());
  const std::filesystem::path path = Canonical(file->path);
  const std::filesystem::path relative = path.lexically_relative(root);
  const std::string rel = relative.generic_string();
  // Only files below the root: not the root itself, nothing reached through "..".
  if (rel.empty() || rel == "." || rel == ".." || rel.rfind("../", 0) == 0) {
    Throw("java.lang.IllegalArgumentException", "Failed to find configured root that contains " + path.string());
  }
  auto uri = Make<UriObject>("android/net/Uri");
  uri->text = "content://" + authority + "/" + UriEncode(ProviderRootName, "") + "/" + UriEncode(rel, "/");
  uri->filePath = path.string();
  return {uri};
}

Value AndroidModel::GetBroadcast(const CallArgs& a) {
  if (!a.objects[0]) Throw("java.lang.NullPointerException", "context is null");
  auto intent = As<IntentObject>(a.objects[2]);
  if (!intent) Throw("java.lang.NullPointerException", "intent is null");
  const int requestCode = a.raw[1].intValue;
  const int flags = a.raw[3].intValue;
  // Apps that target Android 12 must say whether the pending intent may be filled in.
  if (options.sdkInt >= 31 && (flags & (FlagImmutable | FlagMutable)) == 0) {
    Throw("java.lang.IllegalArgumentException",
          options.packageName +
              ": Targeting S+ (version 31 and above) requires that one of FLAG_IMMUTABLE or FLAG_MUTABLE be "
              "specified when creating a PendingIntent.");
  }
  // Same request code and an equal intent (action, type, component) give the same pending intent;
  // FLAG_UPDATE_CURRENT replaces its extras with the new ones.
  for (const auto& existing : pendingIntents) {
    const IntentObject& old = *existing->intent;
    const bool sameComponent =
        (!old.component && !intent->component) ||
        (old.component && intent->component && old.component->packageName == intent->component->packageName &&
         old.component->className == intent->component->className);
    if (existing->requestCode == requestCode && old.action == intent->action && old.type == intent->type &&
        sameComponent) {
      if (flags & FlagUpdateCurrent) existing->intent->extras = intent->extras;
      existing->flags = flags;
      return {existing};
    }
  }
  auto pending = Make<PendingIntentObject>("android/app/PendingIntent");
  pending->requestCode = requestCode;
  pending->flags = flags;
  pending->intent = CopyIntent(*intent);
  pendingIntents.push_back(pending);
  return {pending};
}

Value AndroidModel::CreateChooser(const CallArgs& a, bool withSender) {
  auto target = As<IntentObject>(a.objects[0]);
  auto chooser = Make<IntentObject>("android/content/Intent");
  chooser->action = ActionChooser;
  if (target) chooser->extras[ExtraIntent] = target;
  if (a.objects[1]) chooser->extras[ExtraTitle] = a.objects[1];
  if (withSender && a.objects[2]) chooser->extras[ExtraChosenComponentIntentSender] = a.objects[2];
  if (target) chooser->flags |= target->flags & (FlagGrantReadUriPermission | FlagGrantWriteUriPermission);
  return {chooser};
}

namespace {

using Model = AndroidModel;

// The modelled classes, their constants and their methods, one row each. Accessors and builder
// methods are generic (Field, Assign, Construct); only methods with behaviour of their own have
// code below.
struct ClassRow {
  const char* name;
  const char* super;
  std::vector<std::string> interfaces;
  bool isInterface = false;
};

struct FieldRow {
  const char* cls;
  const char* name;
  const char* signature;
  bool isFinal;
  int intValue;
  const char* stringValue;
};

struct MethodRow {
  const char* cls;
  const char* key;  // name + descriptor
  bool isStatic;
  Method handler;
};

constexpr const char* Intent = "android/content/Intent";
constexpr const char* Pending = "android/app/PendingIntent";
constexpr const char* Context = "android/content/Context";
constexpr const char* StringSig = "Ljava/lang/String;";

template <class T>
struct MemberOf;
template <class C, class F>
struct MemberOf<F C::*> {
  using Class = C;
};

Value ToValue(Model&, int value) { return {nullptr, value}; }
Value ToValue(Model& m, const std::string& value) { return {m.String(value)}; }
Value ToValue(Model& m, const std::optional<std::string>& value) { return {m.StringOrNull(value)}; }
template <class T>
Value ToValue(Model&, const std::shared_ptr<T>& value) {
  return {value};
}

// The receiver as the object of the class whose method was called. The lookup goes by the
// receiver's class, so another object is a fault of the model, reported as the bridge reports a
// wrong argument rather than followed.
template <class T>
std::shared_ptr<T> Receiver(const CallArgs& a) {
  auto self = As<T>(a.self);
  if (!self) Throw("java.lang.IllegalArgumentException", "the receiver is not of the method's class");
  return self;
}

// A getter of one field of the receiver.
template <auto Member>
Value Field(Model& m, const CallArgs& a) {
  using Self = typename MemberOf<decltype(Member)>::Class;
  return ToValue(m, (*Receiver<Self>(a)).*Member);
}

// A builder setter of an optional text: null clears it; returns the receiver.
template <auto Member>
Value Assign(Model& m, const CallArgs& a) {
  using Self = typename MemberOf<decltype(Member)>::Class;
  auto self = Receiver<Self>(a);
  (*self).*Member = a.objects[0] ? std::optional<std::string>(m.ToString(a.objects[0])) : std::nullopt;
  return {self};
}

// A constructor without arguments.
template <class T>
Value Construct(Model&, const CallArgs& a) {
  auto object = std::make_shared<T>();
  object->cls = a.cls;
  return {object};
}

std::shared_ptr<IntentObject> Self(const CallArgs& a) { return Receiver<IntentObject>(a); }

Value Put(Model&, const CallArgs& a) {
  auto intent = Self(a);
  if (!a.objects[0]) Throw("java.lang.NullPointerException", "extra name is null");
  intent->extras[As<StringObject>(a.objects[0])->value] = a.objects[1];
  return {intent};
}

template <class T>
Value GetExtra(Model&, const CallArgs& a) {
  auto intent = Self(a);
  const std::string key = a.objects[0] ? As<StringObject>(a.objects[0])->value : std::string();
  auto it = intent->extras.find(key);
  if (it == intent->extras.end() || !As<T>(it->second)) return {};
  return {it->second};
}

Value NewFile(Model& m, const CallArgs& a) {
  if (!a.objects[0]) Throw("java.lang.NullPointerException", "File path is null");
  auto file = m.Make<FileObject>("java/io/File");
  file->path = As<StringObject>(a.objects[0])->value;
  return {file};
}

Value AbsolutePath(Model& m, const CallArgs& a) {
  std::error_code ec;
  return {m.String(std::filesystem::absolute(Receiver<FileObject>(a)->path, ec).string())};
}

Value NewExplicitIntent(Model& m, const CallArgs& a) {
  if (!a.objects[0] || !a.objects[1]) Throw("java.lang.NullPointerException", "Intent(Context, Class) with null");
  auto i = m.Make<IntentObject>(Intent);
  auto component = m.Make<ComponentObject>("android/content/ComponentName");
  component->packageName = m.options.packageName;
  component->className = Dotted(As<ClassObject>(a.objects[1])->info->name);
  i->component = component;
  return {i};
}

Value AddFlags(Model&, const CallArgs& a) {
  auto i = Self(a);
  i->flags |= a.raw[0].intValue;
  return {i};
}

Value ParcelableExtra(Model& m, const CallArgs& a) {
  Value v = GetExtra<Object>(m, a);
  if (v.object && !m.IsA(v.object->cls, "android/os/Parcelable")) return {};
  return v;
}

Value HasExtra(Model&, const CallArgs& a) {
  const std::string key = a.objects[0] ? As<StringObject>(a.objects[0])->value : std::string();
  return {nullptr, 0, Self(a)->extras.count(key) > 0};
}

Value IntentSenderOf(Model& m, const CallArgs& a) {
  auto sender = m.Make<IntentSenderObject>("android/content/IntentSender");
  sender->target = As<PendingIntentObject>(a.self);
  return {sender};
}

Value StartActivity(Model& m, const CallArgs& a) {
  auto i = As<IntentObject>(a.objects[0]);
  if (!i) Throw("java.lang.NullPointerException", "startActivity with null");
  auto self = Receiver<ContextObject>(a);
  if (!self->isActivity && (i->flags & FlagActivityNewTask) == 0) {
    Throw("android.util.AndroidRuntimeException",
          "Calling startActivity() from outside of an Activity context requires the FLAG_ACTIVITY_NEW_TASK flag.");
  }
  m.StartActivity(i);
  return {};
}

// The app's receiver hands the report to the main thread as a message to the registry object.
Value ReceiveChosenApp(Model& m, const CallArgs&) {
  if (m.options.registryObjectName.empty()) {
    Log::Warning("Share receiver: no registry object name set; OnShareAppChosen dropped");
  } else {
    Messages::Post(m.options.registryObjectName, "OnShareAppChosen");
  }
  return {};
}

const ClassRow Classes[] = {
    {"java/lang/Object", "", {}},
    {"java/lang/CharSequence", "", {}, true},
    {"java/lang/String", "java/lang/Object", {"java/lang/CharSequence"}},
    {"java/lang/Class", "java/lang/Object", {}},
    {"java/io/File", "java/lang/Object", {}},
    {"android/os/Parcelable", "", {}, true},
    {"android/net/Uri", "java/lang/Object", {"android/os/Parcelable"}},
    {"android/content/ComponentName", "java/lang/Object", {"android/os/Parcelable"}},
    {Intent, "java/lang/Object", {"android/os/Parcelable"}},
    {"android/content/IntentSender", "java/lang/Object", {"android/os/Parcelable"}},
    {Pending, "java/lang/Object", {"android/os/Parcelable"}},
    {Context, "java/lang/Object", {}},
    {"android/app/Application", Context, {}},
    {"android/app/Activity", Context, {}},
    {"android/content/BroadcastReceiver", "java/lang/Object", {}},
    {ReceiverClass, "android/content/BroadcastReceiver", {}},
    {"androidx/core/content/FileProvider", "java/lang/Object", {}},
    {"android/os/Build$VERSION", "java/lang/Object", {}},
};

const FieldRow Fields[] = {
    {Intent, "EXTRA_TEXT", StringSig, true, 0, ExtraText},
    {Intent, "EXTRA_STREAM", StringSig, true, 0, ExtraStream},
    {Intent, "EXTRA_INTENT", StringSig, true, 0, ExtraIntent},
    {Intent, "EXTRA_TITLE", StringSig, true, 0, ExtraTitle},
    {Intent, "EXTRA_CHOSEN_COMPONENT_INTENT_SENDER", StringSig, true, 0, ExtraChosenComponentIntentSender},
    {Intent, "ACTION_SEND", StringSig, true, 0, "android.intent.action.SEND"},
    {Intent, "ACTION_CHOOSER", StringSig, true, 0, ActionChooser},
    {Intent, "FLAG_GRANT_READ_URI_PERMISSION", "I", true, FlagGrantReadUriPermission, ""},
    {Intent, "FLAG_GRANT_WRITE_URI_PERMISSION", "I", true, FlagGrantWriteUriPermission, ""},
    {Intent, "FLAG_ACTIVITY_NEW_TASK", "I", true, FlagActivityNewTask, ""},
    {Pending, "FLAG_UPDATE_CURRENT", "I", true, FlagUpdateCurrent, ""},
    {Pending, "FLAG_IMMUTABLE", "I", true, FlagImmutable, ""},
    {Pending, "FLAG_MUTABLE", "I", true, FlagMutable, ""},
    // Read and written through the bridge's options (the modelled device).
    {"android/os/Build$VERSION", "SDK_INT", "I", false, 0, ""},
};

const MethodRow Methods[] = {
    {"java/lang/Object", "toString()Ljava/lang/String;", false,
     [](Model& m, const CallArgs& a) { return Value{m.String(m.ToString(a.self))}; }},
    {"java/lang/Class", "getName()Ljava/lang/String;", false,
     [](Model& m, const CallArgs& a) { return Value{m.String(Dotted(As<ClassObject>(a.self)->info->name))}; }},

    {"java/io/File", "<init>(Ljava/lang/String;)V", false, NewFile},
    {"java/io/File", "getPath()Ljava/lang/String;", false, Field<&FileObject::path>},
    {"java/io/File", "getAbsolutePath()Ljava/lang/String;", false, AbsolutePath},

    {"android/content/ComponentName", "getPackageName()Ljava/lang/String;", false,
     Field<&ComponentObject::packageName>},
    {"android/content/ComponentName", "getClassName()Ljava/lang/String;", false, Field<&ComponentObject::className>},

    {Intent, "<init>()V", false, Construct<IntentObject>},
    {Intent, "<init>(Landroid/content/Context;Ljava/lang/Class;)V", false, NewExplicitIntent},
    {Intent, "putExtra(Ljava/lang/String;Ljava/lang/String;)Landroid/content/Intent;", false, Put},
    {Intent, "putExtra(Ljava/lang/String;Ljava/lang/CharSequence;)Landroid/content/Intent;", false, Put},
    {Intent, "putExtra(Ljava/lang/String;Landroid/os/Parcelable;)Landroid/content/Intent;", false, Put},
    {Intent, "setAction(Ljava/lang/String;)Landroid/content/Intent;", false, Assign<&IntentObject::action>},
    {Intent, "setType(Ljava/lang/String;)Landroid/content/Intent;", false, Assign<&IntentObject::type>},
    {Intent, "addFlags(I)Landroid/content/Intent;", false, AddFlags},
    {Intent, "getAction()Ljava/lang/String;", false, Field<&IntentObject::action>},
    {Intent, "getType()Ljava/lang/String;", false, Field<&IntentObject::type>},
    {Intent, "getFlags()I", false, Field<&IntentObject::flags>},
    {Intent, "getComponent()Landroid/content/ComponentName;", false, Field<&IntentObject::component>},
    {Intent, "getStringExtra(Ljava/lang/String;)Ljava/lang/String;", false, GetExtra<StringObject>},
    {Intent, "getCharSequenceExtra(Ljava/lang/String;)Ljava/lang/CharSequence;", false, GetExtra<StringObject>},
    {Intent, "getParcelableExtra(Ljava/lang/String;)Landroid/os/Parcelable;", false, ParcelableExtra},
    {Intent, "hasExtra(Ljava/lang/String;)Z", false, HasExtra},
    {Intent, "createChooser(Landroid/content/Intent;Ljava/lang/CharSequence;)Landroid/content/Intent;", true,
     [](Model& m, const CallArgs& a) { return m.CreateChooser(a, false); }},
    {Intent,
     "createChooser(Landroid/content/Intent;Ljava/lang/CharSequence;Landroid/content/IntentSender;)"
     "Landroid/content/Intent;",
     true, [](Model& m, const CallArgs& a) { return m.CreateChooser(a, true); }},

    {Pending, "getBroadcast(Landroid/content/Context;ILandroid/content/Intent;I)Landroid/app/PendingIntent;", true,
     [](Model& m, const CallArgs& a) { return m.GetBroadcast(a); }},
    {Pending, "getIntentSender()Landroid/content/IntentSender;", false, IntentSenderOf},
    // Not public on a device; the stand-ins expose them so that tests can look inside.
    {Pending, "getIntent()Landroid/content/Intent;", false,
     [](Model& m, const CallArgs& a) { return Value{m.CopyIntent(*As<PendingIntentObject>(a.self)->intent)}; }},
    {Pending, "getFlags()I", false, Field<&PendingIntentObject::flags>},
    {Pending, "getRequestCode()I", false, Field<&PendingIntentObject::requestCode>},
    {"android/content/IntentSender", "getPendingIntent()Landroid/app/PendingIntent;", false,
     Field<&IntentSenderObject::target>},

    {Context, "getApplicationContext()Landroid/content/Context;", false,
     [](Model& m, const CallArgs&) { return Value{m.application}; }},
    {Context, "getPackageName()Ljava/lang/String;", false,
     [](Model& m, const CallArgs&) { return Value{m.String(m.options.packageName)}; }},
    {Context, "startActivity(Landroid/content/Intent;)V", false, StartActivity},

    {ReceiverClass, "<init>()V", false, Construct<ReceiverObject>},
    {ReceiverClass, "onReceive(Landroid/content/Context;Landroid/content/Intent;)V", false, ReceiveChosenApp},

    {"androidx/core/content/FileProvider",
     "getUriForFile(Landroid/content/Context;Ljava/lang/String;Ljava/io/File;)Landroid/net/Uri;", true,
     [](Model& m, const CallArgs& a) { return m.GetUriForFile(a); }},
};

}  // namespace

void AndroidModel::Build() {
  for (const ClassRow& row : Classes) {
    ClassInfo info;
    info.name = row.name;
    info.super = row.super;
    info.interfaces = row.interfaces;
    info.isInterface = row.isInterface;
    Define(std::move(info));
  }
  for (const FieldRow& row : Fields) {
    classes.at(row.cls).fields[row.name] = StaticField{row.signature, row.isFinal, row.intValue, row.stringValue};
  }
  for (const MethodRow& row : Methods) {
    ClassInfo& info = classes.at(row.cls);
    (row.isStatic ? info.statics : info.methods)[row.key] = row.handler;
  }
  application = Make<ContextObject>("android/app/Application");
  activity = Make<ContextObject>("android/app/Activity");
  activity->isActivity = true;
}

}  // namespace engine::java::model
