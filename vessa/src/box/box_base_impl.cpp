#include "box/box_base_impl.h"

#include <cstring>

#include "vessa/error.h"
#include "vessa_impl.h"

// The file write of a write that runs at once is on every put's path: its
// code is kept with the put's other hot code (the attribute's place in a
// lambda differs between the compilers).
#if defined(__clang__)
#define VESSA_HOT_MUTABLE __attribute__((hot)) mutable
#elif defined(__GNUC__)
#define VESSA_HOT_MUTABLE mutable __attribute__((hot))
#else
#define VESSA_HOT_MUTABLE mutable
#endif

namespace vessa {
namespace {

constexpr std::size_t kKeepWriterBufferUpTo = 1 << 20;

std::exception_ptr closedError() {
  return std::make_exception_ptr(VessaError("Box has already been closed."));
}

}  // namespace

BoxBaseImpl::BoxBaseImpl(std::string name, VessaImpl* store, std::shared_ptr<StorageBackendVm> backend,
                         CompactionStrategy strategy)
    : name_(std::move(name)),
      store_(store),
      strategy_(strategy ? std::move(strategy) : CompactionStrategy(defaultCompactionStrategy)),
      defaultStrategy_(strategy_.target<decltype(&defaultCompactionStrategy)>() &&
                       *strategy_.target<decltype(&defaultCompactionStrategy)>() == &defaultCompactionStrategy),
      backend_(std::move(backend)),
      writer_(std::make_unique<BinaryWriterImpl>(*store)) {}

BoxBaseImpl::~BoxBaseImpl() = default;

void BoxBaseImpl::checkOpen() const {
  if (!open_) throw VessaError("Box has already been closed.");
}

void BoxBaseImpl::detach() noexcept {
  open_ = false;
  store_ = nullptr;
}

void BoxBaseImpl::initialize() { backend_->initialize(*store_, keystore_); }

std::size_t BoxBaseImpl::length() const {
  checkOpen();
  return keystore_.length();
}

bool BoxBaseImpl::containsKey(const BoxKey& key) const {
  checkOpen();
  return keystore_.containsKey(key);
}

std::vector<BoxKey> BoxBaseImpl::keys() const {
  checkOpen();
  std::vector<BoxKey> out;
  out.reserve(keystore_.length());
  keystore_.forEachKey([&](const KeyView& k) { out.push_back(k.toKey()); });
  return out;
}

template <class Finish>
bool BoxBaseImpl::writeFramesThen(FrameList&& frames, Finish finish, std::exception_ptr& refused) {
  if (!open_) {
    refused = closedError();
    return false;
  }
  // Encode first: a write that cannot be encoded changes nothing. The
  // writes whose file writes are still queued keep their bytes in the
  // writer's buffer, one after another, so a write is encoded in place once
  // and the buffer is reused once the queue has drained.
  const std::size_t start = writer_->position();
  std::shared_ptr<std::uint8_t[]> own;
  std::size_t size = 0;
  try {
    for (auto& f : frames) writer_->writeFrame(*f);
    size = writer_->position() - start;
    if (start == 0 && writer_->capacity() > kKeepWriterBufferUpTo) {
      own = writer_->takeBuffer();  // a large write keeps the buffer it was encoded in
    }
  } catch (...) {
    writer_->rewind(start);
    refused = std::current_exception();
    return false;
  }
  if (!keystore_.beginTransaction(std::move(frames))) {
    if (!own) writer_->rewind(start);
    return false;
  }
  if (!own) ++queuedInWriter_;

  // A queued file write keeps the box alive until it has run. One that runs
  // at once, inside this call, runs while the caller's call holds the box,
  // and takes a reference only where it hands the box to code that may let
  // go of it (the undo's change events, a compaction): the common write
  // touches no reference count of the box.
  std::shared_ptr<BoxBaseImpl> keep;
  if (!backend_->runsAtOnce()) keep = this->self();
  backend_->enqueue([this, keep = std::move(keep), own = std::move(own), start, size,
                     finish = std::move(finish)]() VESSA_HOT_MUTABLE {
    std::exception_ptr error;
    try {
      // This write's transaction is the oldest pending one: file writes run
      // in the order in which the writes were made.
      const std::uint8_t* bytes = own ? own.get() : writer_->toBytes().data() + start;
      backend_->append(keystore_.oldestFrames(), bytes, size);
    } catch (...) {
      error = std::current_exception();
    }
    if (own) {
      own.reset();
    } else if (--queuedInWriter_ == 0) {
      writer_->reset();
      if (writer_->capacity() > kKeepWriterBufferUpTo) (void)writer_->takeBuffer();
    }
    if (error) {
      std::shared_ptr<BoxBaseImpl> self = keep ? std::move(keep) : this->self();
      keystore_.cancelTransaction();
      finish(error);
      return;
    }
    keystore_.commitTransaction();
    if (open_ && compactionDue()) {
      std::shared_ptr<BoxBaseImpl> self = keep ? std::move(keep) : this->self();
      Pending<void> c = compact();
      c.onError([self, finish](std::exception_ptr e) mutable { finish(e); });
      c.then([self, finish]() mutable { finish(nullptr); });
    } else {
      finish(nullptr);
    }
  });
  return true;
}

Pending<void> BoxBaseImpl::writeFrames(FrameList&& frames) {
  Settling here{++writes_, settling_, false, nullptr};
  settling_ = &here;
  std::exception_ptr refused;
  bool queued = false;
  try {
    queued = writeFramesThen(
        std::move(frames),
        [this, write = here.write](const std::exception_ptr& e) { settleWrite(write, e); }, refused);
  } catch (...) {
    settling_ = here.outer;
    throw;
  }
  settling_ = here.outer;
  if (refused) return Pending<void>::failed(refused);
  if (!queued) return Pending<void>::completed();
  if (here.settled) return here.error ? Pending<void>::failed(here.error) : Pending<void>::completed();
  Completer<void> done;
  waiting_.emplace_back(here.write, done);
  return done.pending();
}

void BoxBaseImpl::settleWrite(std::uint64_t write, const std::exception_ptr& error) {
  if (settling_ && settling_->write == write) [[likely]] {  // a write that ran at once, inside its call
    settling_->settled = true;
    settling_->error = error;
    return;
  }
  settleQueuedWrite(write, error);
}

void BoxBaseImpl::settleQueuedWrite(std::uint64_t write, const std::exception_ptr& error) {
  for (Settling* s = settling_; s; s = s->outer) {
    if (s->write == write) {
      s->settled = true;
      s->error = error;
      return;
    }
  }
  // Writes end in the order they were made, so this is the first one.
  for (auto it = waiting_.begin(); it != waiting_.end(); ++it) {
    if (it->first != write) continue;
    Completer<void> done = std::move(it->second);
    waiting_.erase(it);  // before the callbacks, which may write again
    if (error) {
      done.fail(error);
    } else {
      done.complete();
    }
    return;
  }
}

bool BoxBaseImpl::compactionDue() {
  const std::size_t live = keystore_.length();
  const std::size_t deleted = keystore_.deletedEntries();
  if (!(defaultStrategy_ ? defaultCompactionStrategy(live, deleted) : strategy_(live, deleted))) return false;
  if (!compactionFailedAt_) return true;
  if (deleted < *compactionFailedAt_) {  // emptied since
    compactionFailedAt_.reset();
    return true;
  }
  return strategy_(live, deleted - *compactionFailedAt_);
}

Pending<void> BoxBaseImpl::performCompactionIfNeeded() {
  if (open_ && compactionDue()) return compact();
  return Pending<void>::completed();
}

Pending<void> BoxBaseImpl::put(const BoxKey& key, BoxValue value) {
  return writeFrames(FrameList(makeValueFrame(key, std::move(value))));
}

Pending<void> BoxBaseImpl::putAll(const BoxEntries& entries) {
  FrameList frames;
  frames.reserve(entries.size());
  for (const auto& [k, v] : entries) frames.push_back(makeValueFrame(k, v));
  return writeFrames(std::move(frames));
}

Pending<std::int64_t> BoxBaseImpl::add(BoxValue value) {
  if (!open_) return Pending<std::int64_t>::failed(closedError());
  std::int64_t key = keystore_.autoIncrement();
  Completer<std::int64_t> done;
  std::exception_ptr refused;
  writeFramesThen(
      FrameList(makeValueFrame(key, std::move(value))),
      [done, key](const std::exception_ptr& e) {
        if (e) {
          done.fail(e);
        } else {
          done.complete(key);
        }
      },
      refused);
  if (refused) return Pending<std::int64_t>::failed(refused);
  return done.pending();
}

Pending<void> BoxBaseImpl::delete_(const BoxKey& key) {
  if (!open_) return Pending<void>::failed(closedError());
  FrameList frames;
  if (keystore_.containsKey(key)) frames.push_back(makeDeletionFrame(key));
  return writeFrames(std::move(frames));
}

Pending<void> BoxBaseImpl::deleteAll(const std::vector<BoxKey>& keys) {
  if (!open_) return Pending<void>::failed(closedError());
  FrameList frames;
  for (const auto& k : keys)
    if (keystore_.containsKey(k)) frames.push_back(makeDeletionFrame(k));
  return writeFrames(std::move(frames));
}

Pending<std::size_t> BoxBaseImpl::clear() {
  if (!open_) return Pending<std::size_t>::failed(closedError());
  const std::uint64_t through = keystore_.lastSeq();
  Completer<std::size_t> done;
  auto self = this->self();
  Pending<void> emptied = backend_->clear();
  emptied.onError([done](std::exception_ptr e) { done.fail(std::move(e)); });
  emptied.then([self, done, through] {
    self->compactionFailedAt_.reset();
    done.complete(self->keystore_.clearThrough(through));
  });
  return done.pending();
}

Pending<void> BoxBaseImpl::compact() {
  if (!open_) return Pending<void>::failed(closedError());
  if (keystore_.deletedEntries() == 0) return Pending<void>::completed();
  Completer<void> done;
  auto self = this->self();
  Pending<void> c = backend_->compact([self] { return self->keystore_.framesToKeep(); },
                                      [self](const FrameSpans& spans) { self->keystore_.moveOffsets(spans); });
  c.onError([self, done](std::exception_ptr e) {
    self->compactionFailedAt_ = self->keystore_.deletedEntries();
    done.fail(std::move(e));
  });
  c.then([self, done] {
    self->compactionFailedAt_.reset();
    self->keystore_.resetDeletedEntries();
    done.complete();
  });
  return done.pending();
}

Pending<void> BoxBaseImpl::close() {
  if (!open_) return Pending<void>::completed();
  open_ = false;
  keystore_.close();
  if (store_) store_->unregisterBox(name_, this);
  auto self = this->self();
  Completer<void> done;
  Pending<void> closed = backend_->close();
  closed.onSettled([self] { self->keystore_.clear(); });
  forward(closed, done);
  return done.pending();
}

BoxValue BoxImpl::get(const BoxKey& key) const {
  checkOpen();
  return keystore_.valueOf(key);
}

namespace {

// A walk of values(): it keeps its box, and with it the keystore it walks.
class BoxWalk final : public ValueCursor {
 public:
  explicit BoxWalk(std::shared_ptr<const BoxBaseImpl> box) noexcept
      : box_(std::move(box)), walk_(box_->keystore().getValues()) {}
  bool next(BoxValue& value) override { return walk_.next(value); }

 private:
  std::shared_ptr<const BoxBaseImpl> box_;
  Keystore::ValueWalk walk_;
};

}  // namespace

BoxValues BoxImpl::values() const {
  checkOpen();
  return BoxValues([box = self()] { return std::unique_ptr<ValueCursor>(new BoxWalk(box)); });
}

BoxEntries BoxImpl::toMap() const {
  BoxEntries out;
  out.reserve(keystore_.length());
  keystore_.forEachValue([&](const KeyView& k, BoxValue v) { out.emplace_back(k.toKey(), std::move(v)); });
  return out;
}

}  // namespace vessa
