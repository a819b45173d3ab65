#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "engine/java/jni/EmbeddedJvm.hpp"
#include "kits/http/JavaHttpClient.hpp"
#include "tests/kits/HttpClientContract.hpp"

namespace kits_tests {
namespace {

using kits::http::HttpRequest;
using kits::http::HttpResponse;
using kits::http::JavaHttpClient;

// The JVM starts on the test's main thread, whose class loader sees the app's classes, as
// Android's main thread does.
JavaVM* Jvm() {
  static JavaVM* vm = [] {
    JavaVM* created = engine::java::EmbeddedJvm::Get({"-Djava.class.path=" ZOBRIN_JVM_CLASSPATH});
    std::string error;
    if (!JavaHttpClient::Install(created, error)) ADD_FAILURE() << error;
    return created;
  }();
  return vm;
}

HttpResponse SendOverJava(const HttpRequest& request) {
  Jvm();
  return JavaHttpClient::Send(request);
}

}  // namespace

INSTANTIATE_TEST_SUITE_P(Java, HttpClientContract,
                         testing::Values(HttpClientUnderTest{"HttpURLConnection", &SendOverJava}), ClientName);

// A kit's worker thread is attached for its requests and detached when it ends; a thread that
// was attached already (the main thread here) stays attached.
class JavaHttpClientThreadTest : public HttpClientContract {};

TEST_P(JavaHttpClientThreadTest, AWorkerThreadIsAttachedWhileItLivesAndDetachedWhenItEnds) {
  server.Server().Get("/ping",
                      [](const httplib::Request&, httplib::Response& res) { res.set_content("pong", "text/plain"); });
  server.Start();
  JavaVM* vm = Jvm();
  JNIEnv* env = nullptr;
  ASSERT_EQ(vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6), JNI_OK);
  // The worker's own java.lang.Thread tells whether it is still attached: a thread detached from
  // the JVM ends there. Counting the JVM's threads instead would also count those it starts itself.
  jobject workerThread = nullptr;
  bool attachedAfter = false;
  std::thread worker([&] {
    EXPECT_EQ(Send(Request(HttpMethod::Get, "/ping")).body, "pong");
    JNIEnv* mine = nullptr;
    attachedAfter = vm->GetEnv(reinterpret_cast<void**>(&mine), JNI_VERSION_1_6) == JNI_OK;
    if (!attachedAfter) return;
    EXPECT_EQ(Send(Request(HttpMethod::Get, "/ping")).body, "pong");
    jclass threadClass = mine->FindClass("java/lang/Thread");
    jobject self = mine->CallStaticObjectMethod(
        threadClass, mine->GetStaticMethodID(threadClass, "currentThread", "()Ljava/lang/Thread;"));
    workerThread = mine->NewGlobalRef(self);
    mine->DeleteLocalRef(self);
    mine->DeleteLocalRef(threadClass);
  });
  worker.join();
  ASSERT_TRUE(attachedAfter);
  ASSERT_NE(workerThread, nullptr);
  jclass threadClass = env->FindClass("java/lang/Thread");
  const bool aliveAfterEnd = env->CallBooleanMethod(workerThread, env->GetMethodID(threadClass, "isAlive", "()Z"));
  env->DeleteLocalRef(threadClass);
  env->DeleteGlobalRef(workerThread);
  EXPECT_FALSE(aliveAfterEnd);
  JNIEnv* main = nullptr;
  EXPECT_EQ(vm->GetEnv(reinterpret_cast<void**>(&main), JNI_VERSION_1_6), JNI_OK);
}

INSTANTIATE_TEST_SUITE_P(Java, JavaHttpClientThreadTest,
                         testing::Values(HttpClientUnderTest{"HttpURLConnection", &SendOverJava}), ClientName);

}  // namespace kits_tests
