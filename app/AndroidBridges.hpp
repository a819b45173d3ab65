#pragma once

namespace app {

// Android only: the Java bridge over SDL's JVM and activity, with the share receiver bound, and the
// kits' HTTP client over java.net.HttpURLConnection. Called on the main thread, whose class loader
// sees the app's classes. A failure is logged; the game runs on without sharing or network.
void InstallAndroidBridges();

}  // namespace app
