/*
 * Shares a text, optionally with one file, by building an Android intent over JNI and starting the
 * system chooser for it. Share sets the text and the send action, tries AttachFile, and settles
 * the MIME type from the outcome before the chooser starts. Above SDK level 21 the chooser also
 * gets an intent sender, through which the class named by ReceiverClassName learns that an app was
 * chosen. Java objects are held in LocalRefs, whose scopes decide when the references are
 * released.
 */
#include "src/modules/external/Android.hpp"

#include <exception>

#include "engine/core/Log.hpp"
#include "engine/java/JavaBridge.hpp"

namespace Modules::External {

using engine::java::IJavaBridge;
using engine::java::JavaBridge;
using engine::java::LocalRef;

namespace {

// The common end of the builder signatures: CallBuilder with the parameter "I" makes
// "(I)Landroid/content/Intent;".
constexpr const char* IntentReturning = ")Landroid/content/Intent;";
// PendingIntent.FLAG_IMMUTABLE exists from this level on; Android 12 (31) requires a mutability flag.
constexpr int FirstSdkWithImmutable = 23;

IJavaBridge& Jni() { return JavaBridge::Current(); }

LocalRef StaticString(const LocalRef& cls, const char* name) {
  return Jni().GetStaticObjectField(cls, name, "Ljava/lang/String;");
}

// The builder calls return the intent again, as a reference of its own to release.
void PutExtra(const LocalRef& intent, const engine::java::JValue& key, const engine::java::JValue& value,
              const char* valueType) {
  // JNI finds a method by its exact signature, so valueType names the declared parameter of the
  // overload, not the class of the value: a Uri is passed as Landroid/os/Parcelable;.
  LocalRef self = Jni().CallObjectMethod(intent, "putExtra",
                                         std::string("(Ljava/lang/String;") + valueType + IntentReturning,
                                         {key, value});
}

void CallBuilder(const LocalRef& intent, const char* name, const char* parameter, const engine::java::JValue& value) {
  LocalRef self = Jni().CallObjectMethod(intent, name, std::string("(") + parameter + IntentReturning, {value});
}

}  // namespace

bool Android::Is22OrHigher() { return GetSdkInt() > 21; }

int Android::GetSdkInt() {
  // The $ marks VERSION as a class nested in android.os.Build.
  LocalRef version = Jni().FindClass("android.os.Build$VERSION");
  return Jni().GetStaticIntField(version, "SDK_INT");
}

LocalRef Android::GetIntentClass() { return Jni().FindClass("android.content.Intent"); }

LocalRef Android::GetIntentObject(const LocalRef& intentClass, std::string_view constructorSignature,
                                  std::initializer_list<engine::java::JValue> args) {
  return Jni().NewObject(intentClass, constructorSignature, args);
}

LocalRef Android::GetPendingIntentClass() { return Jni().FindClass("android.app.PendingIntent"); }

void Android::Share(const std::string& text, const std::vector<std::optional<std::string>>& filePaths,
                    const std::string& mimeType, const std::string& chooserTitle) {
  IJavaBridge& jni = Jni();
  LocalRef intentClass = GetIntentClass();
  LocalRef intent = GetIntentObject(intentClass);
  {
    // The braces around this step and the next release each string reference as soon as it has
    // been used.
    LocalRef extraText = StaticString(intentClass, "EXTRA_TEXT");
    PutExtra(intent, extraText, text, "Ljava/lang/String;");
  }
  {
    LocalRef actionSend = StaticString(intentClass, "ACTION_SEND");
    CallBuilder(intent, "setAction", "Ljava/lang/String;", actionSend);
  }
  LocalRef activity = jni.GetCurrentActivity();
  // The application context serves the file provider and the broadcast. The chooser is started
  // from the activity, since a start from another context would need a new-task flag.
  LocalRef context = jni.CallObjectMethod(activity, "getApplicationContext", "()Landroid/content/Context;");

  std::string type = mimeType;
  // Only the first entry is looked at. With an empty list or an empty first entry the text goes
  // out alone, under the caller's MIME type.
  if (!filePaths.empty() && filePaths.front()) {
    // The only guarded step: a file that cannot be attached leaves a plain-text share.
    try {
      AttachFile(intentClass, intent, context, *filePaths.front());
    } catch (const std::exception& e) {
      engine::Log::Error("Share: cannot attach " + *filePaths.front() + ": " + e.what());
      type = "text/plain";
    }
  }
  // Set after the attempt to attach, because a failure changes it: "image/png" becomes
  // "text/plain" when the file could not be added.
  CallBuilder(intent, "setType", "Ljava/lang/String;", type);

  const int sdkInt = GetSdkInt();
  // The chooser accepts an intent sender from level 22 on; level 21 takes the two-argument call
  // after this block.
  if (sdkInt > 21) {
    LocalRef receiverClass = jni.FindClass(ReceiverClassName);
    // Naming the class makes the intent explicit, so the broadcast goes to that receiver alone.
    LocalRef receiverIntent =
        GetIntentObject(intentClass, "(Landroid/content/Context;Ljava/lang/Class;)V", {context, receiverClass});
    PutExtra(receiverIntent, "sent", "sent", "Ljava/lang/String;");
    LocalRef pendingIntentClass = GetPendingIntentClass();
    // The request code 0 and the receiver are the same on every share, so Android finds the
    // earlier pending intent again; this flag makes it take the new extras. Level 22 passes the
    // flag alone, level 23 adds the immutable one.
    int flags = jni.GetStaticIntField(pendingIntentClass, "FLAG_UPDATE_CURRENT");
    // Android 12 refuses a pending intent that does not say whether it may be filled in; the
    // receiver reads nothing the chooser could fill in, so it need not be.
    if (sdkInt >= FirstSdkWithImmutable) flags |= jni.GetStaticIntField(pendingIntentClass, "FLAG_IMMUTABLE");
    LocalRef pendingIntent = jni.CallStaticObjectMethod(
        pendingIntentClass, "getBroadcast",
        "(Landroid/content/Context;ILandroid/content/Intent;I)Landroid/app/PendingIntent;",
        {context, 0, receiverIntent, flags});
    LocalRef intentSender = jni.CallObjectMethod(pendingIntent, "getIntentSender", "()Landroid/content/IntentSender;");
    LocalRef chooser = jni.CallStaticObjectMethod(
        intentClass, "createChooser",
        "(Landroid/content/Intent;Ljava/lang/CharSequence;Landroid/content/IntentSender;)Landroid/content/Intent;",
        {intent, chooserTitle, intentSender});
    jni.CallVoidMethod(activity, "startActivity", "(Landroid/content/Intent;)V", {chooser});
    return;
  }
  LocalRef chooser = jni.CallStaticObjectMethod(
      intentClass, "createChooser", "(Landroid/content/Intent;Ljava/lang/CharSequence;)Landroid/content/Intent;",
      {intent, chooserTitle});
  jni.CallVoidMethod(activity, "startActivity", "(Landroid/content/Intent;)V", {chooser});
}

void Android::AttachFile(const LocalRef& intentClass, const LocalRef& intent, const LocalRef& context,
                         const std::string& path) {
  IJavaBridge& jni = Jni();
  LocalRef providerClass = jni.FindClass("androidx.core.content.FileProvider");
  LocalRef fileClass = jni.FindClass("java.io.File");
  LocalRef file = jni.NewObject(fileClass, "(Ljava/lang/String;)V", {path});
  std::string authority;
  {
    LocalRef packageName = jni.CallObjectMethod(context, "getPackageName", "()Ljava/lang/String;");
    // Must equal the authority declared for the provider in the manifest: the package
    // com.example.game gives com.example.game.provider.
    authority = jni.GetString(packageName) + ".provider";
  }
  // Without this grant the chosen app would receive a URI it has no permission to read.
  const int readGrant = jni.GetStaticIntField(intentClass, "FLAG_GRANT_READ_URI_PERMISSION");
  engine::Log::Debug(jni.ToString(providerClass));
  // Turns the path into a content URI, since newer Android versions refuse file URIs handed to
  // other apps. The provider rejects paths outside its configured roots.
  LocalRef uri = jni.CallStaticObjectMethod(
      providerClass, "getUriForFile", "(Landroid/content/Context;Ljava/lang/String;Ljava/io/File;)Landroid/net/Uri;",
      {context, authority, file});
  // The intent is changed only once the URI exists, so a failure above leaves it without a grant
  // or a stream, ready for the plain-text share.
  CallBuilder(intent, "addFlags", "I", readGrant);
  LocalRef extraStream = StaticString(intentClass, "EXTRA_STREAM");
  PutExtra(intent, extraStream, uri, "Landroid/os/Parcelable;");
}

}  // namespace Modules::External
