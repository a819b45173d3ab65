/*
 * Runs an httplib SSL server on a background thread for the length of a test. Start binds a port,
 * launches the accept loop and waits until it runs; the destructor stops the loop and joins the
 * thread. Url is useful only after Start, as the port is -1 until then.
 */
#include "tests/kits/TestHttpsServer.hpp"

#include <chrono>
#include <stdexcept>

namespace kits_tests {

TestHttpsServer::TestHttpsServer(const TestCertificates& certificates)
    : _server(certificates.ServerCertificate(), certificates.ServerKey()) {
  if (!_server.is_valid()) throw std::runtime_error("SSLServer rejected the test certificate");
}

TestHttpsServer::~TestHttpsServer() {
  // Not joinable when Start was never called or failed to bind.
  if (_thread.joinable()) {
    _server.stop();
    _thread.join();
  }
}

void TestHttpsServer::Start() {
  // Bound on the calling thread, so the port is known before the loop starts.
  _port = _server.bind_to_any_port("127.0.0.1");
  if (_port <= 0) throw std::runtime_error("cannot bind the test server");
  _thread = std::thread([this] { _server.listen_after_bind(); });
  // stop() before the accept loop runs would be lost, and the destructor would hang.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!_server.is_running()) {
    if (std::chrono::steady_clock::now() > deadline) throw std::runtime_error("test server did not start");
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

std::string TestHttpsServer::Url(const std::string& path) const {
  return "https://127.0.0.1:" + std::to_string(_port) + path;
}

}  // namespace kits_tests
