// What a submission to the scores service carries besides the replay: the base64 of the file and
// the player's name. A decoded text has the length its padding says; a name that is allowed comes
// back trimmed and is allowed again as it is; a name from the board, made fit to draw, is valid
// UTF-8 of at most 16 characters with no control characters, and stays as it is when made fit again.
#include <string>

#include "engine/core/Utf8.hpp"
#include "fuzz/FuzzSupport.hpp"
#include "kits/scores/PlayerName.hpp"
#include "server/Base64.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(fuzz::Bytes(data, size));
  std::string bytes;
  if (scores::Base64Decode(text, bytes)) {
    const std::size_t pad = text.empty() ? 0 : (text.back() == '=') + (text.size() > 1 && text[text.size() - 2] == '=');
    if (bytes.size() != text.size() / 4 * 3 - pad) fuzz::Fail("base64 decoded to the wrong length");
  }
  if (const std::optional<std::string> name = kits::scores::PlayerName::Clean(text)) {
    if (name->empty() || name->front() == ' ' || name->back() == ' ' || name->size() > 64)
      fuzz::Fail("an allowed name is not trimmed or too long: " + *name);
    if (kits::scores::PlayerName::Clean(*name) != name) fuzz::Fail("an allowed name is not allowed as it is: " + *name);
  }
  const std::string shown = kits::scores::PlayerName::ForDisplay(text);
  if (!engine::Utf8::IsValid(shown)) fuzz::Fail("a shown name is not UTF-8");
  int count = 0;
  for (const char c : shown) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) fuzz::Fail("a shown name holds a control character");
    if ((byte & 0xC0) != 0x80) ++count;
  }
  if (count > kits::scores::PlayerName::MaxLength) fuzz::Fail("a shown name is too long: " + shown);
  if (kits::scores::PlayerName::ForDisplay(shown) != shown) fuzz::Fail("a shown name changes when shown again");
  return 0;
}
