// SHA-384 through GLib's checksums.
#include "platform/digest.h"

#include <glib.h>

namespace tessel::platform {

// GLib is in the process anyway (the web view links it), so hashing through it maps in nothing more.
Result<std::vector<unsigned char>> sha384(std::string_view bytes) {
  GChecksum* checksum = g_checksum_new(G_CHECKSUM_SHA384);
  if (!checksum) return fail("SHA-384 is not available");
  // g_checksum_update takes a signed length; feed very large inputs in pieces.
  constexpr std::size_t piece = std::size_t{1} << 30;
  for (std::size_t at = 0; at < bytes.size(); at += piece) {
    auto part = bytes.substr(at, piece);
    g_checksum_update(checksum, reinterpret_cast<const guchar*>(part.data()), static_cast<gssize>(part.size()));
  }
  std::vector<unsigned char> digest(static_cast<std::size_t>(g_checksum_type_get_length(G_CHECKSUM_SHA384)));
  gsize length = digest.size();
  g_checksum_get_digest(checksum, digest.data(), &length);
  g_checksum_free(checksum);
  digest.resize(length);
  return digest;
}

}  // namespace tessel::platform
