// What a submission to the scores service carries besides the replay: the base64 of the file and
// the player's name. A decoded text has the length its padding says; a name that is allowed comes
// back trimmed and is allowed again as it is.
#include <string>

#include "fuzz/FuzzSupport.hpp"
#include "server/Base64.hpp"
#include "server/PlayerName.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(fuzz::Bytes(data, size));
  std::string bytes;
  if (scores::Base64Decode(text, bytes)) {
    const std::size_t pad = text.empty() ? 0 : (text.back() == '=') + (text.size() > 1 && text[text.size() - 2] == '=');
    if (bytes.size() != text.size() / 4 * 3 - pad) fuzz::Fail("base64 decoded to the wrong length");
  }
  if (const std::optional<std::string> name = scores::CleanPlayerName(text)) {
    if (name->empty() || name->front() == ' ' || name->back() == ' ' || name->size() > 64)
      fuzz::Fail("an allowed name is not trimmed or too long: " + *name);
    if (scores::CleanPlayerName(*name) != name) fuzz::Fail("an allowed name is not allowed as it is: " + *name);
  }
  return 0;
}
