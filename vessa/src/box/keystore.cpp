/*
 * Keeps the live frames of a box split between a replayed run over the file's bytes and a skip
 * list, and tracks writes that are applied in memory but still pending on disk. insert checks the
 * run first and then the list. It bumps version_ whenever a key comes or goes, so the finger and
 * each ValueWalk know to find their place again, and deletedEntries_ whenever a frame is
 * displaced. beginTransaction applies a write at once and queues a KeyTransaction that holds the
 * frames it displaced. commitTransaction pops it, and cancelTransaction restores its frames or
 * hands them to a later pending write. clearThrough, framesToKeep and moveOffsets serve clearing
 * and compaction of the box file.
 */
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

// A write made only of deletion frames adds nothing.
bool KeyTransaction::hasAdded() const noexcept {
  for (const auto& f : frames_)
    if (!f->deleted) return true;
  return false;
}

bool KeyTransaction::hasWritten(const BoxKey& key) const {
  // With more than 16 frames (kIndexAbove), the value keys are hashed into a set on the first
  // lookup, for example a write of 17 frames. clear() and clearIndexes() drop the set; with 16
  // frames or fewer the lookup scans.
  if (frames_.size() > kIndexAbove) {
    if (!addedIndex_) {
      addedIndex_ = std::make_unique<std::unordered_set<BoxKey, BoxKeyHash>>();
      for (const auto& f : frames_)
        if (!f->deleted) addedIndex_->insert(f->key);
    }
    return addedIndex_->count(key) != 0;
  }
  // A key that this write only deleted does not count as written.
  for (const auto& f : frames_)
    if (!f->deleted && f->key == key) return true;
  return false;
}

void KeyTransaction::clearIndexes() noexcept {
  addedIndex_.reset();
  displacedIndex_.reset();
}

// The index maps each displaced key to its position in displaced_. Erasing shifts positions, so
// removals rebuild the index whole, and at 16 or fewer entries it is dropped so that lookups scan.
void KeyTransaction::rebuildDisplacedIndex() {
  if (displaced_.size() <= kIndexAbove) {
    displacedIndex_.reset();
    return;
  }
  displacedIndex_ = std::make_unique<std::unordered_map<BoxKey, std::size_t, BoxKeyHash>>();
  displacedIndex_->reserve(displaced_.size());
  for (std::size_t i = 0; i < displaced_.size(); ++i) displacedIndex_->emplace(displaced_[i]->key, i);
}

// Returns a slot inside displaced_ so that setDisplaced can overwrite it in place; the pointer
// stops being valid after any append or erase.
FramePtr* KeyTransaction::findDisplaced(const BoxKey& key) {
  if (displacedIndex_) {
    auto it = displacedIndex_->find(key);
    return it == displacedIndex_->end() ? nullptr : displaced_.begin() + it->second;
  }
  for (auto& f : displaced_)
    if (f->key == key) return &f;
  return nullptr;
}

// Keeps at most one displaced frame per key. The 17th distinct key builds the index for the first
// time, and later appends extend it with the new position.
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

// Erasing moves the frames after it down one place, so an existing index is rebuilt or, at 16 or
// fewer entries, dropped.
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

const FrameSkipList::Node* Keystore::findInList(const KeyView& key) const noexcept {
  // The finger is trusted only while version_ still equals the value saved with it; fingerVersion_
  // starts at all ones, so no finger matches at first. Both fields are mutable so that const
  // lookups can move the finger.
  if (list_.length() == 0) return nullptr;
  // A walk of the keys asks for the one after the key found last.
  if (fingerVersion_ == version_ && finger_) {
    if (sameKey(KeyView::of(finger_->value->key), key)) return finger_;
    if (const FrameSkipList::Node* next = FrameSkipList::nextNode(finger_);
        next && sameKey(KeyView::of(next->value->key), key)) {
      finger_ = next;
      return next;
    }
  }
  // A failed search leaves the old finger and its version as they were.
  const FrameSkipList::Node* n = list_.findNode(key);
  if (n) {
    finger_ = n;
    fingerVersion_ = version_;
  }
  return n;
}

bool Keystore::containsKey(const BoxKey& key) const noexcept {
  const KeyView k = KeyView::of(key);
  return run_.find(k) != ReplayedRun::npos || findInList(k) != nullptr;
}

// A key is live in only one of run and list, so the order of the two lookups does not change the
// result.
BoxValue Keystore::valueOf(const BoxKey& key) const {
  const KeyView k = KeyView::of(key);
  if (const FrameSkipList::Node* n = findInList(k)) return read(*n->value);
  if (std::size_t i = run_.find(k); i != ReplayedRun::npos) return run_.valueAt(i);
  return BoxValue();
}

FramePtr Keystore::frameOf(const BoxKey& key) const {
  const KeyView k = KeyView::of(key);
  if (const FrameSkipList::Node* n = findInList(k)) return n->value;
  if (std::size_t i = run_.find(k); i != ReplayedRun::npos) return run_.frameAt(i);
  return nullptr;
}

// Frames built in memory carry their value directly, while encoded frames are decoded on each
// read. From kKeepDecodedFrom bytes up, the decoded value is kept in the frame. When the encoded
// bytes lie inside the replayed file's buffer, that range goes to releaseEncodedBytes.
BoxValue Keystore::read(const Frame& frame) const {
  if (!frame.encoded) return frame.value;
  BoxValue v = frame.readValue();
  const std::size_t size = frame.encodedSize();
  if (size >= kKeepDecodedFrom) {
    const std::uint8_t* bytes = frame.encoded;
    const_cast<Frame&>(frame).keepDecoded(v);
    const ReplayedFile* file = run_.file().get();
    if (file && bytes >= file->bytes.data.get() && bytes + size <= file->bytes.data.get() + file->bytes.size)
      releaseEncodedBytes(*file, bytes, size);
  }
  return v;
}

Keystore::ValueWalk::ValueWalk(const Keystore& keystore) noexcept
    : keystore_(&keystore), version_(keystore.version_), node_(keystore.list_.firstNode()) {}

// Before the first value, the walk restarts at both beginnings. After it, the walk resumes
// strictly past last_ in both run and list, so a key inserted before last_ is skipped and a
// removed one is not given.
void Keystore::ValueWalk::findPlaceAgain() {
  version_ = keystore_->version_;
  if (!started_) {
    run_ = 0;
    node_ = keystore_->list_.firstNode();
    return;
  }
  run_ = keystore_->run_.size() ? keystore_->run_.after(last_) : 0;
  node_ = keystore_->list_.nodeAfter(last_);
}

// Merges run and list as walk() does, giving the smaller key first. For example, run keys 1 and 3
// with list key 2 give 1, 2, 3. nextLive runs on every call because entries may have been marked
// gone since the last one.
bool Keystore::ValueWalk::next(BoxValue& value) {
  if (version_ != keystore_->version_) findPlaceAgain();
  const ReplayedRun& run = keystore_->run_;
  run_ = run.nextLive(run_);
  const bool inRun = run_ < run.size();
  if (!inRun && !node_) return false;
  if (inRun && (!node_ || compareKeys(run.keyAt(run_), KeyView::of(node_->value->key)) < 0)) {
    value = run.valueAt(run_);
    last_ = run.keyAt(run_);
    // lastFile_ keeps the file bytes that last_ points into alive.
    if (lastFile_ != run.file()) lastFile_ = run.file();
    ++run_;
  } else {
    value = keystore_->read(*node_->value);
    lastFrame_ = node_->value;
    last_ = KeyView::of(lastFrame_->key);
    node_ = FrameSkipList::nextNode(node_);
  }
  started_ = true;
  return true;
}

// Every key taken from the run counts as a displaced frame and as a key gone, whether or not the
// frame is built.
FramePtr Keystore::takeFromRun(const KeyView& key, bool wanted) {
  if (run_.live() == 0) return nullptr;
  const std::size_t i = run_.find(key);
  if (i == ReplayedRun::npos) return nullptr;
  FramePtr frame = wanted ? run_.frameAt(i) : nullptr;
  run_.markGone(i);
  ++version_;
  ++deletedEntries_;
  return frame;
}

// A hit in the run is the displaced frame. A deletion that missed the run tries the list, and
// listeners are told only when something was removed.
FramePtr Keystore::insert(FramePtr frame, bool notify) {
  FramePtr displaced = takeFromRun(KeyView::of(frame->key), true);
  if (frame->deleted) {
    if (!displaced) {
      if (auto old = list_.remove(frame->key)) {
        displaced = std::move(*old);
        ++version_;
        ++deletedEntries_;
      }
    }
    if (notify && displaced) notifier_.notify(*frame);
    return displaced;
  }
  // For example, with the counter at 5 and a put of integer key 9, the counter becomes 9 and the
  // next autoIncrement() gives 10.
  if (frame->key.isInt() && frame->key.asInt() > autoIncrement_) autoIncrement_ = frame->key.asInt();
  const Frame& f = *frame;  // the list keeps it alive
  // Replacing a list entry displaces a frame but keeps the key, so version_ is left alone; a new
  // key bumps it. A key taken from the run is never in the list as well, so it lands here as new.
  if (auto old = list_.insert(f.key, std::move(frame))) {
    displaced = std::move(*old);
    ++deletedEntries_;
  } else {
    ++version_;
  }
  if (notify) notifier_.notify(f);
  return displaced;
}

void Keystore::insertReplayed(FramePtr frame) {
  // With wanted false, takeFromRun only marks the run entry gone and counts it.
  if (takeFromRun(KeyView::of(frame->key), false)) return;  // not made: nothing to hand back
  // A deletion whose key was in the run is already counted there, and the list cannot also hold
  // that key.
  if (frame->deleted) {
    if (list_.remove(frame->key)) {
      ++version_;
      ++deletedEntries_;
    }
    return;
  }
  if (frame->key.isInt() && frame->key.asInt() > autoIncrement_) autoIncrement_ = frame->key.asInt();
  const BoxKey& key = frame->key;
  if (list_.insert(key, std::move(frame))) {
    ++deletedEntries_;
  } else {
    ++version_;
  }
}

// Doubles the ring, starting at 8, and lays the queued transactions out from slot 0, which keeps
// the size a power of two for mask_. For example, a full ring of 8 with head_ 6 copies slots 6, 7,
// 0 to 5 into slots 0 to 7 of a ring of 16.
void Keystore::TransactionQueue::grow() {
  std::vector<KeyTransaction> bigger(ring_.empty() ? 8 : ring_.size() * 2);
  for (std::size_t i = 0; i < count_; ++i) bigger[i] = std::move((*this)[i]);
  ring_.swap(bigger);
  mask_ = ring_.size() - 1;
  head_ = 0;
}

// After this, the next slot() grows the ring back to 8.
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
  // Only a frame from before this write is kept for an undo.
  if (displaced && displaced->seq() >= firstSeq) displaced.reset();
  // A delete of an absent key changes nothing and is not queued. A value write is always queued,
  // because undoing it must remove the value.
  if (f->deleted && !displaced) return false;
  transactions_.pushBack(std::move(frames), std::move(displaced));
  return true;
}

bool Keystore::beginTransactionOfMany(FrameList&& frames) {
  const std::uint64_t firstSeq = seq_ + 1;
  KeyTransaction t(std::move(frames));
  for (const auto& f : t.frames()) {
    f->setSeq(++seq_);
    // For example, key k holds x with seq 4, and one write puts k twice as seq 5 and 6. x is kept
    // as displaced, and the seq-5 frame is not.
    FramePtr displaced = insert(f, true);
    // Only the frame that the key held before this write is what an undo
    // must put back: neither a frame of this same write nor a later one
    // replaces it.
    if (displaced && displaced->seq() < firstSeq && !t.hasDisplaced(f->key)) t.setDisplaced(std::move(displaced));
  }
  // For example, deleting three absent keys returns false, and the transaction and its frames are
  // dropped.
  if (!t.hasAdded() && t.displaced().empty()) return false;
  transactions_.pushBack(std::move(t));
  return true;
}

// Undoes in two passes. First, each displaced frame goes back, unless a later pending write owns
// the key. Second, each value key the write added is removed, unless the first pass restored it or
// a later write owns it.
void Keystore::cancelTransaction() {
  if (transactions_.empty()) return;
  KeyTransaction t = std::move(transactions_.front());
  transactions_.popFront();

  for (const FramePtr& frame : t.displaced()) {
    const BoxKey& key = frame->key;
    bool handed = false;
    for (std::size_t i = 0; i < transactions_.size(); ++i) {
      KeyTransaction& other = transactions_[i];
      // The oldest later write that displaced or wrote the key takes the frame as its own
      // displaced one. It then replaces the frame of t that it held, so undoing that write
      // restores the state from before t.
      if (other.hasDisplaced(key) || other.hasWritten(key)) {
        other.setDisplaced(frame);
        handed = true;
        break;
      }
    }
    if (!handed) {
      // Putting the frame back replaces t's frame for the key, or brings back a key that t
      // deleted.
      if (!list_.insert(key, frame)) ++version_;  // neither counter changes
      notifier_.notify(*frame);
    }
  }

  for (const FramePtr& added : t.frames()) {
    if (added->deleted) continue;
    const BoxKey& key = added->key;
    // When the first pass already put back this key's earlier frame, the key must not be removed.
    bool restored = t.hasDisplaced(key);
    bool handled = false;
    for (std::size_t i = 0; i < transactions_.size(); ++i) {
      KeyTransaction& other = transactions_[i];
      // This later write displaced t's frame. If t had nothing to give back, the key must end
      // absent once that write is undone, so its displaced entry is dropped.
      if (other.hasDisplaced(key)) {
        if (!restored) other.removeDisplaced(key);
        handled = true;
        break;
      }
      // The key's current frame belongs to the later write, so it stays.
      if (other.hasWritten(key)) {
        handled = true;
        break;
      }
    }
    if (!handled && !restored) {
      // A key added twice by t is removed, and told, only once, since the second remove finds
      // nothing.
      if (list_.remove(key)) {
        ++version_;
        notifier_.notifyDeleted(key);
      }
    }
  }
}

// Walks all live frames in key order, keeping list frames newer than seq and collecting removed
// keys only when someone listens. It then empties both stores, reinserts the kept frames and
// recomputes autoIncrement_ from them. For example, kept integer keys 3 and 7 give 7; with none it
// is -1. Deletions are told only after the stores are rebuilt.
std::size_t Keystore::clearThrough(std::uint64_t seq) {
  std::vector<FramePtr> kept;
  std::vector<BoxKey> removedKeys;
  const bool tell = notifier_.hasListeners();
  std::size_t removed = 0;
  // In key order, for the events; the run's frames were all read from the file.
  walk(
      [&](std::size_t i) {
        ++removed;
        if (tell) removedKeys.push_back(run_.keyAt(i).toKey());
      },
      [&](const FramePtr& f) {
        if (f->seq() > seq) {
          kept.push_back(f);
        } else {
          ++removed;
          if (tell) removedKeys.push_back(f->key);
        }
      });
  run_.clear();
  list_.clear();
  ++version_;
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
  return removed;
}

// Run spans come first, already in file order. List and displaced frames follow only when their
// offset is not negative; frames not yet written have no place in the file. The tail is sorted
// when needed, then merged with the run's part.
FrameSpans Keystore::framesToKeep() const {
  FrameSpans out;
  out.reserve(length());
  run_.forEachLiveSpan([&](std::uint32_t offset, std::uint32_t length) { out.emplace_back(offset, length); });
  const std::size_t fromRun = out.size();
  const auto add = [&](const Frame& f) {
    if (f.offset >= 0) out.emplace_back(static_cast<std::uint64_t>(f.offset), static_cast<std::uint64_t>(f.length));
  };
  list_.forEach([&](const FramePtr& f) { add(*f); });
  for (std::size_t i = 0; i < transactions_.size(); ++i)
    for (const FramePtr& f : transactions_[i].displaced()) add(*f);
  // The run's frames lie in file order; the others are often in it too
  // (keys counted up).
  const auto middle = out.begin() + static_cast<std::ptrdiff_t>(fromRun);
  if (!std::is_sorted(middle, out.end())) std::sort(middle, out.end());
  std::inplace_merge(out.begin(), middle, out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());  // a frame both live and displaced
  return out;
}

// New offsets are running sums of the span lengths: spans (100,20), (300,50) and (400,10) move to
// 0, 20 and 70. The lookup needs spans sorted by offset, as framesToKeep returns them. A frame
// whose offset starts no span keeps its offset.
void Keystore::moveOffsets(const FrameSpans& spans) {
  std::vector<std::uint64_t> offsets(spans.size());
  std::uint64_t at = 0;
  for (std::size_t i = 0; i < spans.size(); ++i) {
    offsets[i] = at;
    at += spans[i].second;
  }
  run_.moveOffsets(spans, offsets);
  // Each frame once: a frame may be live and displaced by a pending write.
  std::vector<Frame*> frames;
  list_.forEach([&](const FramePtr& f) { frames.push_back(f.get()); });
  for (std::size_t i = 0; i < transactions_.size(); ++i)
    for (const FramePtr& f : transactions_[i].displaced()) frames.push_back(f.get());
  // Without deduplication, a frame would be moved twice, and the second lookup would treat its new
  // offset as an old one.
  std::sort(frames.begin(), frames.end());
  frames.erase(std::unique(frames.begin(), frames.end()), frames.end());
  for (Frame* f : frames) {
    if (f->offset < 0) continue;
    const auto it = std::lower_bound(spans.begin(), spans.end(), std::make_pair(static_cast<std::uint64_t>(f->offset), std::uint64_t(0)));
    if (it != spans.end() && it->first == static_cast<std::uint64_t>(f->offset))
      f->offset = static_cast<std::int64_t>(offsets[static_cast<std::size_t>(it - spans.begin())]);
  }
}

}  // namespace vessa
