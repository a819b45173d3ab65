/*
 * Checks the times, ids and waits used in analytics uploads: time text kept within the RFC 3339
 * range, UUIDs of versions 7 and 4, a batch that replaces times it cannot write, and the parsing
 * of a Retry-After value. Expected values are written out by hand. The random generator has a
 * fixed seed and the clock a fixed time, so runs repeat.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <nlohmann/json.hpp>
#include <optional>
#include <random>
#include <set>
#include <string>

#include "kits/analytics/CaptureBatch.hpp"
#include "kits/analytics/EventIds.hpp"
#include "kits/analytics/UploadPolicy.hpp"

namespace {

using kits::analytics::EventIds;
using kits::analytics::UploadPolicy;
using std::chrono::milliseconds;

TEST(EventIdsTest, TimesAreRfc3339UtcWithMilliseconds) {
  struct Case {
    std::int64_t unixMs;
    const char* text;
  };
  const Case cases[] = {
      {0, "1970-01-01T00:00:00.000Z"},
      {1709164800007, "2024-02-29T00:00:00.007Z"},  // a leap day
      {1798761599999, "2026-12-31T23:59:59.999Z"},
      {4102444800000, "2100-01-01T00:00:00.000Z"},
      // A damaged outbox line's time: the format holds whatever the number.
      {-1, "1970-01-01T00:00:00.000Z"},
      {EventIds::kMaxRfc3339UnixMs, "9999-12-31T23:59:59.999Z"},
      {EventIds::kMaxRfc3339UnixMs + 1, "9999-12-31T23:59:59.999Z"},
      {INT64_MAX, "9999-12-31T23:59:59.999Z"},
  };
  for (const Case& c : cases) EXPECT_EQ(EventIds::Rfc3339(c.unixMs), c.text);
}

// A strict server refuses a whole batch for one time it cannot read: an outbox line whose time is
// past what RFC 3339 writes goes with the time of sending, and the good lines beside it keep theirs.
TEST(EventIdsTest, ABatchCarriesOnlyTimesRfc3339CanWrite) {
  kits::analytics::CaptureContext context{"phc_key", "install", "1.0", "Linux", "6.1", "1.0"};
  // This is 2027-01-02T00:00:00Z, a day after event b, so a replaced time cannot be mistaken for
  // one that was kept.
  const std::int64_t sentAt = 1798848000000;
  // Event a is one millisecond past the year 9999 and event c lies before 1970. Rfc3339() alone
  // would clamp both, but the batch gives them the time of sending instead.
  const std::string body = kits::analytics::CaptureBatch::Body(
      context,
      {R"({"name":"a","time":253402300800000,"seq":1})", R"({"name":"b","time":1798761599999,"seq":2})",
       R"({"name":"c","time":-7,"seq":3})"},
      sentAt);
  nlohmann::json batch = nlohmann::json::parse(body).at("batch");
  ASSERT_EQ(batch.size(), 3u);
  EXPECT_EQ(batch[0].at("timestamp"), EventIds::Rfc3339(sentAt));
  EXPECT_EQ(batch[1].at("timestamp"), "2026-12-31T23:59:59.999Z");
  EXPECT_EQ(batch[2].at("timestamp"), EventIds::Rfc3339(sentAt));
}

TEST(EventIdsTest, UuidsCarryTheirVersionVariantAndTime) {
  std::mt19937_64 random(7);
  std::set<std::string> seen;
  for (int i = 0; i < 200; ++i) {
    std::string v7 = EventIds::UuidV7(1798761599999, random);
    std::string v4 = EventIds::UuidV4(random);
    for (const std::string& id : {v7, v4}) {
      SCOPED_TRACE(id);
      EXPECT_TRUE(EventIds::IsUuid(id));
      // In the 8-4-4-4-12 layout, index 14 is the first digit of the third group, the version, and
      // index 19 the first of the fourth, the variant.
      EXPECT_NE(std::string("89ab").find(id[19]), std::string::npos);  // RFC 9562 variant
      seen.insert(id);
    }
    EXPECT_EQ(v7[14], '7');
    EXPECT_EQ(v4[14], '4');
    // The first 48 bits of a version 7 id are the Unix time in milliseconds: eight hex digits, a
    // hyphen to skip, then four more.
    EXPECT_EQ(std::stoll(v7.substr(0, 8) + v7.substr(9, 4), nullptr, 16), 1798761599999);
  }
  // Two ids in each of 200 rounds. The version 7 ids share one millisecond, so their random bits
  // alone keep them apart.
  EXPECT_EQ(seen.size(), 400u);

  // Derived ids repeat for the same inputs and differ for others.
  EXPECT_EQ(EventIds::UuidV7FromSeed(5, "install/1"), EventIds::UuidV7FromSeed(5, "install/1"));
  // The time is the same in both calls, so the difference has to come from the seed text.
  EXPECT_NE(EventIds::UuidV7FromSeed(5, "install/1"), EventIds::UuidV7FromSeed(5, "install/2"));
  EXPECT_TRUE(EventIds::IsUuid(EventIds::UuidV7FromSeed(5, "install/1")));

  // Among these are a last group one digit short, upper-case digits, an x where a hyphen belongs
  // and a final g, which is not a hex digit.
  for (const char* bad : {"", "0190a2b3-c4d5-7e6f-8a9b-0c1d2e3f4a5", "0190A2B3-C4D5-7E6F-8A9B-0C1D2E3F4A5B",
                          "0190a2b3xc4d5-7e6f-8a9b-0c1d2e3f4a5b", "0190a2b3-c4d5-7e6f-8a9b-0c1d2e3f4a5g"}) {
    EXPECT_FALSE(EventIds::IsUuid(bad)) << bad;
  }
}

TEST(UploadPolicyTest, RetryAfterTakesSecondsOrAnHttpDate) {
  // 2026-12-24T00:00:00Z
  auto now = std::chrono::system_clock::from_time_t(1798070400);
  struct Case {
    const char* value;
    std::optional<milliseconds> wait;
  };
  // A date is measured from now, so 00:00:30 gives 30000 ms and an hour ago gives zero. Zero means
  // retry at once, while nullopt means the value could not be read.
  const Case cases[] = {
      {"0", milliseconds(0)},
      {"120", milliseconds(120000)},
      {"99999999999999999999999", milliseconds(24 * 3600 * 1000)},  // no overflow: a day at most
      {"Thu, 24 Dec 2026 00:00:30 GMT", milliseconds(30000)},
      {"Wed, 23 Dec 2026 23:00:00 GMT", milliseconds(0)},  // already past
      {"", std::nullopt},
      {"-5", std::nullopt},
      {"1.5", std::nullopt},
      {"soon", std::nullopt},
      {"Thu, 24 Dec 2026 00:00:30 GMT trailing", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(UploadPolicy::ParseRetryAfter(c.value, now), c.wait);
  }
}

}  // namespace
