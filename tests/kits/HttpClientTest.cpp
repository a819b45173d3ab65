#include <gtest/gtest.h>

#include "kits/http/HttpClient.hpp"
#include "tests/kits/HttpClientContract.hpp"

namespace kits_tests {

// The desktop's client, over libcurl.
INSTANTIATE_TEST_SUITE_P(Curl, HttpClientContract,
                         testing::Values(HttpClientUnderTest{"libcurl", &kits::http::HttpClient::Send}), ClientName);

}  // namespace kits_tests
