/*
 * The share flow runs as a series of Java calls through the bridge interface, so the same steps
 * work on both implementations. It builds a send intent, tries to attach the first file, wraps the
 * intent in a chooser and starts that from the current activity. A file that cannot be attached
 * turns the share into a text-only one, and the outcome records the reason. The SDK level decides
 * whether the chooser also gets a sender that reports the player's pick.
 */
#include "tests/java/ShareSequence.hpp"

#include "engine/core/Log.hpp"

namespace java_tests {

using engine::java::JavaException;
using engine::java::LocalRef;

namespace {
// Java picks an overload by its exact descriptor, so the two putExtra forms need separate strings
// even though both return an Intent.
constexpr const char* PutStringExtra = "(Ljava/lang/String;Ljava/lang/String;)Landroid/content/Intent;";
constexpr const char* PutParcelableExtra = "(Ljava/lang/String;Landroid/os/Parcelable;)Landroid/content/Intent;";
constexpr const char* StringField = "Ljava/lang/String;";
}  // namespace

ShareOutcome Share(engine::java::IJavaBridge& jni, const std::string& text,
                   const std::vector<std::optional<std::string>>& filePaths, const std::string& mimeType,
                   const std::string& chooserTitle) {
  ShareOutcome outcome;
  LocalRef intentClass = jni.FindClass("android.content.Intent");
  LocalRef intent = jni.NewObject(intentClass, "()V");
  {
    LocalRef key = jni.GetStaticObjectField(intentClass, "EXTRA_TEXT", StringField);
    // putExtra returns the intent itself, which arrives as one more local reference. Holding it in
    // self inside a short block releases it at once, and the later setters do the same.
    LocalRef self = jni.CallObjectMethod(intent, "putExtra", PutStringExtra, {key, text});
  }
  {
    LocalRef action = jni.GetStaticObjectField(intentClass, "ACTION_SEND", StringField);
    LocalRef self = jni.CallObjectMethod(intent, "setAction", "(Ljava/lang/String;)Landroid/content/Intent;", {action});
  }
  LocalRef activity = jni.GetCurrentActivity();
  LocalRef context = jni.CallObjectMethod(activity, "getApplicationContext", "()Landroid/content/Context;");

  // The type is a copy because a failed attachment changes it, and it is set on the intent only
  // after that is known.
  std::string type = mimeType;
  // Only the first entry is looked at. An empty list or an entry without a path skips the
  // attachment and leaves the outcome's defaults.
  if (!filePaths.empty() && filePaths[0]) {
    try {
      LocalRef providerClass = jni.FindClass("androidx.core.content.FileProvider");
      LocalRef fileClass = jni.FindClass("java.io.File");
      LocalRef file = jni.NewObject(fileClass, "(Ljava/lang/String;)V", {*filePaths[0]});
      std::string authority;
      {
        LocalRef packageName = jni.CallObjectMethod(context, "getPackageName", "()Ljava/lang/String;");
        authority = jni.GetString(packageName) + ".provider";
      }
      const int grant = jni.GetStaticIntField(intentClass, "FLAG_GRANT_READ_URI_PERMISSION");
      engine::Log::Debug(jni.ToString(providerClass));
      // The URI is made before the intent is touched. If the provider refuses the path, the
      // exception leaves the intent with its text and action but no grant flag or stream.
      LocalRef uri = jni.CallStaticObjectMethod(
          providerClass, "getUriForFile", "(Landroid/content/Context;Ljava/lang/String;Ljava/io/File;)Landroid/net/Uri;",
          {context, authority, file});
      {
        // The provider is not exported, so the receiving app can read the file only through this
        // grant.
        LocalRef self = jni.CallObjectMethod(intent, "addFlags", "(I)Landroid/content/Intent;", {grant});
      }
      {
        LocalRef key = jni.GetStaticObjectField(intentClass, "EXTRA_STREAM", StringField);
        LocalRef self = jni.CallObjectMethod(intent, "putExtra", PutParcelableExtra, {key, uri});
      }
      // This is reached only after every attaching call has succeeded.
      outcome.attached = true;
    } catch (const JavaException& e) {
      engine::Log::Error("Share: cannot attach " + *filePaths[0] + ": " + e.what());
      type = "text/plain";
      outcome.attachFailure = e.JavaClass();
    }
  }
  {
    LocalRef self = jni.CallObjectMethod(intent, "setType", "(Ljava/lang/String;)Landroid/content/Intent;", {type});
  }

  int sdk = 0;
  {
    LocalRef version = jni.FindClass("android.os.Build$VERSION");
    sdk = jni.GetStaticIntField(version, "SDK_INT");
  }
  // At 21 and below the chooser has no sender. At 22 there is a sender with only the update flag,
  // and from 23 the immutable flag is added, so 30 gets both.
  if (sdk > 21) {
    LocalRef receiverClass = jni.FindClass("com.quorvel.androidmodules.Broadcast");
    // The intent names the receiver class directly, so it needs no intent filter to arrive.
    LocalRef receiverIntent =
        jni.NewObject(intentClass, "(Landroid/content/Context;Ljava/lang/Class;)V", {context, receiverClass});
    {
      LocalRef self = jni.CallObjectMethod(receiverIntent, "putExtra", PutStringExtra, {"sent", "sent"});
    }
    LocalRef pendingClass = jni.FindClass("android.app.PendingIntent");
    int flags = jni.GetStaticIntField(pendingClass, "FLAG_UPDATE_CURRENT");
    // Android 12 refuses a pending intent that does not state its mutability (FLAG_IMMUTABLE exists from 23).
    if (sdk >= 23) flags |= jni.GetStaticIntField(pendingClass, "FLAG_IMMUTABLE");
    // The request code is always 0, so a repeated share matches the earlier pending intent, and
    // the update flag refreshes its extras instead of adding another.
    LocalRef pending = jni.CallStaticObjectMethod(
        pendingClass, "getBroadcast", "(Landroid/content/Context;ILandroid/content/Intent;I)Landroid/app/PendingIntent;",
        {context, 0, receiverIntent, flags});
    LocalRef sender = jni.CallObjectMethod(pending, "getIntentSender", "()Landroid/content/IntentSender;");
    LocalRef chooser = jni.CallStaticObjectMethod(
        intentClass, "createChooser",
        "(Landroid/content/Intent;Ljava/lang/CharSequence;Landroid/content/IntentSender;)Landroid/content/Intent;",
        {intent, chooserTitle, sender});
    // This runs outside the try block, so a Java exception from the chooser or the start goes to
    // the caller instead of into the outcome.
    jni.CallVoidMethod(activity, "startActivity", "(Landroid/content/Intent;)V", {chooser});
  } else {
    LocalRef chooser = jni.CallStaticObjectMethod(
        intentClass, "createChooser", "(Landroid/content/Intent;Ljava/lang/CharSequence;)Landroid/content/Intent;",
        {intent, chooserTitle});
    jni.CallVoidMethod(activity, "startActivity", "(Landroid/content/Intent;)V", {chooser});
  }
  return outcome;
}

}  // namespace java_tests
