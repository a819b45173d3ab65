#pragma once
#include <httplib.h>

#include <string>
#include <thread>

#include "tests/kits/TestCertificates.hpp"

namespace kits_tests {

// An HTTPS server on 127.0.0.1 with an ephemeral port. Register handlers on Server(), then Start().
class TestHttpsServer {
 public:
  explicit TestHttpsServer(const TestCertificates& certificates);
  ~TestHttpsServer();
  TestHttpsServer(const TestHttpsServer&) = delete;
  TestHttpsServer& operator=(const TestHttpsServer&) = delete;

  httplib::Server& Server() { return _server; }
  void Start();
  std::string Url(const std::string& path) const;
  int Port() const { return _port; }

 private:
  httplib::SSLServer _server;
  std::thread _thread;
  int _port = -1;
};

}  // namespace kits_tests
