// BoxBaseImpl and BoxImpl: the box of vessa/box.h. A box holds all of its
// values in memory (its keystore), answers every read from there, and writes
// every change to its file through its file backend.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "backend/vm/storage_backend_vm.h"
#include "binary/binary_writer.h"
#include "box/change_notifier.h"
#include "box/compaction_strategy.h"
#include "box/keystore.h"
#include "vessa/box.h"
#include "vessa/pending.h"

namespace vessa {

class VessaImpl;

class BoxBaseImpl : public Box {
 public:
  BoxBaseImpl(std::string name, VessaImpl* store, std::shared_ptr<StorageBackendVm> backend,
              CompactionStrategy strategy = defaultCompactionStrategy);
  virtual ~BoxBaseImpl();
  BoxBaseImpl(const BoxBaseImpl&) = delete;
  BoxBaseImpl& operator=(const BoxBaseImpl&) = delete;

  // The name, in lower case.
  const std::string& name() const noexcept final { return name_; }
  bool isOpen() const noexcept final { return open_; }
  bool lazy() const noexcept final { return false; }
  // The box file's path.
  const std::string& path() const noexcept final { return backend_->path(); }
  // VessaError "Box has already been closed." when closed.
  void checkOpen() const;

  std::size_t length() const final;
  bool containsKey(const BoxKey& key) const final;
  std::vector<BoxKey> keys() const final;

  // The functions of a put are marked hot, so that their code lies
  // together: it is fetched again after each file write.
  [[gnu::hot]] Pending<void> put(const BoxKey& key, BoxValue value) final;
  Pending<void> putAll(const BoxEntries& entries) final;
  Pending<std::int64_t> add(BoxValue value) final;
  Pending<void> delete_(const BoxKey& key) final;
  Pending<void> deleteAll(const std::vector<BoxKey>& keys) final;
  Pending<std::size_t> clear() final;
  Pending<void> compact() final;
  Pending<void> close() final;

  std::size_t watch(BoxListener listener) final { return keystore_.notifier().listen(std::move(listener)); }
  void unwatch(std::size_t id) final { keystore_.notifier().cancel(id); }

  // Inside the store.
  void initialize();
  [[gnu::hot]] Pending<void> writeFrames(FrameList&& frames);
  Pending<void> performCompactionIfNeeded();
  // The course of every write: encodes (a failure changes nothing), applies
  // the frames in memory, queues the file write, and calls finish(error or
  // null) when the write and any compaction it set off have ended. Returns
  // false (and calls nothing) when the write changed nothing in memory.
  template <class Finish>
  bool writeFramesThen(FrameList&& frames, Finish finish, std::exception_ptr& refused);
  Keystore& keystore() noexcept { return keystore_; }
  const Keystore& keystore() const noexcept { return keystore_; }
  StorageBackendVm& backend() noexcept { return *backend_; }
  VessaImpl* store() const noexcept { return store_; }
  // The store is going away: the box acts as closed from now on.
  void detach() noexcept;
  std::shared_ptr<BoxBaseImpl> self() { return std::static_pointer_cast<BoxBaseImpl>(shared_from_this()); }
  std::shared_ptr<const BoxBaseImpl> self() const {
    return std::static_pointer_cast<const BoxBaseImpl>(shared_from_this());
  }

 protected:
  std::string name_;
  VessaImpl* store_;
  CompactionStrategy strategy_;
  // strategy_ is defaultCompactionStrategy, which is then called directly.
  bool defaultStrategy_;
  std::shared_ptr<StorageBackendVm> backend_;
  Keystore keystore_;
  std::unique_ptr<BinaryWriterImpl> writer_;
  // Queued file writes whose bytes wait in writer_'s buffer.
  std::size_t queuedInWriter_ = 0;
  bool open_ = true;
  // The deleted-entries count when a compaction last failed: the next one is
  // tried only once as many frames again have been displaced as would set a
  // compaction off by themselves (a full disk would otherwise have every
  // write copy the whole box again).
  std::optional<std::size_t> compactionFailedAt_;
  [[gnu::hot]] bool compactionDue();

  // The result of a write whose caller is still inside the write: when the
  // file write runs at once (the InlineExecutor), its end lands here and the
  // write returns a settled result without a shared state of its own.
  struct Settling {
    std::uint64_t write;
    Settling* outer;
    bool settled = false;
    std::exception_ptr error;
  };
  Settling* settling_ = nullptr;
  // The results of writes that returned before their file write ended, in
  // the order of the writes.
  std::deque<std::pair<std::uint64_t, Completer<void>>> waiting_;
  std::uint64_t writes_ = 0;
  inline void settleWrite(std::uint64_t write, const std::exception_ptr& error);
  void settleQueuedWrite(std::uint64_t write, const std::exception_ptr& error);
};

class BoxImpl final : public BoxBaseImpl {
 public:
  using BoxBaseImpl::BoxBaseImpl;

  BoxValue get(const BoxKey& key) const final;
  BoxValues values() const final;
  BoxEntries toMap() const final;
};

}  // namespace vessa
