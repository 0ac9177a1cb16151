// Keystore: the live frames of an open box, ordered by key, the
// queue of writes applied in memory but not yet confirmed on disk, the count
// of displaced frames, the auto-increment counter and the change notifier.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <span>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "binary/frame.h"
#include "box/change_notifier.h"
#include "box/key_comparator.h"
#include "util/indexable_skip_list.h"

namespace vessa {

struct FrameKeyOf {
  const BoxKey& operator()(const FramePtr& f) const noexcept { return f->key; }
};

using FrameSkipList = IndexableSkipList<BoxKey, FramePtr, KeyComparator, FrameKeyOf>;

// The frames of one write, or the frames a write displaced: a small vector
// that keeps a single frame in place (a put, an add, the delete of one key:
// most writes), so that such a write allocates no list; more frames go to
// a vector. Frames in it are never null.
class FrameList {
 public:
  FrameList() noexcept = default;
  FrameList(FramePtr frame) noexcept : one_(std::move(frame)) {}  // NOLINT(google-explicit-constructor)
  FrameList(std::vector<FramePtr> frames) {  // NOLINT(google-explicit-constructor)
    if (frames.size() == 1) {
      one_ = std::move(frames.front());
    } else {
      many_ = std::move(frames);
    }
  }
  FrameList(std::initializer_list<FramePtr> frames) : FrameList(std::vector<FramePtr>(frames)) {}
  FrameList(FrameList&&) noexcept = default;
  FrameList& operator=(FrameList&&) noexcept = default;
  FrameList(const FrameList&) = delete;
  FrameList& operator=(const FrameList&) = delete;

  std::size_t size() const noexcept { return one_ ? 1 : many_.size(); }
  bool empty() const noexcept { return !one_ && many_.empty(); }
  FramePtr* begin() noexcept { return one_ ? &one_ : many_.data(); }
  FramePtr* end() noexcept { return begin() + size(); }
  const FramePtr* begin() const noexcept { return one_ ? &one_ : many_.data(); }
  const FramePtr* end() const noexcept { return begin() + size(); }
  const FramePtr& operator[](std::size_t i) const noexcept { return begin()[i]; }
  operator std::span<const FramePtr>() const noexcept { return {begin(), size()}; }  // NOLINT

  // Room for n frames (a vector only when more than one).
  void reserve(std::size_t n) {
    if (n > 1) many_.reserve(n);
  }
  void push_back(FramePtr frame) {
    if (empty() && many_.capacity() == 0) {
      one_ = std::move(frame);
      return;
    }
    if (one_) {
      many_.reserve(4);
      many_.push_back(std::move(one_));
      one_.reset();
    }
    many_.push_back(std::move(frame));
  }
  // Removes the frames for which pred(const FramePtr&) holds; returns how many.
  template <class Pred>
  std::size_t eraseIf(Pred pred) {
    if (one_) {
      if (!pred(one_)) return 0;
      one_.reset();
      return 1;
    }
    return std::erase_if(many_, pred);
  }
  void erase(const FramePtr* at) {
    if (one_) {
      one_.reset();
    } else {
      many_.erase(many_.begin() + (at - many_.data()));
    }
  }
  // Lets go of every frame and of the vector's memory.
  void clear() noexcept {
    one_.reset();
    if (many_.capacity()) std::vector<FramePtr>().swap(many_);
  }

 private:
  // The frame when the list holds it alone in place (many_ is then empty);
  // null otherwise.
  FramePtr one_;
  std::vector<FramePtr> many_;
};

// One write whose file write has not finished.
class KeyTransaction {
 public:
  KeyTransaction() noexcept = default;
  explicit KeyTransaction(FrameList frames) noexcept : frames_(std::move(frames)) {}
  KeyTransaction(KeyTransaction&&) noexcept = default;
  KeyTransaction& operator=(KeyTransaction&&) noexcept = default;

  // The frames of the write, in order.
  std::span<const FramePtr> frames() const noexcept { return frames_; }
  // The key of each value frame of the write, in order (may repeat).
  std::vector<BoxKey> added() const;
  bool hasAdded() const noexcept;
  // For each key whose current frame the write replaced or removed: that
  // frame (whose key is the key).
  const FrameList& displaced() const noexcept { return displaced_; }

  bool hasWritten(const BoxKey& key) const;
  FramePtr* findDisplaced(const BoxKey& key);
  bool hasDisplaced(const BoxKey& key) const { return const_cast<KeyTransaction*>(this)->findDisplaced(key); }
  // Keeps `frame` as the one displaced under its key (replacing any).
  void setDisplaced(FramePtr frame);
  void removeDisplaced(const BoxKey& key);
  template <class Pred>
  void removeDisplacedIf(Pred pred);
  // Makes an empty transaction the one of a write of one frame, which
  // displaced `displaced` (or nothing).
  void start(FrameList&& one, FramePtr displaced) noexcept {
    frames_ = std::move(one);
    if (displaced) displaced_ = FrameList(std::move(displaced));
  }
  // Back to an empty transaction, every frame let go.
  void clear() noexcept {
    frames_.clear();
    displaced_.clear();
    if (addedIndex_ || displacedIndex_) clearIndexes();
  }

 private:
  static constexpr std::size_t kIndexAbove = 16;
  FrameList frames_;
  FrameList displaced_;
  mutable std::unique_ptr<std::unordered_set<BoxKey, BoxKeyHash>> addedIndex_;
  std::unique_ptr<std::unordered_map<BoxKey, std::size_t, BoxKeyHash>> displacedIndex_;
  void rebuildDisplacedIndex();
  void clearIndexes() noexcept;
};

class Keystore {
 public:
  Keystore() = default;
  Keystore(const Keystore&) = delete;
  Keystore& operator=(const Keystore&) = delete;

  std::size_t length() const noexcept { return list_.length(); }
  // The current frame of the key, or null.
  const FramePtr* get(const BoxKey& key) const noexcept { return list_.search(key); }
  bool containsKey(const BoxKey& key) const noexcept { return list_.search(key) != nullptr; }

  // Calls f(const FramePtr&) for every live frame in key order.
  template <class F>
  void forEachFrame(F&& f) const {
    list_.forEach(std::forward<F>(f));
  }
  // The live frames in key order (a snapshot).
  std::vector<FramePtr> frames() const;
  // The values of the live frames in key order (a snapshot).
  std::vector<BoxValue> getValues() const;

  // Inserts a frame (a deletion frame removes its key); returns the displaced
  // frame or null.
  [[gnu::hot]] FramePtr insert(FramePtr frame, bool notify = true);

  // Replay: appends a list of value frames built apart (on a thread of a
  // sliced replay) when its keys all lie above those present, as inserting
  // them one by one would; `maxIntKey` is its highest integer key, or -1.
  // False, and nothing changed, otherwise.
  bool appendReplayed(FrameSkipList& run, std::int64_t maxIntKey) noexcept {
    if (!list_.append(run)) return false;
    if (maxIntKey > autoIncrement_) autoIncrement_ = maxIntKey;
    return true;
  }

  // Applies the frames of one write; true when it changed anything and was
  // queued (the transaction keeps the frames). Gives each frame the write's
  // sequence number.
  [[gnu::hot]] bool beginTransaction(FrameList&& frames);
  // The frames of the oldest pending write: the one whose file write runs
  // next, since file writes run in the order the writes were made.
  std::span<const FramePtr> oldestFrames() const noexcept {
    return transactions_.empty() ? std::span<const FramePtr>() : transactions_.front().frames();
  }
  // Removes the oldest pending transaction (its write has finished).
  void commitTransaction() noexcept {
    if (!transactions_.empty()) transactions_.popFront();
  }
  // Undoes the oldest pending transaction as far as no later pending write
  // has touched the same keys.
  void cancelTransaction();
  std::size_t pendingTransactions() const noexcept { return transactions_.size(); }

  std::int64_t autoIncrement() noexcept { return ++autoIncrement_; }
  std::int64_t autoIncrementCounter() const noexcept { return autoIncrement_; }
  std::size_t deletedEntries() const noexcept { return deletedEntries_; }
  void resetDeletedEntries() noexcept { deletedEntries_ = 0; }

  // Removes every key; returns how many there were.
  std::size_t clear() { return clearThrough(UINT64_MAX); }
  // Removes the frames of the file and of the writes numbered up to `seq`,
  // keeping those of later writes (their file writes come after the file was
  // emptied); also drops such frames from the pending transactions, since the
  // file no longer holds them. Counters: deleted entries 0, auto-increment
  // the highest integer key kept (else -1). Returns the number removed.
  std::size_t clearThrough(std::uint64_t seq);
  // The sequence number of the most recent write (0 before any).
  std::uint64_t lastSeq() const noexcept { return seq_; }

  // Every frame that a compaction must keep: the live frames and the frames
  // displaced by pending writes (which a failing write puts back), each once.
  std::vector<Frame*> framesToKeep() const;

  void close() { notifier_.close(); }
  ChangeNotifier& notifier() noexcept { return notifier_; }
  int height() const noexcept { return list_.height(); }

 private:
  FrameSkipList list_;
  ChangeNotifier notifier_;
  // The pending transactions, oldest first: a ring that only grows, so that
  // in the steady state a write queues its transaction without allocating.
  class TransactionQueue {
   public:
    bool empty() const noexcept { return count_ == 0; }
    std::size_t size() const noexcept { return count_; }
    KeyTransaction& front() noexcept { return ring_[head_]; }
    const KeyTransaction& front() const noexcept { return ring_[head_]; }
    KeyTransaction& operator[](std::size_t i) noexcept { return ring_[(head_ + i) & mask_]; }
    const KeyTransaction& operator[](std::size_t i) const noexcept { return ring_[(head_ + i) & mask_]; }
    void pushBack(KeyTransaction t) { slot() = std::move(t); }
    // A transaction of one frame, made in its place in the ring.
    void pushBack(FrameList&& one, FramePtr displaced) { slot().start(std::move(one), std::move(displaced)); }
    void popFront() noexcept {
      ring_[head_].clear();
      head_ = (head_ + 1) & mask_;
      // A ring that a burst of queued writes grew large goes once drained.
      if (--count_ == 0 && mask_ >= kKeepUpTo) shrink();
    }

   private:
    // The slot behind the last transaction, taken (the ring grown first
    // when it is full).
    KeyTransaction& slot() {
      if (count_ == ring_.size()) grow();
      return (*this)[count_++];
    }
    void grow();
    void shrink() noexcept;
    static constexpr std::size_t kKeepUpTo = 64;
    std::vector<KeyTransaction> ring_;  // a power of two in size, or empty
    std::size_t mask_ = 0;              // its size less one (0 when empty)
    std::size_t head_ = 0;
    std::size_t count_ = 0;
  };
  TransactionQueue transactions_;
  std::size_t deletedEntries_ = 0;
  std::int64_t autoIncrement_ = -1;
  std::uint64_t seq_ = 0;

  bool beginTransactionOfMany(FrameList&& frames);
};

template <class Pred>
void KeyTransaction::removeDisplacedIf(Pred pred) {
  if (displaced_.eraseIf([&](const FramePtr& f) { return pred(*f); })) rebuildDisplacedIndex();
}

}  // namespace vessa
