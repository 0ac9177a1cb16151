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
#include "box/replayed_run.h"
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

// Where a compaction copies frames from: (offset, length) in the box file.
using FrameSpans = std::vector<std::pair<std::uint64_t, std::uint64_t>>;

// The live frames sit in two places: the replayed run (frames read at open
// while their keys ascended, kept as places in the file's bytes) and the
// skip list (every other frame: those the box wrote, and those read out of
// order). A key is live in one of them at most.
class Keystore {
 public:
  Keystore() = default;
  Keystore(const Keystore&) = delete;
  Keystore& operator=(const Keystore&) = delete;

  std::size_t length() const noexcept { return run_.live() + list_.length(); }
  bool containsKey(const BoxKey& key) const noexcept;
  // The value stored under the key, or null.
  BoxValue valueOf(const BoxKey& key) const;
  // The current frame of the key (one made for the call for a replayed
  // frame of the run), or null.
  FramePtr frameOf(const BoxKey& key) const;
  // The value of a frame of this keystore: decoded, or kept decoded once a
  // large one has been read.
  BoxValue read(const Frame& frame) const;

  // Calls f(const KeyView&, const BoxValue&) for every live key in key order.
  template <class F>
  void forEachValue(F&& f) const {
    walk([&](std::size_t i) { f(run_.keyAt(i), run_.valueAt(i)); },
         [&](const FramePtr& frame) { f(KeyView::of(frame->key), read(*frame)); });
  }
  // Calls f(const KeyView&) for every live key in key order.
  template <class F>
  void forEachKey(F&& f) const {
    walk([&](std::size_t i) { f(run_.keyAt(i)); }, [&](const FramePtr& frame) { f(KeyView::of(frame->key)); });
  }
  // Calls f(const FramePtr&) for every live frame in key order (frames of
  // the run are made for the call).
  template <class F>
  void forEachFrame(F&& f) const {
    walk([&](std::size_t i) { f(run_.frameAt(i)); }, [&](const FramePtr& frame) { f(frame); });
  }

  // The values in key order, lazily: each is read as the walk reaches it,
  // and the walk sees the changes made meanwhile (it finds its place again
  // by the last key it gave when keys came or went).
  class ValueWalk {
   public:
    explicit ValueWalk(const Keystore& keystore) noexcept;
    // The next value; false at the end.
    bool next(BoxValue& value);

   private:
    void findPlaceAgain();
    const Keystore* keystore_;
    std::uint64_t version_;
    std::size_t run_ = 0;
    const FrameSkipList::Node* node_;
    bool started_ = false;
    // The key given last, and what keeps its bytes alive.
    KeyView last_;
    FramePtr lastFrame_;
    std::shared_ptr<ReplayedFile> lastFile_;
  };
  ValueWalk getValues() const noexcept { return ValueWalk(*this); }

  // Inserts a frame (a deletion frame removes its key); returns the displaced
  // frame or null.
  [[gnu::hot]] FramePtr insert(FramePtr frame, bool notify = true);

  // Replay: frames whose keys ascend go into the run (over the file's bytes);
  // any other frame goes in by insertReplayed(), as insert() would take it,
  // with nothing told or handed back.
  ReplayedRun& run() noexcept { return run_; }
  void insertReplayed(FramePtr frame);
  // An integer key of a frame put into the run.
  void noteIntKey(std::int64_t key) noexcept {
    if (key > autoIncrement_) autoIncrement_ = key;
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

  // Where every frame that a compaction must keep lies in the file: the live
  // frames and the frames displaced by pending writes (which a failing write
  // puts back), each once, by offset; frames not yet written are left out.
  FrameSpans framesToKeep() const;
  // After a compaction that copied `spans` back to back into the new file:
  // every frame among them takes its offset there.
  void moveOffsets(const FrameSpans& spans);

  void close() { notifier_.close(); }
  ChangeNotifier& notifier() noexcept { return notifier_; }
  int height() const noexcept { return list_.height(); }

 private:
  // Calls onRun(entry) and onList(const FramePtr&) for the live frames of
  // both, merged in key order.
  template <class OnRun, class OnList>
  void walk(OnRun&& onRun, OnList&& onList) const {
    std::size_t i = run_.nextLive(0);
    const FrameSkipList::Node* n = list_.firstNode();
    while (i < run_.size() || n) {
      if (i < run_.size() && (!n || compareKeys(run_.keyAt(i), KeyView::of(n->value->key)) < 0)) {
        onRun(i);
        i = run_.nextLive(i + 1);
      } else {
        onList(n->value);
        n = FrameSkipList::nextNode(n);
      }
    }
  }
  // The list's node of the key (looked for next to the one found last first).
  const FrameSkipList::Node* findInList(const KeyView& key) const noexcept;
  // Takes the key out of the run when it is live there; the frame it had
  // (made when `wanted`), or null.
  FramePtr takeFromRun(const KeyView& key, bool wanted);

  ReplayedRun run_;
  FrameSkipList list_;
  ChangeNotifier notifier_;
  // Counts each key that comes or goes, so that a walk knows when to find
  // its place again.
  std::uint64_t version_ = 0;
  mutable const FrameSkipList::Node* finger_ = nullptr;
  mutable std::uint64_t fingerVersion_ = ~std::uint64_t(0);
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
