#include "box/keystore.h"

#include <algorithm>
#include <unordered_set>

namespace vessa {

// ---- KeyTransaction ----

std::vector<BoxKey> KeyTransaction::added() const {
  std::vector<BoxKey> out;
  for (const auto& f : frames_)
    if (!f->deleted) out.push_back(f->key);
  return out;
}

bool KeyTransaction::hasAdded() const noexcept {
  for (const auto& f : frames_)
    if (!f->deleted) return true;
  return false;
}

bool KeyTransaction::hasWritten(const BoxKey& key) const {
  if (frames_.size() > kIndexAbove) {
    if (!addedIndex_) {
      addedIndex_ = std::make_unique<std::unordered_set<BoxKey, BoxKeyHash>>();
      for (const auto& f : frames_)
        if (!f->deleted) addedIndex_->insert(f->key);
    }
    return addedIndex_->count(key) != 0;
  }
  for (const auto& f : frames_)
    if (!f->deleted && f->key == key) return true;
  return false;
}

void KeyTransaction::clearIndexes() noexcept {
  addedIndex_.reset();
  displacedIndex_.reset();
}

void KeyTransaction::rebuildDisplacedIndex() {
  if (displaced_.size() <= kIndexAbove) {
    displacedIndex_.reset();
    return;
  }
  displacedIndex_ = std::make_unique<std::unordered_map<BoxKey, std::size_t, BoxKeyHash>>();
  displacedIndex_->reserve(displaced_.size());
  for (std::size_t i = 0; i < displaced_.size(); ++i) displacedIndex_->emplace(displaced_[i]->key, i);
}

FramePtr* KeyTransaction::findDisplaced(const BoxKey& key) {
  if (displacedIndex_) {
    auto it = displacedIndex_->find(key);
    return it == displacedIndex_->end() ? nullptr : displaced_.begin() + it->second;
  }
  for (auto& f : displaced_)
    if (f->key == key) return &f;
  return nullptr;
}

void KeyTransaction::setDisplaced(FramePtr frame) {
  if (FramePtr* slot = findDisplaced(frame->key)) {
    *slot = std::move(frame);
    return;
  }
  displaced_.push_back(std::move(frame));
  if (displacedIndex_) {
    displacedIndex_->emplace(displaced_[displaced_.size() - 1]->key, displaced_.size() - 1);
  } else if (displaced_.size() > kIndexAbove) {
    rebuildDisplacedIndex();
  }
}

void KeyTransaction::removeDisplaced(const BoxKey& key) {
  for (const FramePtr& f : displaced_) {
    if (f->key == key) {
      displaced_.erase(&f);
      if (displacedIndex_) rebuildDisplacedIndex();
      return;
    }
  }
}

// ---- Keystore ----

std::vector<FramePtr> Keystore::frames() const {
  std::vector<FramePtr> out;
  out.reserve(list_.length());
  list_.forEach([&](const FramePtr& f) { out.push_back(f); });
  return out;
}

std::vector<BoxValue> Keystore::getValues() const {
  std::vector<BoxValue> out;
  out.reserve(list_.length());
  list_.forEach([&](const FramePtr& f) { out.push_back(f->readValue()); });
  return out;
}

FramePtr Keystore::insert(FramePtr frame, bool notify) {
  FramePtr displaced;
  if (frame->deleted) {
    if (auto old = list_.remove(frame->key)) displaced = std::move(*old);
  } else {
    if (frame->key.isInt() && frame->key.asInt() > autoIncrement_) autoIncrement_ = frame->key.asInt();
    const Frame& f = *frame;  // the list keeps it alive
    if (auto old = list_.insert(f.key, std::move(frame))) displaced = std::move(*old);
    if (displaced) ++deletedEntries_;
    if (notify) notifier_.notify(f);
    return displaced;
  }
  if (displaced) ++deletedEntries_;
  if (notify && displaced) notifier_.notify(*frame);
  return displaced;
}

void Keystore::TransactionQueue::grow() {
  std::vector<KeyTransaction> bigger(ring_.empty() ? 8 : ring_.size() * 2);
  for (std::size_t i = 0; i < count_; ++i) bigger[i] = std::move((*this)[i]);
  ring_.swap(bigger);
  mask_ = ring_.size() - 1;
  head_ = 0;
}

void Keystore::TransactionQueue::shrink() noexcept {
  std::vector<KeyTransaction>().swap(ring_);
  mask_ = 0;
  head_ = 0;
}

bool Keystore::beginTransaction(FrameList&& frames) {
  // Each transaction is queued once its frames are in: a listener told of a
  // change may write to the box again, and that write's transaction comes
  // first.
  if (frames.size() != 1) return beginTransactionOfMany(std::move(frames));
  // A write of one frame (the same steps as below, without a list).
  const std::uint64_t firstSeq = seq_ + 1;
  const FramePtr& f = frames[0];
  f->setSeq(++seq_);
  FramePtr displaced = insert(f, true);
  if (displaced && displaced->seq() >= firstSeq) displaced.reset();
  if (f->deleted && !displaced) return false;
  transactions_.pushBack(std::move(frames), std::move(displaced));
  return true;
}

bool Keystore::beginTransactionOfMany(FrameList&& frames) {
  const std::uint64_t firstSeq = seq_ + 1;
  KeyTransaction t(std::move(frames));
  for (const auto& f : t.frames()) {
    f->setSeq(++seq_);
    FramePtr displaced = insert(f, true);
    // Only the frame that the key held before this write is what an undo
    // must put back: neither a frame of this same write nor a later one
    // replaces it.
    if (displaced && displaced->seq() < firstSeq && !t.hasDisplaced(f->key)) t.setDisplaced(std::move(displaced));
  }
  if (!t.hasAdded() && t.displaced().empty()) return false;
  transactions_.pushBack(std::move(t));
  return true;
}

void Keystore::cancelTransaction() {
  if (transactions_.empty()) return;
  KeyTransaction t = std::move(transactions_.front());
  transactions_.popFront();

  for (const FramePtr& frame : t.displaced()) {
    const BoxKey& key = frame->key;
    bool handed = false;
    for (std::size_t i = 0; i < transactions_.size(); ++i) {
      KeyTransaction& other = transactions_[i];
      if (other.hasDisplaced(key) || other.hasWritten(key)) {
        other.setDisplaced(frame);
        handed = true;
        break;
      }
    }
    if (!handed) {
      list_.insert(key, frame);  // neither counter changes
      notifier_.notify(*frame);
    }
  }

  for (const FramePtr& added : t.frames()) {
    if (added->deleted) continue;
    const BoxKey& key = added->key;
    bool restored = t.hasDisplaced(key);
    bool handled = false;
    for (std::size_t i = 0; i < transactions_.size(); ++i) {
      KeyTransaction& other = transactions_[i];
      if (other.hasDisplaced(key)) {
        if (!restored) other.removeDisplaced(key);
        handled = true;
        break;
      }
      if (other.hasWritten(key)) {
        handled = true;
        break;
      }
    }
    if (!handled && !restored) {
      if (list_.remove(key)) notifier_.notifyDeleted(key);
    }
  }
}

std::size_t Keystore::clearThrough(std::uint64_t seq) {
  std::vector<FramePtr> kept;
  std::vector<BoxKey> removedKeys;
  list_.forEach([&](const FramePtr& f) {
    if (f->seq() > seq) {
      kept.push_back(f);
    } else {
      removedKeys.push_back(f->key);
    }
  });
  list_.clear();
  autoIncrement_ = -1;
  for (auto& f : kept) {
    if (f->key.isInt() && f->key.asInt() > autoIncrement_) autoIncrement_ = f->key.asInt();
    const BoxKey& key = f->key;
    list_.insert(key, f);
  }
  for (std::size_t i = 0; i < transactions_.size(); ++i)
    transactions_[i].removeDisplacedIf([&](const Frame& f) { return f.seq() <= seq; });
  for (const auto& k : removedKeys) notifier_.notifyDeleted(k);
  deletedEntries_ = 0;
  return removedKeys.size();
}

std::vector<Frame*> Keystore::framesToKeep() const {
  std::vector<Frame*> out;
  out.reserve(list_.length());
  list_.forEach([&](const FramePtr& f) { out.push_back(f.get()); });
  if (!transactions_.empty()) {
    std::unordered_set<Frame*> seen(out.begin(), out.end());
    for (std::size_t i = 0; i < transactions_.size(); ++i)
      for (const FramePtr& f : transactions_[i].displaced())
        if (seen.insert(f.get()).second) out.push_back(f.get());
  }
  return out;
}

}  // namespace vessa
