// The analytics outbox file as a crash or another version may leave it: loading keeps only
// events within the size limit, and what it keeps can be sent and removed.
#include <string>
#include <vector>

#include "fuzz/FuzzSupport.hpp"
#include "kits/analytics/Outbox.hpp"

// Each input goes through load, inspect, append, remove and reload. The path is static because the
// folder lasts for the process, while the file is replaced for every input.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string path = fuzz::Folder() + "/analytics_outbox.jsonl";
  constexpr std::size_t kLimit = 4096;
  fuzz::WriteFile(path, fuzz::Bytes(data, size));

  kits::analytics::Outbox outbox(path, kLimit);
  kits::analytics::Outbox::LoadResult loaded = outbox.Load();
  if (outbox.Bytes() > kLimit) fuzz::Fail("the outbox holds more than its limit");
  if (loaded.kept != outbox.Count()) fuzz::Fail("kept count differs from the entries held");
  std::vector<kits::analytics::Outbox::Entry> entries = outbox.Peek(outbox.Count());
  for (const auto& entry : entries) {
    if (entry.line.find('\n') != std::string::npos) fuzz::Fail("an entry holds a line feed");
    if (entry.seq >= outbox.NextSeq()) fuzz::Fail("the next sequence number is not past every entry");
  }

  std::string error;
  // Every loaded entry was just found to lie below this number, so the appended one continues the
  // order.
  std::int64_t next = outbox.NextSeq();
  outbox.Append({{next, "{\"name\":\"fuzz\",\"seq\":" + std::to_string(next) + "}"}}, error);
  if (!error.empty()) fuzz::Fail("append failed: " + error);
  // NextSeq is read again because the append should have moved it on; one less is then the newest
  // entry, so nothing may remain.
  if (!outbox.RemoveThrough(outbox.NextSeq() - 1, error)) fuzz::Fail("remove failed: " + error);
  if (outbox.Count() != 0) fuzz::Fail("entries left after removing through the last one");

  // A second instance knows only what is on disk, which shows that the removal reached the file
  // and not just memory.
  kits::analytics::Outbox reloaded(path, kLimit);
  reloaded.Load();
  if (reloaded.Count() != 0) fuzz::Fail("removed entries came back from the file");
  return 0;
}
