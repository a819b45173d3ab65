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

// Threads the JVM knows of, daemon helpers included.
int JvmThreads(JNIEnv* env) {
  jclass factory = env->FindClass("java/lang/management/ManagementFactory");
  jmethodID bean = env->GetStaticMethodID(factory, "getThreadMXBean", "()Ljava/lang/management/ThreadMXBean;");
  jobject threads = env->CallStaticObjectMethod(factory, bean);
  jclass beanClass = env->FindClass("java/lang/management/ThreadMXBean");
  jmethodID count = env->GetMethodID(beanClass, "getThreadCount", "()I");
  const int n = env->CallIntMethod(threads, count);
  env->DeleteLocalRef(beanClass);
  env->DeleteLocalRef(threads);
  env->DeleteLocalRef(factory);
  return n;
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
  // Once, so that the JVM's own helpers of HTTPS (and the deadline's thread) exist before counting.
  ASSERT_TRUE(Send(Request(HttpMethod::Get, "/ping")).IsSuccess());
  const int before = JvmThreads(env);

  int during = 0;
  bool attachedAfter = false;
  std::thread worker([&] {
    EXPECT_EQ(Send(Request(HttpMethod::Get, "/ping")).body, "pong");
    JNIEnv* mine = nullptr;
    attachedAfter = vm->GetEnv(reinterpret_cast<void**>(&mine), JNI_VERSION_1_6) == JNI_OK;
    EXPECT_EQ(Send(Request(HttpMethod::Get, "/ping")).body, "pong");
    during = JvmThreads(mine);
  });
  worker.join();
  EXPECT_TRUE(attachedAfter);
  EXPECT_EQ(during, before + 1);
  EXPECT_EQ(JvmThreads(env), before);
  JNIEnv* main = nullptr;
  EXPECT_EQ(vm->GetEnv(reinterpret_cast<void**>(&main), JNI_VERSION_1_6), JNI_OK);
}

INSTANTIATE_TEST_SUITE_P(Java, JavaHttpClientThreadTest,
                         testing::Values(HttpClientUnderTest{"HttpURLConnection", &SendOverJava}), ClientName);

}  // namespace kits_tests
