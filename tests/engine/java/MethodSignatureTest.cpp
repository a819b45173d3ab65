/*
 * Checks the parser for JNI type descriptors: Parse splits a method descriptor into its parameter
 * types and return type, and ParseField reads exactly one type. Text it cannot accept has to end
 * in a JavaException that carries a Java class name.
 */
#include <gtest/gtest.h>

#include "engine/java/JavaException.hpp"
#include "engine/java/MethodSignature.hpp"

namespace {

using engine::java::JavaException;
using engine::java::MethodSignature;
using Kind = MethodSignature::Kind;

TEST(MethodSignature, ParsesParametersAndReturn) {
  const auto sig = MethodSignature::Parse("(Landroid/content/Context;ILandroid/content/Intent;I)Landroid/app/PendingIntent;");
  ASSERT_EQ(sig.Parameters().size(), 4u);
  EXPECT_EQ(sig.Parameters()[0].kind, Kind::Object);
  EXPECT_EQ(sig.Parameters()[0].className, "android/content/Context");
  EXPECT_EQ(sig.Parameters()[1].kind, Kind::Int);
  EXPECT_EQ(sig.Parameters()[3].kind, Kind::Int);
  EXPECT_EQ(sig.Return().className, "android/app/PendingIntent");

  const auto arrays = MethodSignature::Parse("([Ljava/lang/String;[I)Z");
  // An array keeps its whole descriptor as the class name, while a plain object type loses its L
  // and semicolon.
  EXPECT_EQ(arrays.Parameters()[0].className, "[Ljava/lang/String;");
  EXPECT_EQ(arrays.Parameters()[1].className, "[I");
  EXPECT_EQ(arrays.Return().kind, Kind::Boolean);
  EXPECT_EQ(MethodSignature::Parse("()V").Return().kind, Kind::Void);
}

TEST(MethodSignature, RefusesMalformedAndUnsupported) {
  // J and D are real JNI types, long and double, yet they are refused just like the unknown Q.
  for (const char* bad : {"", "V", "(V)V", "(Ljava/lang/String)V", "(L;)V", "(I", "()", "()VV", "(Q)V", "(J)V",
                          "(Ljava.lang.String;)V", "()[", "(D)V"}) {
    SCOPED_TRACE(bad);
    try {
      MethodSignature::Parse(bad);
      ADD_FAILURE() << "accepted";
    } catch (const JavaException& e) {
      EXPECT_EQ(e.JavaClass(), "java.lang.IllegalArgumentException");
    }
  }
  EXPECT_THROW(MethodSignature::ParseField("V"), JavaException);
  // V is only a return type, and II leaves a second type over.
  EXPECT_THROW(MethodSignature::ParseField("II"), JavaException);
  EXPECT_EQ(MethodSignature::ParseField("Ljava/lang/String;").className, "java/lang/String");
}

}  // namespace
