#pragma once

#include <cstddef>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Engine {

namespace detail {

struct OrderedMapStringHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
};

template <typename K>
using OrderedMapHash = std::conditional_t<std::is_same_v<K, std::string>, OrderedMapStringHash, std::hash<K>>;

}  // namespace detail

// A map that keeps its entries in insertion order (iteration, equality and the saved JSON form follow it).
// Small maps search their entries; from kIndexFrom entries on a hash index keeps look-ups constant, so even a
// huge map read from outside data fills in linear time. Keys must not be changed through iterators.
template <typename K, typename V>
class OrderedMap {
  public:
    using key_type = K;
    using mapped_type = V;
    using value_type = std::pair<K, V>;
    using iterator = typename std::vector<value_type>::iterator;
    using const_iterator = typename std::vector<value_type>::const_iterator;

    static constexpr std::size_t kIndexFrom = 16;

    OrderedMap() = default;
    OrderedMap(std::initializer_list<value_type> entries) {
        for (const value_type& e : entries)
            Set(e.first, e.second);
    }

    template <typename Q>
    V* Find(const Q& key) {
        const std::size_t i = IndexOf(key);
        return i == npos ? nullptr : &entries_[i].second;
    }
    template <typename Q>
    const V* Find(const Q& key) const {
        const std::size_t i = IndexOf(key);
        return i == npos ? nullptr : &entries_[i].second;
    }
    template <typename Q>
    bool Contains(const Q& key) const {
        return IndexOf(key) != npos;
    }

    // A new key goes to the end; an existing key keeps its place and takes the new value.
    V& Set(K key, V value) {
        const std::size_t i = IndexOf(key);
        if (i != npos) {
            entries_[i].second = std::move(value);
            return entries_[i].second;
        }
        return Append(std::move(key), std::move(value));
    }
    // The value of the key, added at the end with a default value when absent.
    template <typename Q>
    V& operator[](const Q& key) {
        const std::size_t i = IndexOf(key);
        if (i != npos) return entries_[i].second;
        return Append(K(key), V{});
    }
    template <typename Q>
    bool Remove(const Q& key) {
        const std::size_t i = IndexOf(key);
        if (i == npos) return false;
        entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(i));
        Reindex();
        return true;
    }

    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    void clear() {
        entries_.clear();
        index_.clear();
    }
    void reserve(std::size_t n) { entries_.reserve(n); }
    iterator begin() { return entries_.begin(); }
    iterator end() { return entries_.end(); }
    const_iterator begin() const { return entries_.begin(); }
    const_iterator end() const { return entries_.end(); }

    // Same entries in the same order.
    friend bool operator==(const OrderedMap& a, const OrderedMap& b) { return a.entries_ == b.entries_; }

  private:
    static constexpr std::size_t npos = static_cast<std::size_t>(-1);

    template <typename Q>
    std::size_t IndexOf(const Q& key) const {
        if (!index_.empty()) {
            auto it = index_.find(key);
            return it == index_.end() ? npos : it->second;
        }
        for (std::size_t i = 0; i < entries_.size(); ++i) {
            if (entries_[i].first == key) return i;
        }
        return npos;
    }
    V& Append(K key, V value) {
        entries_.emplace_back(std::move(key), std::move(value));
        if (!index_.empty()) {
            index_.emplace(entries_.back().first, entries_.size() - 1);
        } else if (entries_.size() >= kIndexFrom) {
            Reindex();
        }
        return entries_.back().second;
    }
    void Reindex() {
        index_.clear();
        if (entries_.size() < kIndexFrom) return;
        for (std::size_t i = 0; i < entries_.size(); ++i)
            index_.emplace(entries_[i].first, i);
    }

    std::vector<value_type> entries_;
    std::unordered_map<K, std::size_t, detail::OrderedMapHash<K>, std::equal_to<>> index_;
};

}  // namespace Engine
