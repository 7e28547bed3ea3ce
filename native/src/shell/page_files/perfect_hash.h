// A read-only map fixed when the program is built: a seeded hash of the key picks one of a few
// displacement pairs, and the pair places the key in its own slot. A look-up costs one hash, one
// displacement read and one key comparison.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace tessel::shell {

struct KeyHashes {
  std::uint32_t g = 0;   // picks the displacement pair
  std::uint32_t f1 = 0;  // scaled by the pair's first number
  std::uint32_t f2 = 0;  // added to it
};

struct Displacement {
  std::uint32_t d1 = 0;
  std::uint32_t d2 = 0;
};

constexpr std::uint64_t mix64(std::uint64_t x) {
  x ^= x >> 30;
  x *= 0xbf58476d1ce4e5b9ULL;
  x ^= x >> 27;
  x *= 0x94d049bb133111ebULL;
  x ^= x >> 31;
  return x;
}

constexpr KeyHashes hash_key(std::string_view key, std::uint64_t seed) {
  std::uint64_t h = mix64(seed ^ (0x9e3779b97f4a7c15ULL * (key.size() + 1)));
  for (std::size_t i = 0; i < key.size(); i += 8) {
    std::uint64_t word = 0;
    for (std::size_t j = 0; j < 8 && i + j < key.size(); ++j) {
      word |= std::uint64_t(static_cast<unsigned char>(key[i + j])) << (8 * j);
    }
    h = mix64(h ^ word) + 0x9e3779b97f4a7c15ULL;
  }
  const std::uint64_t a = mix64(h ^ seed);
  const std::uint64_t b = mix64(a + 0x632be59bd9b4e019ULL);
  return {static_cast<std::uint32_t>(a >> 32), static_cast<std::uint32_t>(a),
          static_cast<std::uint32_t>(b >> 32)};
}

// Unsigned 32-bit arithmetic wraps, the same on every platform.
constexpr std::uint32_t displaced_slot(const KeyHashes& h, Displacement d, std::uint32_t slots) {
  return (d.d2 + h.f1 * d.d1 + h.f2) % slots;
}

template <class Value>
struct PerfectHashEntry {
  std::string_view key;
  Value value;
};

template <class Value>
struct PerfectHashMap {
  std::uint64_t key = 0;
  std::span<const Displacement> displacements;
  std::span<const PerfectHashEntry<Value>> entries;  // in slot order

  const PerfectHashEntry<Value>* find(std::string_view k) const {
    if (entries.empty() || displacements.empty()) return nullptr;
    const KeyHashes h = hash_key(k, key);
    const Displacement d = displacements[h.g % displacements.size()];
    const auto& entry = entries[displaced_slot(h, d, static_cast<std::uint32_t>(entries.size()))];
    return entry.key == k ? &entry : nullptr;
  }
};

}  // namespace tessel::shell
