/*
 * Sets out what an HTTP client must do, by sending real requests through Send() to a local HTTPS
 * server. A test registers its handlers, starts the server, builds a request with Request() and
 * inspects the response. An answer with whatever status leaves the error empty, while a transfer
 * that fails has an error text and is not a success; a stop by the caller also sets the aborted
 * flag. Handlers run on the server's threads and report back through captured variables, so those
 * have to outlive the requests that use them.
 */
#include "tests/kits/HttpClientContract.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <future>
#include <memory>

#include "tests/support/Gate.hpp"

// The HTTP clients' one contract, run on each client (libcurl on the desktop, HttpURLConnection
// through JNI on Android and on the desktop JVM): each test binary instantiates it for its client.
namespace kits_tests {

using testing_support::Gate;
using kits::http::HttpCancellation;
using kits::http::HttpMethod;
using kits::http::HttpRequest;
using kits::http::HttpResponse;

TEST_P(HttpClientContract, GetReturnsStatusAndBodyAndSendsHeaders) {
  std::string seenHeader;
  server.Server().Get("/hello", [&](const httplib::Request& req, httplib::Response& res) {
    // Stored before the answer goes out, so it is set by the time Send() returns.
    seenHeader = req.get_header_value("X-Probe");
    res.set_content("hi there", "text/plain");
  });
  server.Start();

  HttpRequest request = Request(HttpMethod::Get, "/hello");
  request.headers = {{"X-Probe", "42"}};
  auto response = Send(request);

  EXPECT_EQ(response.error, "");
  EXPECT_EQ(response.status, 200);
  EXPECT_EQ(response.body, "hi there");
  EXPECT_TRUE(response.IsSuccess());
  EXPECT_EQ(seenHeader, "42");
}

TEST_P(HttpClientContract, ResponseHeadersAreKeptAndFoundByAnyCase) {
  server.Server().Get("/validators", [](const httplib::Request&, httplib::Response& res) {
    res.set_header("ETag", "\"v1\"");
    res.set_header("Last-Modified", "Wed, 23 Dec 2026 10:00:00 GMT");
    res.set_content("{}", "application/json");
  });
  server.Start();

  auto response = Send(Request(HttpMethod::Get, "/validators"));
  ASSERT_TRUE(response.IsSuccess()) << response.error;
  // Header names have no fixed case in HTTP. Header() returns null for a missing one, hence the
  // check before each dereference.
  ASSERT_NE(response.Header("etag"), nullptr);
  // The quotes are part of an ETag's value and have to survive, since a later conditional request
  // must send them back unchanged.
  EXPECT_EQ(*response.Header("etag"), "\"v1\"");
  ASSERT_NE(response.Header("LAST-MODIFIED"), nullptr);
  EXPECT_EQ(*response.Header("LAST-MODIFIED"), "Wed, 23 Dec 2026 10:00:00 GMT");
  ASSERT_NE(response.Header("Content-Type"), nullptr);
  EXPECT_EQ(*response.Header("Content-Type"), "application/json");
  EXPECT_EQ(response.Header("Retry-After"), nullptr);
}

TEST_P(HttpClientContract, PostSendsBodyAndReportsAnyStatusAsResponse) {
  struct Case {
    int status;
    bool success;
  };
  std::string seenBody, seenType;
  // Set before each request and read by the handler, so one route can answer with all four
  // statuses.
  int answer = 0;
  server.Server().Post("/echo", [&](const httplib::Request& req, httplib::Response& res) {
    seenBody = req.body;
    seenType = req.get_header_value("Content-Type");
    res.status = answer;
    res.set_content("got " + std::to_string(req.body.size()), "text/plain");
  });
  server.Start();

  for (Case c : {Case{200, true}, Case{201, true}, Case{404, false}, Case{500, false}}) {
    SCOPED_TRACE(c.status);
    answer = c.status;
    HttpRequest request = Request(HttpMethod::Post, "/echo");
    request.headers = {{"Content-Type", "application/json"}};
    request.body = R"([{"name":"x"}])";
    auto response = Send(request);
    // A 404 or 500 is still a complete answer: no error text, the status and body as sent, and
    // only IsSuccess() turns false.
    EXPECT_EQ(response.error, "");
    EXPECT_EQ(response.status, c.status);
    EXPECT_EQ(response.IsSuccess(), c.success);
    // The body has 14 characters, so the count also shows that the server got it whole.
    EXPECT_EQ(response.body, "got 14");
    EXPECT_EQ(seenBody, request.body);
    EXPECT_EQ(seenType, "application/json");
  }
}

TEST_P(HttpClientContract, RefusesServersItCannotVerify) {
  // Declared first so that it is destroyed last, after the certificates and the server that use
  // its files.
  testing_support::TempDir otherDir;
  TestCertificates otherCa(otherDir.Path(), "other");
  TestCertificates wrongHost(otherDir.Path(), "wronghost", "DNS:elsewhere.invalid");
  TestHttpsServer wrongHostServer(wrongHost);
  // Counted by two servers through the same handler, hence atomic.
  std::atomic<int> calls{0};
  auto handler = [&](const httplib::Request&, httplib::Response& res) {
    ++calls;
    res.set_content("secret", "text/plain");
  };
  server.Server().Get("/x", handler);
  wrongHostServer.Server().Get("/x", handler);
  server.Start();
  wrongHostServer.Start();

  struct Case {
    const char* what;
    std::string url;
    std::string caFile;
  };
  // Each case has one thing wrong. The third trusts the right CA, so only the host name can fail,
  // and the last has the right CA file but the wrong scheme.
  const Case cases[] = {
      {"system CAs only", server.Url("/x"), ""},
      {"another CA", server.Url("/x"), otherCa.CaFile()},
      {"certificate for another host", wrongHostServer.Url("/x"), wrongHost.CaFile()},
      {"plain http", "http://127.0.0.1:" + std::to_string(server.Port()) + "/x", certificates.CaFile()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HttpRequest request;
    request.url = c.url;
    request.caFile = c.caFile;
    auto response = Send(request);
    EXPECT_NE(response.error, "");
    EXPECT_EQ(response.status, 0);
    EXPECT_EQ(response.body, "");
    EXPECT_FALSE(response.IsSuccess());
  }
  // The client must refuse before it sends the request. Dropping the answer afterwards would
  // already have given the request away.
  EXPECT_EQ(calls.load(), 0);
}

TEST_P(HttpClientContract, RedirectsComeBackAsTheyAreAndAreNotFollowed) {
  std::atomic<int> followed{0};
  server.Server().Get("/moved", [](const httplib::Request&, httplib::Response& res) {
    res.status = 302;
    res.set_header("Location", "/target");
    res.set_content("moved", "text/plain");
  });
  server.Server().Get("/target", [&](const httplib::Request&, httplib::Response& res) {
    ++followed;
    res.set_content("target", "text/plain");
  });
  server.Start();

  auto response = Send(Request(HttpMethod::Get, "/moved"));
  EXPECT_EQ(response.error, "");
  EXPECT_EQ(response.status, 302);
  EXPECT_FALSE(response.IsSuccess());
  // The body is the redirect's own, not the target's, and the counter below confirms that the
  // target was never asked.
  EXPECT_EQ(response.body, "moved");
  ASSERT_NE(response.Header("location"), nullptr);
  EXPECT_EQ(*response.Header("location"), "/target");
  EXPECT_EQ(followed.load(), 0);
}

TEST_P(HttpClientContract, RedirectsAreFollowedOnlyWhenAskedOnlyToHttpsAndOnlySoMany) {
  // /hop/N redirects to /hop/N-1; /hop/0 is the document. /plain sends to plain http.
  server.Server().Get(R"(/hop/(\d+))", [this](const httplib::Request& req, httplib::Response& res) {
    int left = std::stoi(req.matches[1]);
    if (left == 0) return res.set_content("moved here", "text/plain");
    // Odd numbers answer 301 and even ones 308, so a chain covers both: /hop/3 goes by 301 to 2,
    // by 308 to 1 and by 301 to 0.
    res.set_redirect(server.Url("/hop/" + std::to_string(left - 1)), left % 2 ? 301 : 308);
  });
  server.Server().Get("/plain", [this](const httplib::Request&, httplib::Response& res) {
    res.set_redirect("http://127.0.0.1:" + std::to_string(server.Port()) + "/hop/0", 302);
  });
  std::atomic<int> posts{0};
  server.Server().Post("/post", [this](const httplib::Request&, httplib::Response& res) {
    // 307 asks for the same method and body to be sent again, so a client that followed it would
    // pass on the whole post.
    res.set_redirect(server.Url("/elsewhere"), 307);
  });
  server.Server().Post("/elsewhere", [&](const httplib::Request&, httplib::Response&) { ++posts; });
  server.Start();

  struct Case {
    const char* path;
    int maxRedirects;
    long status;  // 0: the request fails
    const char* body;
  };
  // Three hops fit a limit of three, and a fourth makes the request fail with status 0 instead of
  // returning the last redirect. /plain fails on its first hop, well within the limit, because the
  // target is not HTTPS.
  const Case cases[] = {
      {"/hop/0", 3, 200, "moved here"},
      {"/hop/3", 3, 200, "moved here"},
      {"/hop/4", 3, 0, ""},
      {"/plain", 3, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.path) + " with " + std::to_string(c.maxRedirects));
    HttpRequest request = Request(HttpMethod::Get, c.path);
    request.maxRedirects = c.maxRedirects;
    HttpResponse response = Send(request);
    EXPECT_EQ(response.status, c.status);
    // The error must be empty exactly when a status is expected.
    EXPECT_EQ(response.error.empty(), c.status != 0) << response.error;
    EXPECT_EQ(response.body, c.body);
  }

  // A post's body and headers go nowhere else by default.
  HttpRequest post = Request(HttpMethod::Post, "/post");
  post.headers = {{"X-Sentry-Auth", "Sentry sentry_key=k3y"}};
  post.body = "report";
  // maxRedirects is left at its default here, so the 307 itself comes back.
  HttpResponse response = Send(post);
  EXPECT_EQ(response.status, 307);
  EXPECT_EQ(posts.load(), 0);
}

TEST_P(HttpClientContract, ProgressReachesCompletionAndCanAbort) {
  server.Server().Post("/upload", [](const httplib::Request& req, httplib::Response& res) {
    // The answer is as large as the upload, so both directions have bytes to report on.
    res.set_content(std::string(req.body.size(), 'r'), "application/octet-stream");
  });
  server.Server().Get("/download", [](const httplib::Request&, httplib::Response& res) {
    res.set_content(std::string(256 * 1024, 'd'), "application/octet-stream");
  });
  server.Start();

  HttpRequest request = Request(HttpMethod::Post, "/upload");
  request.headers = {{"Content-Type", "application/octet-stream"}};
  request.body.assign(512 * 1024, 'u');
  double maxUp = 0, maxDown = 0;
  // The callback gets fractions from 0 to 1 and returns whether to go on. The test keeps the
  // largest values, so it depends on neither the number of calls nor their order.
  request.progress = [&](double up, double down) {
    EXPECT_GE(up, 0.0);
    EXPECT_LE(up, 1.0);
    EXPECT_GE(down, 0.0);
    EXPECT_LE(down, 1.0);
    maxUp = std::max(maxUp, up);
    maxDown = std::max(maxDown, down);
    return true;
  };
  auto done = Send(request);
  EXPECT_TRUE(done.IsSuccess()) << done.error << " status " << done.status;
  EXPECT_EQ(done.body.size(), request.body.size());
  EXPECT_DOUBLE_EQ(maxUp, 1.0);
  EXPECT_DOUBLE_EQ(maxDown, 1.0);

  // A GET has nothing to upload: its upload fraction stays 0.
  HttpRequest get = Request(HttpMethod::Get, "/download");
  // The copied callback still refers to these two variables, so the results of the upload have to
  // be cleared first.
  maxUp = maxDown = 0;
  get.progress = request.progress;
  auto downloaded = Send(get);
  EXPECT_TRUE(downloaded.IsSuccess()) << downloaded.error;
  EXPECT_EQ(downloaded.body.size(), 256u * 1024u);
  EXPECT_DOUBLE_EQ(maxUp, 0.0);
  EXPECT_DOUBLE_EQ(maxDown, 1.0);

  // Returning false stops the transfer. The response then has both the aborted flag and an error
  // text.
  request.progress = [](double, double) { return false; };
  auto aborted = Send(request);
  EXPECT_TRUE(aborted.aborted);
  EXPECT_NE(aborted.error, "");
  EXPECT_FALSE(aborted.IsSuccess());
}

TEST_P(HttpClientContract, ResponseOverTheLimitFails) {
  server.Server().Get("/big", [](const httplib::Request&, httplib::Response& res) {
    res.set_content(std::string(10 * 1024, 'b'), "text/plain");
  });
  server.Start();

  HttpRequest request = Request(HttpMethod::Get, "/big");
  // The limit is inclusive: 10240 bytes pass a limit of 10240 and fail one of 10239. On failure
  // the part already received is not handed out.
  request.maxResponseBytes = 10 * 1024;
  EXPECT_TRUE(Send(request).IsSuccess());
  request.maxResponseBytes = 10 * 1024 - 1;
  auto response = Send(request);
  EXPECT_FALSE(response.IsSuccess());
  EXPECT_NE(response.error.find("larger than"), std::string::npos) << response.error;
  EXPECT_EQ(response.body, "");
}

TEST_P(HttpClientContract, TimeoutEndsARequestTheServerSitsOn) {
  // Shared with the server's handler, which may still be leaving Wait() when the test ends.
  auto gate = std::make_shared<Gate>();
  server.Server().Get("/slow", [gate](const httplib::Request&, httplib::Response& res) {
    gate->Wait();
    res.set_content("late", "text/plain");
  });
  server.Start();

  HttpRequest request = Request(HttpMethod::Get, "/slow");
  request.timeout = std::chrono::milliseconds(300);
  auto response = Send(request);
  // Releases the handler, which would otherwise go on waiting after the client has given up.
  gate->Open();
  EXPECT_FALSE(response.IsSuccess());
  EXPECT_NE(response.error, "");
  // The aborted flag is for a stop the caller asked for, so a timeout must not set it.
  EXPECT_FALSE(response.aborted);
}

TEST_P(HttpClientContract, CancellingWakesATransferTheServerSitsOnAtOnce) {
  // Shared with the server's handler, which may still be leaving Wait() when the test ends.
  auto gate = std::make_shared<Gate>();
  std::atomic<int> calls{0};
  server.Server().Get("/hang", [gate, &calls](const httplib::Request&, httplib::Response& res) {
    // Counted before the wait, so a handler that leaves late no longer touches this local
    // variable. The gate is shared because it is still in use then.
    ++calls;
    gate->Wait();
    res.set_content("late", "text/plain");
  });
  server.Start();

  HttpRequest request = Request(HttpMethod::Get, "/hang");
  // Far longer than the 30 seconds waited below, so the timeout cannot be what ends the transfer.
  request.timeout = std::chrono::minutes(10);
  // The progress callback never asks to stop: only the cancellation can end this transfer.
  request.progress = [](double, double) { return true; };
  request.cancellation = std::make_shared<HttpCancellation>();
  // Send() blocks until the transfer ends, so it runs on its own thread while this one cancels.
  auto sent = std::async(std::launch::async, [this, &request] { return Send(request); });
  // Waits until the handler has the request. Cancelling sooner might catch a request that had not
  // started, which is the case checked at the end.
  ASSERT_TRUE(gate->WaitForArrival());
  request.cancellation->Cancel();
  bool ended = sent.wait_for(std::chrono::seconds(30)) == std::future_status::ready;
  // Opened before the assertion. If the cancellation did not work, the future's destructor would
  // wait for Send(), which could then hang until the ten-minute timeout.
  gate->Open();
  ASSERT_TRUE(ended);
  auto response = sent.get();
  EXPECT_TRUE(response.aborted);
  EXPECT_FALSE(response.IsSuccess());

  // Once cancelled, a request is not even started.
  auto again = Send(request);
  // The same cancellation object stays cancelled for later requests. The count of one shows that
  // this request never reached the server.
  EXPECT_TRUE(again.aborted);
  EXPECT_EQ(calls.load(), 1);
}

}  // namespace kits_tests
