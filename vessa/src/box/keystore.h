// Keystore: the live frames of an open box, ordered by key, the
// queue of writes applied in memory but not yet confirmed on disk, the count
// of displaced frames, the auto-increment counter and the change notifier.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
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

// One write whose file write has not finished.
class KeyTransaction {
 public:
  explicit KeyTransaction(std::vector<FramePtr> frames) : frames_(std::move(frames)) {}

  // The frames of the write, in order.
  const std::vector<FramePtr>& frames() const noexcept { return frames_; }
  // The key of each value frame of the write, in order (may repeat).
  std::vector<BoxKey> added() const;
  bool hasAdded() const noexcept;
  // For each key whose current frame the write replaced or removed: that frame.
  const std::vector<std::pair<BoxKey, FramePtr>>& displaced() const noexcept { return displaced_; }

  bool hasWritten(const BoxKey& key) const;
  FramePtr* findDisplaced(const BoxKey& key);
  bool hasDisplaced(const BoxKey& key) const { return const_cast<KeyTransaction*>(this)->findDisplaced(key); }
  void setDisplaced(const BoxKey& key, FramePtr frame);
  void removeDisplaced(const BoxKey& key);
  template <class Pred>
  void removeDisplacedIf(Pred pred);

 private:
  static constexpr std::size_t kIndexAbove = 16;
  std::vector<FramePtr> frames_;
  std::vector<std::pair<BoxKey, FramePtr>> displaced_;
  mutable std::unique_ptr<std::unordered_set<BoxKey, BoxKeyHash>> addedIndex_;
  std::unique_ptr<std::unordered_map<BoxKey, std::size_t, BoxKeyHash>> displacedIndex_;
  void rebuildDisplacedIndex();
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
  FramePtr insert(FramePtr frame, bool notify = true);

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
  bool beginTransaction(std::vector<FramePtr> frames);
  // The frames of the oldest pending write: the one whose file write runs
  // next, since file writes run in the order the writes were made.
  const std::vector<FramePtr>& oldestFrames() const noexcept;
  // Removes the oldest pending transaction (its write has finished).
  void commitTransaction();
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
  std::deque<KeyTransaction> transactions_;
  std::size_t deletedEntries_ = 0;
  std::int64_t autoIncrement_ = -1;
  std::uint64_t seq_ = 0;
};

template <class Pred>
void KeyTransaction::removeDisplacedIf(Pred pred) {
  std::size_t before = displaced_.size();
  std::erase_if(displaced_, [&](const auto& e) { return pred(*e.second); });
  if (displaced_.size() != before) rebuildDisplacedIndex();
}

}  // namespace vessa
