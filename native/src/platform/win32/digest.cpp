// SHA-384 through the CNG functions (bcrypt.dll).
#include "platform/digest.h"

#include <windows.h>
#include <bcrypt.h>

#include <cstdio>
#include <utility>

namespace tessel::platform {
namespace {

// Prints the status as eight hex digits, so status 5 becomes 0x00000005; 16 bytes hold those 10
// characters and the NUL.
std::string cng_error(const char* what, NTSTATUS status) {
  char code[16];
  std::snprintf(code, sizeof code, "0x%08lx", static_cast<unsigned long>(status));
  return std::string("SHA-384: ") + what + " failed: status " + code;
}

}  // namespace

// Opens the provider, asks it for the digest length, then hashes and finishes. The first failing
// step's message is kept in error and later steps are skipped. Whatever handles were opened are
// released before returning.
Result<std::vector<unsigned char>> sha384(std::string_view bytes) {
  BCRYPT_ALG_HANDLE algorithm = nullptr;
  NTSTATUS status = BCryptOpenAlgorithmProvider(&algorithm, BCRYPT_SHA384_ALGORITHM, nullptr, 0);
  if (!BCRYPT_SUCCESS(status)) return fail(cng_error("BCryptOpenAlgorithmProvider", status));

  std::vector<unsigned char> digest;
  std::string error;
  BCRYPT_HASH_HANDLE hash = nullptr;
  DWORD length = 0;
  ULONG written = 0;
  // The digest size is read from the provider rather than assumed to be 48 bytes.
  status = BCryptGetProperty(algorithm, BCRYPT_HASH_LENGTH, reinterpret_cast<PUCHAR>(&length), sizeof length,
                             &written, 0);
  if (!BCRYPT_SUCCESS(status)) {
    error = cng_error("BCryptGetProperty", status);
  } else if (status = BCryptCreateHash(algorithm, &hash, nullptr, 0, nullptr, 0, 0); !BCRYPT_SUCCESS(status)) {
    error = cng_error("BCryptCreateHash", status);
  } else {
    // BCryptHashData takes a 32-bit length; feed very large inputs in pieces.
    constexpr std::size_t piece = std::size_t{1} << 30;
    // A 2.5 GiB input goes in as 1 GiB, 1 GiB and 0.5 GiB; an empty input makes no call and the
    // hash of nothing is finished. error.empty() stops at the first failing piece.
    for (std::size_t at = 0; at < bytes.size() && error.empty(); at += piece) {
      auto part = bytes.substr(at, piece);
      status = BCryptHashData(hash, reinterpret_cast<PUCHAR>(const_cast<char*>(part.data())),
                              static_cast<ULONG>(part.size()), 0);
      if (!BCRYPT_SUCCESS(status)) error = cng_error("BCryptHashData", status);
    }
    if (error.empty()) {
      digest.resize(length);
      status = BCryptFinishHash(hash, digest.data(), length, 0);
      if (!BCRYPT_SUCCESS(status)) error = cng_error("BCryptFinishHash", status);
    }
    // The hash is destroyed on every path once it was created.
    BCryptDestroyHash(hash);
  }
  // The provider is closed on every path, including after a failed hash step.
  BCryptCloseAlgorithmProvider(algorithm, 0);
  if (!error.empty()) return fail(std::move(error));
  return digest;
}

}  // namespace tessel::platform
