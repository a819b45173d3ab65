// The report kit's address (DSN) parser and envelope writer. Input: the address text, then what a
// report can carry from the player, the log and the device (any bytes, any numbers).
#include <fuzzer/FuzzedDataProvider.h>

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "fuzz/FuzzSupport.hpp"
#include "kits/user_report/Dsn.hpp"
#include "kits/user_report/Envelope.hpp"

namespace {

using kits::user_report::Dsn;
using kits::user_report::Envelope;

// A parsed address written out again reads back the same, and names nothing outside https.
void CheckAddress(const std::string& text) {
  // Parse takes a reason slot here. A refusal ends the check, but it has to fill that slot.
  std::string why;
  std::optional<Dsn> dsn = Dsn::Parse(text, &why);
  if (!dsn) {
    if (why.empty()) fuzz::Fail("an address refused without a reason");
    return;
  }
  if (dsn->EnvelopeUrl().rfind("https://" + dsn->host + "/", 0) != 0 &&
      dsn->EnvelopeUrl().rfind("https://" + dsn->host + dsn->pathPrefix + "/", 0) != 0) {
    fuzz::Fail("the envelope address leaves the host: " + dsn->EnvelopeUrl());
  }
  for (char c : dsn->EnvelopeUrl()) {
    // The cast keeps bytes from 0x80 up out of the first comparison; as signed chars they would be
    // negative and count as below a space.
    if (static_cast<unsigned char>(c) <= ' ' || c == '@' || c == '?' || c == '#' || c == '\\') {
      fuzz::Fail("the envelope address holds a character a URL must not: " + dsn->EnvelopeUrl());
    }
  }
  // Nothing is put between host and pathPrefix, so a prefix has to bring its own leading slash:
  // "/sub" with project 42 gives host/sub/42.
  std::string again = "https://" + dsn->publicKey + "@" + dsn->host + dsn->pathPrefix + "/" + dsn->projectId;
  std::optional<Dsn> reread = Dsn::Parse(again);
  if (!reread || reread->publicKey != dsn->publicKey || reread->host != dsn->host ||
      reread->pathPrefix != dsn->pathPrefix || reread->projectId != dsn->projectId) {
    fuzz::Fail("an address written out again reads differently: " + again);
  }
}

// Characters (code points) of valid UTF-8.
std::size_t Characters(const std::string& text) {
  std::size_t count = 0;
  // Continuation bytes (10xxxxxx) add 0 and the others add 1, so "\xC3\xA9" counts as one
  // character.
  for (char c : text) count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return count;
}

// Header line, then each item's header and payload on a line of its own, the length as stated;
// the report item of the shape asked for, a feedback message within the servers' limit.
void CheckEnvelope(const std::string& envelope, kits::user_report::ReportItem shape) {
  std::vector<std::string> lines;
  std::size_t from = 0;
  // The last line needs its line feed too: "a\nb\n" gives two lines, while "a\nb" fails. A raw
  // line feed inside a payload would split it and show up in the count below.
  while (from < envelope.size()) {
    std::size_t end = envelope.find('\n', from);
    if (end == std::string::npos) fuzz::Fail("the envelope does not end with a line feed");
    lines.push_back(envelope.substr(from, end - from));
    from = end + 1;
  }
  // One envelope header plus two items of two lines each. Fail does not return, so the indexes up
  // to 4 used below exist.
  if (lines.size() != 5) fuzz::Fail("the envelope has " + std::to_string(lines.size()) + " lines, not 5");
  for (const std::string& line : lines) {
    if (nlohmann::json::accept(line) == false) fuzz::Fail("an envelope line is not JSON: " + line.substr(0, 200));
  }
  for (std::size_t item : {1u, 3u}) {
    auto header = nlohmann::json::parse(lines[item]);
    if (!header.contains("length") || header["length"] != lines[item + 1].size()) {
      fuzz::Fail("an item's length is not its payload's size");
    }
  }
  const bool feedback = shape == kits::user_report::ReportItem::Feedback;
  // A header object without a type reads as null here, which equals neither name and so fails as
  // well.
  if (nlohmann::json::parse(lines[1])["type"] != (feedback ? "feedback" : "event")) {
    fuzz::Fail("the report item is not of the shape asked for: " + lines[1]);
  }
  if (feedback) {
    auto event = nlohmann::json::parse(lines[2]);
    // The reference points into event, which must outlive it. A message that is missing or not a
    // string makes get_ref throw, and the uncaught exception ends the run as a finding.
    const std::string& message = event["contexts"]["feedback"]["message"].get_ref<const std::string&>();
    if (Characters(message) > Envelope::MaxFeedbackMessage) fuzz::Fail("a feedback message beyond the limit");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Folder();
  // Strings are taken from the front of the data and numbers from its end. Once the data runs out,
  // strings are empty and integers are the lowest of their range, so even an empty input reaches
  // Build. Reordering the draws changes what a saved input means.
  FuzzedDataProvider input(data, size);
  CheckAddress(input.ConsumeRandomLengthString(300));

  kits::user_report::UserReport report;
  report.projectIdentifier = input.ConsumeRandomLengthString(40);
  report.summary = input.ConsumeRandomLengthString(200);
  report.createdUnixMs = input.ConsumeIntegral<std::int64_t>();
  // The count is drawn once. Each round adds one entry to each of the five lists, so they have
  // equal lengths, from 0 to 4.
  for (int i = input.ConsumeIntegralInRange(0, 4); i > 0; --i) {
    report.dimensions.push_back({input.ConsumeRandomLengthString(20), input.ConsumeRandomLengthString(40)});
    // Random text would hardly ever spell the two field names Envelope defines, so 0 and 1 pick
    // them outright and 2 draws a free name. Rounds may repeat a name.
    const int name = input.ConsumeIntegralInRange(0, 2);
    report.fields.push_back({name == 0   ? std::string(Envelope::EmailField)
                             : name == 1 ? std::string(Envelope::DescriptionField)
                                         : input.ConsumeRandomLengthString(20),
                             input.ConsumeRandomLengthString(60)});
    report.deviceMetadata.push_back({input.ConsumeRandomLengthString(12), input.ConsumeRandomLengthString(30)});
    // The range keeps the number cast to EventLevel within 0 to 3.
    report.events.push_back({static_cast<kits::user_report::EventLevel>(input.ConsumeIntegralInRange(0, 3)),
                             input.ConsumeIntegral<std::int64_t>(), input.ConsumeRandomLengthString(80)});
    // Braced values are evaluated left to right, so the draws keep a fixed order. The doubles are
    // finite but may be as large as the type allows.
    report.measures.push_back({input.ConsumeIntegral<std::int64_t>(), input.ConsumeIntegral<std::int64_t>(),
                               input.ConsumeFloatingPoint<double>(), input.ConsumeFloatingPoint<double>(),
                               input.ConsumeIntegral<std::int64_t>()});
  }
  Envelope::Identity identity;
  // A constant id, so that the same input gives Build the same identity.
  identity.eventId = "0123456789abcdef0123456789abcdef";
  identity.sentUnixMs = input.ConsumeIntegral<std::int64_t>();
  identity.clientName = "zobrin-run";
  identity.clientVersion = input.ConsumeRandomLengthString(16);
  identity.framesPerMeasure = input.ConsumeIntegral<int>();
  // One input tries one shape; the same value then tells CheckEnvelope which type to expect.
  identity.item = input.ConsumeBool() ? kits::user_report::ReportItem::Event : kits::user_report::ReportItem::Feedback;
  CheckEnvelope(Envelope::Build(report, identity), identity.item);
  return 0;
}
