// Finds, at build time, the hash key and displacement pairs that give every key its own slot
// (hash, displace and compress): keys are hashed into buckets of about five, the largest buckets
// are placed first, each with the first pair that moves all its keys into free slots.
#pragma once

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "shell/page_files/perfect_hash.h"

namespace tessel::tools {

struct PerfectHashLayout {
  std::uint64_t key = 0;
  std::vector<shell::Displacement> displacements;
  std::vector<std::size_t> slots;  // slot -> index into the keys given
};

namespace detail {

inline std::optional<PerfectHashLayout> try_layout(const std::vector<std::string>& keys,
                                                   std::uint64_t seed) {
  const auto n = static_cast<std::uint32_t>(keys.size());
  const std::uint32_t bucket_count = (n + 4) / 5;
  std::vector<shell::KeyHashes> hashes;
  hashes.reserve(n);
  for (const auto& k : keys) hashes.push_back(shell::hash_key(k, seed));

  std::vector<std::vector<std::size_t>> buckets(bucket_count);
  for (std::size_t i = 0; i < n; ++i) buckets[hashes[i].g % bucket_count].push_back(i);
  std::vector<std::size_t> order(bucket_count);
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    return buckets[a].size() > buckets[b].size();
  });

  PerfectHashLayout layout{seed, std::vector<shell::Displacement>(bucket_count),
                           std::vector<std::size_t>(n)};
  std::vector<bool> taken(n, false);
  std::vector<std::uint32_t> placed;
  for (std::size_t b : order) {
    const auto& bucket = buckets[b];
    if (bucket.empty()) continue;
    bool done = false;
    for (std::uint32_t d1 = 0; d1 < n && !done; ++d1) {
      for (std::uint32_t d2 = 0; d2 < n && !done; ++d2) {
        placed.clear();
        for (std::size_t i : bucket) {
          const std::uint32_t slot = shell::displaced_slot(hashes[i], {d1, d2}, n);
          if (taken[slot] || std::find(placed.begin(), placed.end(), slot) != placed.end()) break;
          placed.push_back(slot);
        }
        if (placed.size() != bucket.size()) continue;
        for (std::size_t j = 0; j < bucket.size(); ++j) {
          taken[placed[j]] = true;
          layout.slots[placed[j]] = bucket[j];
        }
        layout.displacements[b] = {d1, d2};
        done = true;
      }
    }
    if (!done) return std::nullopt;
  }
  return layout;
}

}  // namespace detail

// The same keys always give the same layout. Keys must be distinct.
inline PerfectHashLayout build_perfect_hash(const std::vector<std::string>& keys) {
  if (keys.empty()) return {};
  std::uint64_t seed = 0x7e55e1ULL;
  for (int attempt = 0; attempt < 10000; ++attempt) {
    if (auto layout = detail::try_layout(keys, seed)) return *layout;
    seed = shell::mix64(seed + 0x9e3779b97f4a7c15ULL);
  }
  throw std::runtime_error("no perfect hash layout found");
}

}  // namespace tessel::tools
