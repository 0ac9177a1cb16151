// IndexableSkipList: an ordered map kept as a skip list of at
// most 12 levels. Each node stores only its value; the key is taken from the
// value by KeyOf (the keystore keeps frames, whose key is part of the frame).
// Nodes are cut from blocks of the list's own and a removed node's memory is
// kept for the next node of as many levels: a box of a million keys opens
// with a few dozen allocations instead of a million, and no per-node heap
// header.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <new>
#include <optional>
#include <random>
#include <utility>

namespace vessa {

template <class K, class V, class Compare, class KeyOf>
class IndexableSkipList {
 public:
  // A node and, right behind it in the same allocation, its forward links,
  // one per level it spans (not a declared array: indexing past a declared
  // bound would be undefined, and compilers do use that). It keeps no count
  // of them: a removal finds it from the links that lead to the node.
  struct Node {
    V value;

    Node** next() noexcept { return reinterpret_cast<Node**>(reinterpret_cast<char*>(this) + kLinksAt); }
    Node* const* next() const noexcept {
      return reinterpret_cast<Node* const*>(reinterpret_cast<const char*>(this) + kLinksAt);
    }
  };

  static constexpr int kMaxHeight = 12;

  IndexableSkipList() : rng_(seed()) {
    for (auto& l : head_) l = nullptr;
    for (auto& t : tail_) t = nullptr;
  }
  IndexableSkipList(const IndexableSkipList&) = delete;
  IndexableSkipList& operator=(const IndexableSkipList&) = delete;
  ~IndexableSkipList() { clear(); }

  std::size_t length() const noexcept { return length_; }
  int height() const noexcept { return height_; }

  // The value under the key, or nullptr. `Key` is K or anything Compare
  // takes beside it.
  template <class Key>
  const V* search(const Key& key) const noexcept {
    const Node* n = findNode(key);
    return n ? &n->value : nullptr;
  }

  // Node by node, in key order: a walk over the list. (A walk that must go
  // on across changes keeps its last key, not a node: a removed node's
  // memory is reused.)
  const Node* firstNode() const noexcept { return head_[0]; }
  static const Node* nextNode(const Node* n) noexcept { return n->next()[0]; }
  // The node of the key, or nullptr.
  template <class Key>
  const Node* findNode(const Key& key) const noexcept {
    const Node* n = lastBefore(key);
    n = n ? n->next()[0] : head_[0];
    return n && cmp_(keyOf_(n->value), key) == 0 ? n : nullptr;
  }
  // The first node whose key is above `key`, or nullptr.
  template <class Key>
  const Node* nodeAfter(const Key& key) const noexcept {
    const Node* n = lastBefore(key);
    n = n ? n->next()[0] : head_[0];
    if (n && cmp_(keyOf_(n->value), key) == 0) n = n->next()[0];
    return n;
  }

  // Inserts or replaces; returns the old value when the key was present.
  // A key above every key present (the keys that `add` counts up, and a file
  // replayed in key order) is linked in at the tails without a search.
  std::optional<V> insert(const K& key, V value) {
    if (tail_[0] && cmp_(keyOf_(tail_[0]->value), key) < 0) {
      appendAtTail(std::move(value));
      return std::nullopt;
    }
    return insertSearching(key, std::move(value));
  }

 private:
  // A node linked in behind the last one at each of its levels (first at a
  // level no node has reached yet), for a key above every key present.
  void appendAtTail(V&& value) {
    const int level = drawLevel();
    Node* node = make(level + 1, std::move(value));
    for (int l = 0; l <= level; ++l) {
      (tail_[l] ? tail_[l]->next() : head_)[l] = node;
      tail_[l] = node;
    }
    ++length_;
  }

#if defined(__GNUC__)
  [[gnu::noinline]]
#endif
  std::optional<V> insertSearching(const K& key, V&& value) {
    Node* pred[kMaxHeight];
    Node* at = nullptr;  // nullptr: the head
    for (int level = height_ - 1; level >= 0; --level) {
      while (Node* n = links(at)[level]) {
        if (cmp_(keyOf_(n->value), key) < 0) {
          at = n;
        } else {
          break;
        }
      }
      pred[level] = at;
    }
    Node* found = links(at)[0];
    if (found && cmp_(keyOf_(found->value), key) == 0) {
      std::optional<V> old(std::move(found->value));
      found->value = std::move(value);
      return old;
    }
    int oldHeight = height_;
    int level = drawLevel();
    if (level >= oldHeight) pred[level] = nullptr;
    Node* node = make(level + 1, std::move(value));
    for (int l = 0; l <= level; ++l) {
      Node** from = links(pred[l]);
      node->next()[l] = from[l];
      from[l] = node;
      if (!node->next()[l]) tail_[l] = node;
    }
    ++length_;
    return std::nullopt;
  }

 public:
  // Moves every node of `later` behind this list's last one when all of its
  // keys lie above this list's; `later` is then empty. False, and nothing
  // changed, otherwise. The nodes keep their levels and their memory, so a
  // list built on another thread joins in a few steps per level.
  bool append(IndexableSkipList& later) noexcept {
    if (!later.head_[0]) return true;
    if (tail_[0] && cmp_(keyOf_(tail_[0]->value), keyOf_(later.head_[0]->value)) >= 0) return false;
    for (int l = 0; l < kMaxHeight; ++l) {
      if (!later.head_[l]) continue;
      (tail_[l] ? tail_[l]->next() : head_)[l] = later.head_[l];
      tail_[l] = later.tail_[l];
    }
    if (later.height_ > height_) height_ = later.height_;
    length_ += later.length_;
    if (later.blocks_) {
      Block* oldest = later.blocks_;
      while (oldest->previous) oldest = oldest->previous;
      oldest->previous = blocks_;
      blocks_ = later.blocks_;
      blockAt_ = later.blockAt_;
      blockLeft_ = later.blockLeft_;
    }
    for (int l = 0; l < kMaxHeight; ++l) {
      if (void* f = later.free_[l]) {
        void* end = f;
        while (*static_cast<void**>(end)) end = *static_cast<void**>(end);
        *static_cast<void**>(end) = free_[l];
        free_[l] = f;
      }
    }
    for (auto& h : later.head_) h = nullptr;
    for (auto& t : later.tail_) t = nullptr;
    for (auto& f : later.free_) f = nullptr;
    later.blocks_ = nullptr;
    later.blockAt_ = nullptr;
    later.blockLeft_ = 0;
    later.height_ = 1;
    later.length_ = 0;
    return true;
  }

  // Removes the key; returns the removed value, or none when absent.
  std::optional<V> remove(const K& key) {
    Node* pred[kMaxHeight];
    Node* at = nullptr;
    for (int level = height_ - 1; level >= 0; --level) {
      while (Node* n = links(at)[level]) {
        if (cmp_(keyOf_(n->value), key) < 0) {
          at = n;
        } else {
          break;
        }
      }
      pred[level] = at;
    }
    Node* node = links(at)[0];
    if (!node || cmp_(keyOf_(node->value), key) != 0) return std::nullopt;
    // The node spans the levels on which its predecessor links to it.
    int levels = 0;
    while (levels < height_ && links(pred[levels])[levels] == node) {
      links(pred[levels])[levels] = node->next()[levels];
      if (tail_[levels] == node) tail_[levels] = pred[levels];
      ++levels;
    }
    if (levels == height_ && height_ > 1 && head_[height_ - 1] == nullptr) --height_;
    std::optional<V> old(std::move(node->value));
    destroy(node, levels);
    --length_;
    return old;
  }

  void clear() noexcept {
    Node* n = head_[0];
    while (n) {
      Node* next = n->next()[0];
      n->~Node();
      n = next;
    }
    releaseBlocks();  // every node is gone
    for (auto& l : head_) l = nullptr;
    for (auto& t : tail_) t = nullptr;
    height_ = 1;
    length_ = 0;
  }

  // Calls f(value) for every value in key order (level 0).
  template <class F>
  void forEach(F&& f) const {
    for (Node* n = head_[0]; n; n = n->next()[0]) f(n->value);
  }

  // The first value, or nullptr (for tests and the key order's minimum).
  const V* first() const noexcept { return head_[0] ? &head_[0]->value : nullptr; }
  // The last value, or nullptr.
  const V* last() const noexcept { return tail_[0] ? &tail_[0]->value : nullptr; }

 private:
  // The last node whose key is below `key`, or nullptr (the head).
  template <class Key>
  const Node* lastBefore(const Key& key) const noexcept {
    const Node* at = nullptr;
    for (int level = height_ - 1; level >= 0; --level) {
      while (const Node* n = (at ? at->next() : head_)[level]) {
        if (cmp_(keyOf_(n->value), key) < 0) {
          at = n;
        } else {
          break;
        }
      }
    }
    return at;
  }

  static constexpr std::size_t kLinksAt = (sizeof(Node) + alignof(Node*) - 1) / alignof(Node*) * alignof(Node*);
  static constexpr std::size_t kAlign = alignof(Node) > alignof(Node*) ? alignof(Node) : alignof(Node*);
  static constexpr std::size_t bytesFor(int levels) noexcept {
    return (kLinksAt + static_cast<std::size_t>(levels) * sizeof(Node*) + kAlign - 1) / kAlign * kAlign;
  }

  // A block of node memory; the blocks double in size up to kMaxBlock.
  struct Block {
    Block* previous;
    std::size_t size;
  };
  static constexpr std::size_t kBlockHeader = (sizeof(Block) + kAlign - 1) / kAlign * kAlign;
  static constexpr std::size_t kFirstBlock = 4096, kMaxBlock = std::size_t(1) << 20;

  void* take(int levels) {
    if (void* reused = free_[levels - 1]) {
      free_[levels - 1] = *static_cast<void**>(reused);
      return reused;
    }
    const std::size_t need = bytesFor(levels);
    if (!blocks_ || blockLeft_ < need) {
      std::size_t size = blocks_ ? blocks_->size * 2 : kFirstBlock;
      if (size > kMaxBlock) size = kMaxBlock;
      void* mem = ::operator new(size, std::align_val_t{kAlign});
      blocks_ = new (mem) Block{blocks_, size};
      blockAt_ = static_cast<char*>(mem) + kBlockHeader;
      blockLeft_ = size - kBlockHeader;
    }
    void* at = blockAt_;
    blockAt_ += need;
    blockLeft_ -= need;
    return at;
  }

  Node* make(int levels, V v) {
    Node* n = new (take(levels)) Node{std::move(v)};
    Node** links = n->next();
    for (int i = 0; i < levels; ++i) links[i] = nullptr;
    return n;
  }
  void destroy(Node* n, int levels) noexcept {
    n->~Node();
    void* mem = n;
    *static_cast<void**>(mem) = free_[levels - 1];
    free_[levels - 1] = mem;
  }
  void releaseBlocks() noexcept {
    while (blocks_) {
      Block* previous = blocks_->previous;
      ::operator delete(static_cast<void*>(blocks_), std::align_val_t{kAlign});
      blocks_ = previous;
    }
    blockAt_ = nullptr;
    blockLeft_ = 0;
    for (auto& f : free_) f = nullptr;
  }

  static std::uint64_t seed() {
    std::random_device rd;
    const std::uint64_t s = (static_cast<std::uint64_t>(rd()) << 32) ^ rd() ^ 0x9E3779B97F4A7C15ULL;
    return s ? s : 1;  // xorshift's state is never 0
  }

  // Starts at level 0; each fair draw of 0 adds a level (at most 11). The
  // draws are the high bits of xorshift64* (Vigna), its best ones: a few
  // instructions a draw, which levels need no more than.
  int randomLevel() noexcept {
    rng_ ^= rng_ >> 12;
    rng_ ^= rng_ << 25;
    rng_ ^= rng_ >> 27;
    const std::uint64_t bits = rng_ * 0x2545F4914F6CDD1DULL;
    const int zeros = bits ? std::countl_zero(bits) : 64;
    return zeros > kMaxHeight - 1 ? kMaxHeight - 1 : zeros;
  }

  Node** links(Node* n) noexcept { return n ? n->next() : head_; }

  // A node's top level (steps 2 and 3): at most one above the
  // current height, which then grows by one.
  int drawLevel() noexcept {
    int level = randomLevel();
    if (level >= height_) {
      level = height_;
      ++height_;
    }
    return level;
  }

  Node* head_[kMaxHeight];
  Node* tail_[kMaxHeight];  // the last node of each level
  Block* blocks_ = nullptr;  // the newest block, linked to the older ones
  char* blockAt_ = nullptr;
  std::size_t blockLeft_ = 0;
  void* free_[kMaxHeight] = {};  // removed nodes' memory, by their number of levels
  int height_ = 1;
  std::size_t length_ = 0;
  std::uint64_t rng_;
  [[no_unique_address]] Compare cmp_;
  [[no_unique_address]] KeyOf keyOf_;
};

}  // namespace vessa
