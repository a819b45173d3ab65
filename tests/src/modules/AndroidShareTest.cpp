// The game's share bridge over both Java bridges: the desktop model and real JNI on an embedded
// JVM with the stand-in Android classes and the app's own receiver and manifest.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "src/modules/external/Android.hpp"
#include "tests/support/java/BridgeFixture.hpp"

namespace share_tests {
namespace {

using engine::java::LocalRef;
using java_tests::ExtraIntent;
using java_tests::ExtraSender;
using java_tests::ExtraStream;
using java_tests::ExtraText;
using java_tests::ExtraTitle;
using java_tests::Impl;
using java_tests::Getter;
using java_tests::ParcelableExtra;
using java_tests::StringExtra;
using Modules::External::Android;

// These mirror Android's own constants. The first two are PendingIntent flags and the third is an
// Intent flag, so they are compared against different objects below.
constexpr int FlagUpdateCurrent = 134217728;
constexpr int FlagImmutable = 67108864;
constexpr int FlagGrantRead = 1;

class AndroidShareTest : public testing_support::BridgeFixture {
 protected:
  // A text share opens a chooser whose sender reports the pick to this app's own receiver.
  void ExpectChooserReportingToTheReceiver() {
    // The text ends in an emoji, four bytes in UTF-8. JNI's modified UTF-8 encodes such characters
    // differently, so a plain byte copy across the bridge would not bring it back unchanged.
    Android::Share("Play with me \xF0\x9F\x8E\xAE", {}, "text/plain", "Share with:");
    // Taken before LastShare and the getters, whose own references would otherwise be counted as
    // left over from the share.
    EXPECT_EQ(jni().LiveLocalRefs(), 0);
    Started s = LastShare();
    ASSERT_TRUE(s.chooser);
    EXPECT_EQ(Getter(jni(), s.chooser, "getAction"), "android.intent.action.CHOOSER");
    {
      LocalRef title = jni().CallObjectMethod(s.chooser, "getCharSequenceExtra",
                                              "(Ljava/lang/String;)Ljava/lang/CharSequence;", {ExtraTitle});
      EXPECT_EQ(jni().ToString(title), "Share with:");
    }
    ASSERT_TRUE(s.target);
    EXPECT_EQ(Getter(jni(), s.target, "getAction"), "android.intent.action.SEND");
    EXPECT_EQ(Getter(jni(), s.target, "getType"), "text/plain");
    EXPECT_EQ(StringExtra(jni(), s.target, ExtraText), "Play with me \xF0\x9F\x8E\xAE");
    EXPECT_FALSE(HasExtra(s.target, ExtraStream));
    // With nothing attached there is no read permission to grant, so the intent carries no flags.
    EXPECT_EQ(Flags(s.target), 0);

    // The sender's broadcast is explicit: this app's receiver, with "sent" = "sent".
    LocalRef sender = ParcelableExtra(jni(), s.chooser, ExtraSender);
    ASSERT_TRUE(sender);
    LocalRef pending = jni().CallObjectMethod(sender, "getPendingIntent", "()Landroid/app/PendingIntent;");
    EXPECT_EQ(jni().CallIntMethod(pending, "getRequestCode", "()I"), 0);
    LocalRef receiverIntent = jni().CallObjectMethod(pending, "getIntent", "()Landroid/content/Intent;");
    EXPECT_EQ(StringExtra(jni(), receiverIntent, "sent"), "sent");
    LocalRef component = jni().CallObjectMethod(receiverIntent, "getComponent", "()Landroid/content/ComponentName;");
    EXPECT_EQ(Getter(jni(), component, "getClassName"), "com.quorvel.androidmodules.Broadcast");
    EXPECT_EQ(Getter(jni(), component, "getPackageName"), setup.packageName);
  }
};

TEST_P(AndroidShareTest, SdkLevelIsReadOnEveryCall) {
  // Passes on the level the harness starts with, before the test changes it.
  EXPECT_TRUE(Android::Is22OrHigher());
  {
    LocalRef version = jni().FindClass("android.os.Build$VERSION");
    // Changed directly in the static field between calls: 21 must turn the answer to false and 22
    // back to true. A level remembered from the first call would fail here.
    jni().SetStaticIntField(version, "SDK_INT", 21);
  }
  EXPECT_FALSE(Android::Is22OrHigher());
  {
    LocalRef version = jni().FindClass("android.os.Build$VERSION");
    jni().SetStaticIntField(version, "SDK_INT", 22);
  }
  EXPECT_TRUE(Android::Is22OrHigher());
}

TEST_P(AndroidShareTest, NewSystemsGetAChooserThatReportsToTheAppsReceiver) {
  // The first level with a reporting chooser, and the harness's own device; the pending
  // intent's flags per level are checked below.
  for (int sdk : {22, 30}) {
    SCOPED_TRACE(sdk);
    UseSdk(sdk);
    ExpectChooserReportingToTheReceiver();
  }
}

TEST_P(AndroidShareTest, EachPickedTargetReachesTheRegistryObjectOnTheNextFrame) {
  Android::Share("text", {}, "text/plain", "Share with:");
  ASSERT_TRUE(harness->PickChooserTarget());
  // The pick has been made but is not delivered yet; the registry object hears of it when the next
  // frame runs.
  EXPECT_EQ(recorder->calls, 0);
  backend->Step();
  EXPECT_EQ(recorder->calls, 1);
  // The same chooser is picked from again without a new share, so the report must not be used up
  // by the first pick.
  ASSERT_TRUE(harness->PickChooserTarget());
  backend->Step();
  EXPECT_EQ(recorder->calls, 2);
}

struct SdkCase {
  int sdk;
  bool hasSender;
  // Compared only when hasSender is true, since without a sender there is no pending intent to
  // ask.
  int pendingFlags;
};

// Covers both sides of each change: 21 has no sender at all, 22 has one with the update flag
// alone, and from 23 on the immutable flag is added.
TEST_P(AndroidShareTest, PendingIntentFlagsPerSdkLevel) {
  // Android 12 refuses a pending intent without a mutability flag: 31 must work too.
  for (const SdkCase& c : {SdkCase{21, false, 0}, SdkCase{22, true, FlagUpdateCurrent},
                           SdkCase{23, true, FlagUpdateCurrent | FlagImmutable},
                           SdkCase{30, true, FlagUpdateCurrent | FlagImmutable},
                           SdkCase{31, true, FlagUpdateCurrent | FlagImmutable},
                           SdkCase{34, true, FlagUpdateCurrent | FlagImmutable}}) {
    SCOPED_TRACE(c.sdk);
    UseSdk(c.sdk);
    Android::Share("text", {}, "text/plain", "Share with:");
    Started s = LastShare();
    ASSERT_TRUE(s.chooser);
    EXPECT_EQ(HasExtra(s.chooser, ExtraSender), c.hasSender);
    if (c.hasSender) {
      EXPECT_EQ(PendingFlags(s.chooser), c.pendingFlags);
    }
    // The pick reports whether it could be sent anywhere, so at level 21 it must return false even
    // though a chooser was opened.
    EXPECT_EQ(harness->PickChooserTarget(), c.hasSender);
  }
}

TEST_P(AndroidShareTest, OldSystemsCreateNoReceiverIntentOrPendingIntent) {
  UseSdk(21);
  // Tracing has to be on before the share. Looking at the finished chooser would only show that no
  // sender was attached, while the trace also shows objects that were created and then left
  // unused.
  jni().SetRefTracing(true);
  Android::Share("text", {}, "text/plain", "Share with:");
  for (const auto& e : jni().RefTrace()) {
    EXPECT_EQ(e.what.find("Broadcast"), std::string::npos) << e.what;
    EXPECT_EQ(e.what.find("PendingIntent"), std::string::npos) << e.what;
    EXPECT_EQ(e.what.find("getBroadcast"), std::string::npos) << e.what;
  }
  // Switched off before the lookups below, so that the test's own references stay out of the
  // trace.
  jni().SetRefTracing(false);
  Started s = LastShare();
  ASSERT_TRUE(s.target);
  EXPECT_EQ(StringExtra(jni(), s.target, ExtraText), "text");
  // Nothing can report a pick, so nothing reaches the registry object.
  EXPECT_FALSE(harness->PickChooserTarget());
  backend->Step();
  EXPECT_EQ(recorder->calls, 0);
}

TEST_P(AndroidShareTest, OnlyTheFirstPresentPathIsAttachedWithAReadGrant) {
  const std::string first = WriteFile("share_screenshot.jpg");
  const std::string second = WriteFile("other.jpg");
  // Both files exist, and the stream checked below names the first one alone; the second is passed
  // over without an error in the log.
  Android::Share("score", {first, second}, "image/*", "Share with:");
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
  Started s = LastShare();
  ASSERT_TRUE(s.target);
  EXPECT_EQ(Getter(jni(), s.target, "getType"), "image/*");
  // Masked because only the read grant matters here; other flags may be set as well.
  EXPECT_EQ(Flags(s.target) & FlagGrantRead, FlagGrantRead);
  EXPECT_EQ(Flags(s.chooser) & FlagGrantRead, FlagGrantRead);  // the chooser passes the grant on
  // The authority is the app's package name followed by ".provider"; the shared folder is "share".
  EXPECT_EQ(Stream(s.target), "content://" + setup.packageName + ".provider/share/share_screenshot.jpg");
  EXPECT_TRUE(log.Contains("class androidx.core.content.FileProvider"));
}

TEST_P(AndroidShareTest, TheAuthorityFollowsThePackageName) {
  // The package name is part of the set-up the harness is made from, so the old harness is dropped
  // before the name changes and a new one is made after it.
  Drop();
  setup.packageName = "org.example.zobrin";
  Make();
  Android::Share("score", {WriteFile("shot.jpg")}, "image/*", "Share with:");
  // Searching backwards from position 0 can match at the very start only, which makes this a
  // prefix test.
  EXPECT_EQ(Stream(LastShare().target).rfind("content://org.example.zobrin.provider/", 0), 0u);
}

struct PathsCase {
  const char* name;
  // An entry without a value stands for a file that is absent, which is a different input from a
  // list with no entries.
  std::vector<std::optional<std::string>> paths;
};

// The first entry alone decides. In the case with two entries the second is a real file, yet it is
// not moved up to take the place of the absent first one.
TEST_P(AndroidShareTest, WithoutAFirstPathTheTextGoesAloneWithTheCallersType) {
  for (const PathsCase& c : {PathsCase{"absent entry", {std::nullopt}},
                             PathsCase{"absent first of two", {std::nullopt, WriteFile("shot.jpg")}},
                             PathsCase{"empty", {}}}) {
    SCOPED_TRACE(c.name);
    Android::Share("text only", c.paths, "text/plain", "Share with:");
    Started s = LastShare();
    ASSERT_TRUE(s.target);
    EXPECT_EQ(Getter(jni(), s.target, "getType"), "text/plain");
    EXPECT_FALSE(HasExtra(s.target, ExtraStream));
    EXPECT_EQ(Flags(s.target), 0);
    EXPECT_EQ(StringExtra(jni(), s.target, ExtraText), "text only");
  }
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
}

TEST_P(AndroidShareTest, APathTheProviderRefusesBecomesAPlainTextShare) {
  jni().SetRefTracing(true);
  Android::Share("score", {std::string("/etc/hostname")}, "image/*", "Share with:");
  // The exception must not leave references behind, so this is checked before the helpers below
  // create their own.
  EXPECT_EQ(jni().LiveLocalRefs(), 0);
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "cannot attach /etc/hostname: java.lang.IllegalArgumentException"), 1);
  EXPECT_TRUE(log.Contains("class androidx.core.content.FileProvider"));
  // Released newest first, also through the failure.
  testing_support::ExpectReleasedNewestFirst(jni().RefTrace());
  jni().SetRefTracing(false);
  Started s = LastShare();
  ASSERT_TRUE(s.chooser);  // the chooser still opens
  ASSERT_TRUE(s.target);
  EXPECT_EQ(Getter(jni(), s.target, "getType"), "text/plain");
  EXPECT_FALSE(HasExtra(s.target, ExtraStream));
  EXPECT_EQ(Flags(s.target), 0);
  EXPECT_EQ(StringExtra(jni(), s.target, ExtraText), "score");
}

TEST_P(AndroidShareTest, ReferencesAreReleasedNewestFirstOnASuccessfulShare) {
  jni().SetRefTracing(true);
  Android::Share("score", {WriteFile("shot.jpg")}, "image/*", "Share with:");
  testing_support::ExpectReleasedNewestFirst(jni().RefTrace());
  // Guards the order check above against passing on an empty or nearly empty trace.
  EXPECT_GT(jni().RefTrace().size(), 20u);
  EXPECT_EQ(jni().LiveLocalRefs(), 0);
}

// Runs every test of the suite once on each bridge, so both have to behave alike. The name given
// here becomes part of the test name and shows which bridge failed.
INSTANTIATE_TEST_SUITE_P(Bridges, AndroidShareTest,
                         ::testing::Values(Impl{"Desktop", &java_tests::MakeDesktopHarness},
                                           Impl{"Jni", &java_tests::MakeJniHarness}),
                         [](const ::testing::TestParamInfo<Impl>& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace share_tests
