// A hash map split by the key's hash into shards, each a std::unordered_map. A map grows by rehashing every
// entry in the one insertion that passes its load: at 700,000 folder entries that single insertion took
// 450 ms of the window thread. Shards grow one at a time, each by a 256th of the entries.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <unordered_map>
#include <utility>

namespace host {

template <class Key, class Value, class Hash = std::hash<Key>>
class ShardedMap {
 public:
  static constexpr std::size_t kShards = 256;

  // The value for the key, or null.
  const Value* find(const Key& key) const {
    const Shard& shard = shard_of(key);
    const auto it = shard.find(key);
    return it != shard.end() ? &it->second : nullptr;
  }
  bool contains(const Key& key) const { return find(key) != nullptr; }
  // Adds the pair unless the key is there already; true when added.
  bool emplace(const Key& key, Value value) { return shard_of(key).emplace(key, std::move(value)).second; }
  void assign(const Key& key, Value value) { shard_of(key).insert_or_assign(key, std::move(value)); }
  void erase(const Key& key) { shard_of(key).erase(key); }
  void clear() {
    for (Shard& shard : m_shards) shard = Shard();  // lets the buckets go as well
  }

 private:
  using Shard = std::unordered_map<Key, Value, Hash>;

  // The hash's top bits after a multiplication that spreads every bit of it there (pointer keys hash to
  // themselves, whose top bits hardly differ).
  static std::size_t index_of(const Key& key) {
    const std::uint64_t mixed = std::uint64_t(Hash{}(key)) * 0x9E3779B97F4A7C15ull;
    return std::size_t(mixed >> 56);
  }
  Shard& shard_of(const Key& key) { return m_shards[index_of(key)]; }
  const Shard& shard_of(const Key& key) const { return m_shards[index_of(key)]; }

  std::array<Shard, kShards> m_shards;
};

}  // namespace host
