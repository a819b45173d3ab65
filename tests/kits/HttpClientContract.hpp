/*
 * Gives HTTP client tests a shared fixture whose test parameter is the client's send function, so
 * one test body can run on different clients. A test registers its handlers on the server, starts
 * it, builds a request with Request() and hands it to Send(), which forwards to the parameter.
 * Request() fills in the server's URL and the certificate file of the fixture's own authority.
 */
#pragma once
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <ostream>
#include <string>

#include "kits/http/HttpRequest.hpp"
#include "kits/http/HttpResponse.hpp"
#include "tests/kits/TestCertificates.hpp"
#include "tests/kits/TestHttpsServer.hpp"
#include "tests/support/TempDir.hpp"

namespace kits_tests {

// A client the contract runs on: INSTANTIATE_TEST_SUITE_P(Name, HttpClientContract, Values(...)).
struct HttpClientUnderTest {
  std::string name;
  std::function<kits::http::HttpResponse(const kits::http::HttpRequest&)> send;
};
inline void PrintTo(const HttpClientUnderTest& client, std::ostream* out) { *out << client.name; }

// Each test starts its own server on 127.0.0.1 with a throwaway certificate authority.
class HttpClientContract : public ::testing::TestWithParam<HttpClientUnderTest> {
 protected:
  using HttpMethod = kits::http::HttpMethod;
  using HttpRequest = kits::http::HttpRequest;
  using HttpResponse = kits::http::HttpResponse;

  HttpResponse Send(const HttpRequest& request) { return GetParam().send(request); }

  HttpRequest Request(HttpMethod method, const std::string& path) {
    HttpRequest request;
    request.method = method;
    request.url = server.Url(path);
    request.caFile = certificates.CaFile();
    request.timeout = std::chrono::seconds(20);
    return request;
  }

  // The order of these members matters: the certificates are made from the folder's path and the
  // server from the certificates.
  testing_support::TempDir dir;
  TestCertificates certificates{dir.Path(), "good"};
  TestHttpsServer server{certificates};
};

inline std::string ClientName(const testing::TestParamInfo<HttpClientUnderTest>& info) { return info.param.name; }

}  // namespace kits_tests
