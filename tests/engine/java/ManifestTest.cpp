// The manifest entries the share sequence depends on. The file provider's entry and the paths
// resource are also exercised for real by the JVM tests, which read them as the device would.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

std::string Read(const char* path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The text of the first element with that tag whose attributes contain `marker`.
std::string Element(const std::string& xml, const std::string& tag, const std::string& marker) {
  std::size_t pos = 0;
  while ((pos = xml.find("<" + tag, pos)) != std::string::npos) {
    const std::size_t end = xml.find('>', pos);
    const std::string element = xml.substr(pos, end - pos);
    if (element.find(marker) != std::string::npos) return element;
    pos = end;
  }
  return {};
}

TEST(Manifest, ReceiverIsDeclaredAndNotExported) {
  const std::string manifest = Read(ZOBRIN_ANDROID_MANIFEST);
  const std::string receiver = Element(manifest, "receiver", "com.quorvel.androidmodules.Broadcast");
  ASSERT_FALSE(receiver.empty());
  EXPECT_NE(receiver.find("android:exported=\"false\""), std::string::npos);
  // No intent filter (the element has no children): only the explicit pending intent can reach it.
  EXPECT_EQ(receiver.back(), '/') << receiver;
}

TEST(Manifest, FileProviderUsesTheAppsAuthorityAndPaths) {
  const std::string manifest = Read(ZOBRIN_ANDROID_MANIFEST);
  const std::string provider = Element(manifest, "provider", "androidx.core.content.FileProvider");
  ASSERT_FALSE(provider.empty());
  EXPECT_NE(provider.find("android:authorities=\"${applicationId}.provider\""), std::string::npos);
  EXPECT_NE(provider.find("android:exported=\"false\""), std::string::npos);
  EXPECT_NE(provider.find("android:grantUriPermissions=\"true\""), std::string::npos);
  EXPECT_NE(manifest.find("android:resource=\"@xml/file_paths\""), std::string::npos);

  // Only the shared folder: a root over the whole data folder would hand out the store too.
  const std::string paths = Read(ZOBRIN_ANDROID_RES "/xml/file_paths.xml");
  for (const char* root : {"files-path", "external-files-path"}) {
    SCOPED_TRACE(root);
    const std::string element = Element(paths, root, "path=");
    EXPECT_NE(element.find("path=\"share/\""), std::string::npos) << element;
  }
  for (const char* wholeFolder : {"path=\".\"", "path=\"\"", "path=\"/\"", "path=\"./\""}) {
    EXPECT_EQ(paths.find(wholeFolder), std::string::npos) << wholeFolder;
  }
}

}  // namespace
