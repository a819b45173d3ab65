// One suite over both bridges: the calls the game's share makes, and the stand-in Android classes
// it makes them on, behave the same on the desktop model and on real JNI. The share itself is
// checked in tests/src/modules/AndroidShareTest.cpp.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/java/IJavaBridge.hpp"
#include "tests/support/java/BridgeFixture.hpp"

namespace java_tests {
namespace {

using engine::java::IJavaBridge;
using engine::java::JavaException;
using engine::java::LocalRef;

// A JNI method descriptor: parameter types in brackets, then the return type. The lookup goes by
// name and descriptor together, so a single wrong character means the method is not found.
constexpr const char* UriForFile = "(Landroid/content/Context;Ljava/lang/String;Ljava/io/File;)Landroid/net/Uri;";

// Each TEST_P below runs once for every bridge listed in INSTANTIATE_TEST_SUITE_P at the end, so
// an expectation here has to hold for both.
class BridgeContract : public testing_support::BridgeFixture {
 protected:
  // FileProvider.getUriForFile for the app's own authority.
  std::string UriFor(const std::string& path, std::string authority = {}) {
    if (authority.empty()) authority = setup.packageName + ".provider";
    // Every reference is a local LocalRef, released when this method returns or when getUriForFile
    // throws. The tests rely on that when they expect no live references after a refused path.
    LocalRef provider = jni().FindClass("androidx.core.content.FileProvider");
    LocalRef fileClass = jni().FindClass("java.io.File");
    LocalRef file = jni().NewObject(fileClass, "(Ljava/lang/String;)V", {path});
    LocalRef activity = jni().GetCurrentActivity();
    LocalRef uri = jni().CallStaticObjectMethod(provider, "getUriForFile", UriForFile, {activity, authority, file});
    return jni().ToString(uri);
  }
};

TEST_P(BridgeContract, ProviderServesOnlyFilesBelowTheSharedFolder) {
  const std::string shared = SharedDir();
  std::filesystem::create_directories(shared + "/sub");
  // Both links lie inside the shared folder but lead out of it. A check of the path's text alone
  // would let them through; only resolving the link shows where the file really is.
  std::filesystem::create_symlink("/etc", shared + "/link");
  std::ofstream(setup.filesDir + "/prefs.db") << "store";
  std::filesystem::create_symlink(setup.filesDir + "/prefs.db", shared + "/store-link");
  struct Case {
    std::string path;
    bool served;
  };
  // The test writes none of the shot.jpg files, yet some must be served: the decision rests on
  // where the path leads, not on whether the file exists. "/sub/../shot.jpg" comes back to the
  // shared folder and is served, while "/../prefs.db" leaves it and is refused.
  const std::vector<Case> cases = {
      {shared + "/shot.jpg", true},
      {shared + "/sub/shot.jpg", true},
      {shared + "/sub/../shot.jpg", true},
      // The rest of the data folder is private: the store, the outbox, the settings.
      {setup.filesDir + "/prefs.db", false},
      {setup.filesDir + "/analytics_outbox.jsonl", false},
      {setup.filesDir + "/sub/shot.jpg", false},
      {shared + "/../prefs.db", false},
      {shared + "/store-link", false},             // a link to the store
      {shared + "-sibling/shot.jpg", false},       // shares the folder's name as a prefix
      {shared, false},                             // the folder itself is no file
      {shared + "/link/hostname", false},          // a link out of the folder
      {setup.filesDir + "/../outside.jpg", false},
      {"/etc/hostname", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    if (c.served) {
      EXPECT_NO_THROW(UriFor(c.path));
    } else {
      try {
        UriFor(c.path);
        // ADD_FAILURE rather than FAIL, which would return from the test and skip the remaining
        // paths.
        ADD_FAILURE() << "served";
      } catch (const JavaException& e) {
        EXPECT_EQ(e.JavaClass(), "java.lang.IllegalArgumentException");
        EXPECT_NE(e.Message().find("Failed to find configured root"), std::string::npos) << e.Message();
      }
    }
    // Holds after a refusal as well as after a success, so the exception path has released its
    // references too.
    EXPECT_EQ(jni().LiveLocalRefs(), 0);
  }
}

TEST_P(BridgeContract, ContentUriEncodesTheFileNameAsAndroidDoes) {
  // Each UTF-8 byte outside the unreserved set is written as its own %XX: the two bytes of "м"
  // become %D0%BC, a space becomes %20 and the emoji takes four groups. The "share" segment stands
  // for the shared folder, so the real path does not show in the URI.
  EXPECT_EQ(UriFor(SharedDir() + "/мой снимок 😀.jpg"),
            "content://com.quorvel.zobrinrun.provider/share/"
            "%D0%BC%D0%BE%D0%B9%20%D1%81%D0%BD%D0%B8%D0%BC%D0%BE%D0%BA%20%F0%9F%98%80.jpg");
  // Brackets, the tilde and the slash between folder and file stay as they are.
  EXPECT_EQ(UriFor(SharedDir() + "/a/b(1)~x.jpg"), "content://com.quorvel.zobrinrun.provider/share/a/b(1)~x.jpg");
}

TEST_P(BridgeContract, UnknownAuthorityIsRefused) {
  try {
    UriFor(WriteFile("shot.jpg"), "org.example.other.provider");
    FAIL() << "served";
  } catch (const JavaException& e) {
    EXPECT_EQ(e.JavaClass(), "java.lang.IllegalArgumentException");
    EXPECT_NE(e.Message().find("Couldn't find meta-data for provider"), std::string::npos);
  }
}

TEST_P(BridgeContract, SdkIntIsReadAnewEachTime) {
  LocalRef version = jni().FindClass("android.os.Build$VERSION");
  EXPECT_EQ(jni().GetStaticIntField(version, "SDK_INT"), 30);
  // Writes the field through the bridge and reads it back twice with different values, so a bridge
  // that remembered the first answer would fail.
  jni().SetStaticIntField(version, "SDK_INT", 21);
  EXPECT_EQ(jni().GetStaticIntField(version, "SDK_INT"), 21);
  jni().SetStaticIntField(version, "SDK_INT", 22);
  EXPECT_EQ(jni().GetStaticIntField(version, "SDK_INT"), 22);
}

TEST_P(BridgeContract, Android12RefusesPendingIntentWithoutMutability) {
  // Android 12 is API level 31, the first where a pending intent must say whether it is mutable.
  UseSdk(31);
  LocalRef intentClass = jni().FindClass("android.content.Intent");
  LocalRef receiverClass = jni().FindClass("com.quorvel.androidmodules.Broadcast");
  LocalRef activity = jni().GetCurrentActivity();
  LocalRef receiverIntent =
      jni().NewObject(intentClass, "(Landroid/content/Context;Ljava/lang/Class;)V", {activity, receiverClass});
  LocalRef pendingClass = jni().FindClass("android.app.PendingIntent");
  // The two ints are the request code and the flags; the calls below pass 0 for the first.
  const char* sig = "(Landroid/content/Context;ILandroid/content/Intent;I)Landroid/app/PendingIntent;";
  const int update = jni().GetStaticIntField(pendingClass, "FLAG_UPDATE_CURRENT");
  const int immutable = jni().GetStaticIntField(pendingClass, "FLAG_IMMUTABLE");
  // Bits 27 and 26. They do not overlap, so the | below keeps both flags intact.
  EXPECT_EQ(update, 134217728);
  EXPECT_EQ(immutable, 67108864);
  try {
    LocalRef p = jni().CallStaticObjectMethod(pendingClass, "getBroadcast", sig, {activity, 0, receiverIntent, update});
    FAIL() << "accepted";
  } catch (const JavaException& e) {
    EXPECT_EQ(e.JavaClass(), "java.lang.IllegalArgumentException");
    EXPECT_NE(e.Message().find("FLAG_IMMUTABLE"), std::string::npos);
  }
  // The same arguments with the immutable flag added. That this one passes shows the missing flag
  // was the reason for the refusal above.
  LocalRef p =
      jni().CallStaticObjectMethod(pendingClass, "getBroadcast", sig, {activity, 0, receiverIntent, update | immutable});
  EXPECT_TRUE(p);
}

TEST_P(BridgeContract, UpdateCurrentReplacesTheExtrasOfTheEarlierPendingIntent) {
  LocalRef intentClass = jni().FindClass("android.content.Intent");
  LocalRef receiverClass = jni().FindClass("com.quorvel.androidmodules.Broadcast");
  LocalRef activity = jni().GetCurrentActivity();
  LocalRef pendingClass = jni().FindClass("android.app.PendingIntent");
  const char* sig = "(Landroid/content/Context;ILandroid/content/Intent;I)Landroid/app/PendingIntent;";
  // FLAG_UPDATE_CURRENT and FLAG_IMMUTABLE, with the values checked in the test above.
  const int flags = 134217728 | 67108864;
  // Both calls use the same request code and the same target class and differ only in the extra.
  // Android leaves extras out when it compares intents, so the second call finds the first pending
  // intent again instead of making a new one.
  auto broadcast = [&](const char* value) {
    LocalRef i = jni().NewObject(intentClass, "(Landroid/content/Context;Ljava/lang/Class;)V", {activity, receiverClass});
    {
      // putExtra returns the intent itself, which arrives as one more local reference. The inner
      // block releases it before the next call.
      LocalRef self = jni().CallObjectMethod(i, "putExtra",
                                             "(Ljava/lang/String;Ljava/lang/String;)Landroid/content/Intent;", {"k", value});
    }
    return jni().CallStaticObjectMethod(pendingClass, "getBroadcast", sig, {activity, 0, i, flags});
  };
  LocalRef first = broadcast("one");
  LocalRef second = broadcast("two");
  // Read through the first reference on purpose: it must show the value given to the second.
  LocalRef firstIntent = jni().CallObjectMethod(first, "getIntent", "()Landroid/content/Intent;");
  EXPECT_EQ(StringExtra(jni(), firstIntent, "k"), "two");
}

TEST_P(BridgeContract, StringsRoundTripUnchanged) {
  // JNI's own "modified UTF-8" encodes NUL and characters outside the BMP differently from
  // standard UTF-8, so the emoji, the clef and the embedded NUL would come back changed if a
  // bridge passed the bytes straight through. The NUL case gives its length, 3 + 1 + 6 = 10,
  // because a plain literal would end at the NUL.
  const std::vector<std::string> texts = {
      "",
      "plain ASCII",
      "Новый рекорд!!!",
      "Мой рекорд 😀👍🏽 в Zobrin Run 🏃‍♀️",
      "𝄞 outside the BMP",
      std::string("nul\0inside", 10),
  };
  LocalRef intentClass = jni().FindClass("android.content.Intent");
  // One intent serves all texts: each putExtra under "key" replaces the value before it, so a
  // stale value would show as a mismatch.
  LocalRef intent = jni().NewObject(intentClass, "()V");
  for (const std::string& text : texts) {
    SCOPED_TRACE(text);
    {
      LocalRef s = jni().NewString(text);
      EXPECT_EQ(jni().GetString(s), text);
    }
    {
      LocalRef self = jni().CallObjectMethod(
          intent, "putExtra", "(Ljava/lang/String;Ljava/lang/String;)Landroid/content/Intent;", {"key", text});
    }
    EXPECT_EQ(StringExtra(jni(), intent, "key"), text);
  }
  // Malformed UTF-8 turns into U+FFFD rather than into something shorter or longer.
  LocalRef bad = jni().NewString("a\xff" "b");
  // The literal is split because b is a hex digit: written together, the escape before it would
  // swallow it.
  EXPECT_EQ(jni().GetString(bad), "a\xEF\xBF\xBD" "b");
}

TEST_P(BridgeContract, CurrentActivityAndItsApplicationContext) {
  LocalRef activity = jni().GetCurrentActivity();
  ASSERT_TRUE(activity);
  EXPECT_TRUE(jni().IsInstanceOf(activity, "android.app.Activity"));
  LocalRef context = jni().CallObjectMethod(activity, "getApplicationContext", "()Landroid/content/Context;");
  EXPECT_TRUE(jni().IsInstanceOf(context, "android.content.Context"));
  // The application context is a Context but no Activity. The "thrown in Java" case further down
  // depends on this difference.
  EXPECT_FALSE(jni().IsInstanceOf(context, "android.app.Activity"));
  EXPECT_EQ(Getter(jni(), context, "getPackageName"), setup.packageName);
  LocalRef provider = jni().FindClass("androidx.core.content.FileProvider");
  // This is how Java prints a Class object, so FindClass has handed out the class itself and not
  // an instance of it.
  EXPECT_EQ(jni().ToString(provider), "class androidx.core.content.FileProvider");
}

TEST_P(BridgeContract, FailuresBecomeJavaExceptionsAndLeaveNoReference) {
  struct Case {
    const char* name;
    // Takes the bridge as a parameter, so the table's lambdas capture nothing and run on whichever
    // bridge is under test.
    std::function<void(IJavaBridge&)> run;
    const char* javaClass;
  };
  const std::vector<Case> cases = {
      {"missing class", [](IJavaBridge& j) { LocalRef c = j.FindClass("android.content.NoSuchThing"); },
       "java.lang.NoClassDefFoundError"},
      {"missing method",
       [](IJavaBridge& j) {
         LocalRef c = j.FindClass("android.content.Intent");
         LocalRef i = j.NewObject(c, "()V");
         // putExtra is there, but not with this descriptor for the int value, so the lookup fails
         // as if the name were unknown.
         LocalRef r = j.CallObjectMethod(i, "putExtra", "(Ljava/lang/String;I)Landroid/content/Intent;", {"k", 1});
       },
       "java.lang.NoSuchMethodError"},
      {"missing constructor",
       [](IJavaBridge& j) {
         LocalRef c = j.FindClass("android.content.Intent");
         LocalRef i = j.NewObject(c, "(I)V", {1});
       },
       "java.lang.NoSuchMethodError"},
      {"missing static field",
       [](IJavaBridge& j) {
         LocalRef c = j.FindClass("android.content.Intent");
         j.GetStaticIntField(c, "NO_SUCH_FLAG");
       },
       "java.lang.NoSuchFieldError"},
      {"argument of the wrong kind",
       [](IJavaBridge& j) {
         LocalRef c = j.FindClass("android.content.Intent");
         LocalRef i = j.NewObject(c, "()V");
         // A string where the descriptor says I. Plain JNI does not check arguments against the
         // descriptor, so the bridge has to compare them before it makes the call.
         LocalRef r = j.CallObjectMethod(i, "addFlags", "(I)Landroid/content/Intent;", {"one"});
       },
       "java.lang.IllegalArgumentException"},
      {"object of the wrong class",
       [](IJavaBridge& j) {
         LocalRef c = j.FindClass("android.content.Intent");
         LocalRef i = j.NewObject(c, "()V");
         LocalRef activity = j.GetCurrentActivity();
         // The value is a live object, but an Activity is no Parcelable, so its class has to be
         // checked and not just that it is an object.
         LocalRef r = j.CallObjectMethod(i, "putExtra",
                                         "(Ljava/lang/String;Landroid/os/Parcelable;)Landroid/content/Intent;",
                                         {"k", activity});
       },
       "java.lang.IllegalArgumentException"},
      {"too few arguments",
       [](IJavaBridge& j) {
         LocalRef c = j.FindClass("android.content.Intent");
         LocalRef i = j.NewObject(c, "()V");
         // The descriptor names one parameter and the argument list is left out.
         LocalRef r = j.CallObjectMethod(i, "setType", "(Ljava/lang/String;)Landroid/content/Intent;");
       },
       "java.lang.IllegalArgumentException"},
      {"wrong return kind",
       [](IJavaBridge& j) {
         LocalRef c = j.FindClass("android.content.Intent");
         LocalRef i = j.NewObject(c, "()V");
         // setType returns an Intent, so calling it as a void method contradicts its own
         // descriptor.
         j.CallVoidMethod(i, "setType", "(Ljava/lang/String;)Landroid/content/Intent;", {"x"});
       },
       "java.lang.IllegalArgumentException"},
      {"call on null",
       [](IJavaBridge& j) {
         // A default LocalRef refers to nothing and stands for Java's null.
         LocalRef nothing;
         j.CallVoidMethod(nothing, "startActivity", "(Landroid/content/Intent;)V", {nullptr});
       },
       "java.lang.NullPointerException"},
      {"static call on an object",
       [](IJavaBridge& j) {
         LocalRef activity = j.GetCurrentActivity();
         // The activity is an instance, while a static call needs a class reference as its first
         // argument.
         LocalRef r = j.CallStaticObjectMethod(activity, "createChooser",
                                               "(Landroid/content/Intent;Ljava/lang/CharSequence;)Landroid/content/Intent;",
                                               {nullptr, "t"});
       },
       "java.lang.IllegalArgumentException"},
      {"thrown in Java",
       [](IJavaBridge& j) {
         LocalRef c = j.FindClass("android.content.Intent");
         LocalRef i = j.NewObject(c, "()V");
         LocalRef activity = j.GetCurrentActivity();
         LocalRef context = j.CallObjectMethod(activity, "getApplicationContext", "()Landroid/content/Context;");
         // Android refuses to start an activity from a context that is no Activity unless the
         // intent carries the new-task flag, which this one lacks. The exception therefore comes
         // from the called method and not from the bridge's own checks.
         j.CallVoidMethod(context, "startActivity", "(Landroid/content/Intent;)V", {i});
       },
       "android.util.AndroidRuntimeException"},
      {"malformed descriptor",
       [](IJavaBridge& j) {
         LocalRef c = j.FindClass("android.content.Intent");
         LocalRef i = j.NewObject(c, "()V");
         // The semicolon that ends the class name is missing after String.
         LocalRef r = j.CallObjectMethod(i, "setType", "(Ljava/lang/String)Landroid/content/Intent;", {"x"});
       },
       "java.lang.IllegalArgumentException"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      c.run(jni());
      // Reports the case and goes on to the next one.
      ADD_FAILURE() << "no failure";
    } catch (const JavaException& e) {
      EXPECT_EQ(e.JavaClass(), c.javaClass) << e.what();
    }
    // Many cases have made a class, an intent or an activity reference before they fail; the
    // unwinding must have released them all.
    EXPECT_EQ(jni().LiveLocalRefs(), 0);
  }
  // The bridge is still usable: the pending Java exception was cleared.
  LocalRef s = jni().NewString("still fine");
  EXPECT_EQ(jni().GetString(s), "still fine");
}

// A Java exception thrown in the middle of a sequence of calls passes out of it, releasing its
// references on the way, newest first.
TEST_P(BridgeContract, AJavaExceptionUnwindsTheReferencesNewestFirst) {
  UseSdk(31);  // refuses a pending intent without a mutability flag
  jni().SetRefTracing(true);
  try {
    // By the time getBroadcast throws, six references are alive, from intentClass to pendingClass.
    // The one for the result is never made.
    LocalRef intentClass = jni().FindClass("android.content.Intent");
    LocalRef intent = jni().NewObject(intentClass, "()V");
    LocalRef receiverClass = jni().FindClass("com.quorvel.androidmodules.Broadcast");
    LocalRef activity = jni().GetCurrentActivity();
    LocalRef receiverIntent =
        jni().NewObject(intentClass, "(Landroid/content/Context;Ljava/lang/Class;)V", {activity, receiverClass});
    LocalRef pendingClass = jni().FindClass("android.app.PendingIntent");
    LocalRef pending = jni().CallStaticObjectMethod(
        pendingClass, "getBroadcast", "(Landroid/content/Context;ILandroid/content/Intent;I)Landroid/app/PendingIntent;",
        {activity, 0, receiverIntent, 134217728});
    FAIL() << "accepted";
  } catch (const JavaException&) {
  }
  EXPECT_EQ(jni().LiveLocalRefs(), 0);
  // Keeps the order check below from passing on an empty or nearly empty trace. Six references,
  // each with an entry for its creation and one for its release, give at least 12.
  EXPECT_GT(jni().RefTrace().size(), 10u);
  testing_support::ExpectReleasedNewestFirst(jni().RefTrace());
}

// The third argument names each instance after its bridge, so a failure reads as Desktop or Jni
// instead of an index. GoogleTest requires these names to be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(Bridges, BridgeContract,
                         ::testing::Values(Impl{"Desktop", &MakeDesktopHarness}, Impl{"Jni", &MakeJniHarness}),
                         [](const ::testing::TestParamInfo<Impl>& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace java_tests
