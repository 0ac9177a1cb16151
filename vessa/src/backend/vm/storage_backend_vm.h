// StorageBackendVm: the file backend of one open box. It owns the
// box file, its lock file and its compaction file; at initialize it locks the
// box against other processes, replays the file into the keystore and cuts off
// a damaged tail; afterwards it appends the frames of each write in one file
// write, empties the file (clear), rewrites it without displaced frames
// (compact) and closes it. Every file operation after initialize runs through
// the box's ReadWriteSync, on the store's executor; a compaction's copy,
// flushes and rename run on a thread of its own meanwhile (the file is
// that thread's alone until its end is back on the executor).
//
// Beyond the plain format (choices and guards):
// - a failed append also cuts the file back to the last good frame, so that no
//   complete frame of a failed write can come back at the next open; when the
//   cut fails too, the failed write's first length field is blanked, and
//   while such left-overs stay behind the write offset each write ends with an
//   empty length field;
// - compaction copies, besides the live frames, the frames displaced by writes
//   still pending (a failing write puts those back in memory, so the file must
//   keep them), checks the checksum of every frame it copies, flushes the new
//   file to the device before the rename, deletes a half-written compaction
//   file at once, reopens the old file when the rename fails, and clears the
//   compaction-pending flag after a failure as well, so that a later
//   compaction can run;
// - the lock is taken before the folder is touched (left-over compaction file,
//   restore, new box file), so a process that does not get it changes nothing;
// - a box that never obtained the lock leaves the lock file in place at close
//   (it belongs to the process that holds the lock).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "backend/storage_backend.h"
#include "backend/vm/read_write_sync.h"
#include "io/file_system.h"

namespace vessa {

class StorageBackendVm final : public StorageBackend, public std::enable_shared_from_this<StorageBackendVm> {
 public:
  StorageBackendVm(std::shared_ptr<io::FileSystem> fs, std::string boxPath, std::string lockPath,
                   std::string compactionPath, std::shared_ptr<Executor> executor);
  ~StorageBackendVm() override;

  const std::string& path() const noexcept override { return boxPath_; }
  const std::string& lockPath() const noexcept { return lockPath_; }
  const std::string& compactionPath() const noexcept { return compactionPath_; }

  // Opens the read and append handles; the write offset becomes the file's
  // length.
  void open();
  // Takes the exclusive lock on the lock file without waiting (the
  // platform's error when another process holds it); the lock file is
  // emptied only once the lock is ours.
  void lock();
  // Locks (unless done), replays and recovers (synchronous; the store runs it
  // as one executor task).
  void initialize(const TypeRegistry& registry, Keystore& keystore) override;

  // Encodes the frames (on the write chain) and appends them in one write.
  Pending<void> writeFrames(std::vector<FramePtr> frames) override;
  // Appends frames already encoded into `bytes` (each frame's length set).
  Pending<void> writeEncodedFrames(std::vector<FramePtr> frames, std::vector<std::uint8_t> bytes);
  // Rewrites the box file with the frames that `framesNow` gives when the
  // compaction runs (`moved` hears of them once they are in the new file);
  // finishes at once when a compaction is already waiting.
  Pending<void> compact(std::function<FrameSpans()> framesNow, std::function<void(const FrameSpans&)> moved) override;
  Pending<void> clear() override;
  Pending<void> close() override;

  // Low level, for the box: queues an operation (which must not throw) in the
  // box's order, and appends already encoded frames inside such an operation.
  template <class F>
  void enqueue(F&& operation) {
    // The queue holds its owner only while it runs: taking a reference at
    // every write would cost two atomic operations for nothing.
    sync_.enqueue(std::forward<F>(operation), [this] { return shared_from_this(); });
  }
  [[gnu::hot]] void append(std::span<const FramePtr> frames, const std::uint8_t* bytes, std::size_t size);
  // Whether an operation queued now runs at once, inside enqueue().
  bool runsAtOnce() const noexcept { return sync_.runsAtOnce(); }

  std::int64_t writeOffset() const noexcept { return writeOffset_; }
  bool compactionPending() const noexcept { return compactionPending_; }
  bool holdsLock() const noexcept { return lockObtained_; }
  bool idle() const noexcept { return sync_.idle(); }
  // Waits until a compaction's file work on its own thread has ended (its
  // end is then queued on the executor).
  void waitForWorker();

 private:
  void ensureOpen();
  void writeAt(std::uint64_t at, const std::uint8_t* bytes, std::size_t size);
  // Cuts the file at the write offset; false (and the tail marked) when that
  // fails.
  bool cutBack() noexcept;
  void closeHandles() noexcept;
  struct CompactionRun;
  struct CompactionJob;
  void startCompaction(CompactionRun& run);
  // The file work of a compaction: copy, flush, rename, flush the folder.
  // It touches nothing but the job, so it may run on a thread of its own.
  static void copyAndReplace(CompactionJob& job) noexcept;
  void finishCompaction(CompactionRun& run) noexcept;
  void endCompaction(CompactionRun& run, std::exception_ptr error) noexcept;

  std::shared_ptr<io::FileSystem> fs_;
  std::string boxPath_;
  std::string lockPath_;
  std::string compactionPath_;
  std::shared_ptr<Executor> executor_;
  ReadWriteSync sync_;
  const TypeRegistry* registry_ = nullptr;
  std::unique_ptr<io::FileHandle> readRaf_;
  std::unique_ptr<io::FileHandle> writeRaf_;
  std::unique_ptr<io::FileHandle> lockRaf_;
  std::int64_t writeOffset_ = 0;
  bool compactionPending_ = false;
  // The file may hold bytes of failed writes behind the write offset.
  bool tailDirty_ = false;
  bool lockObtained_ = false;
  bool closed_ = false;
  std::thread worker_;
};

// BackendManager: makes the file backend of a box name in the
// home folder, with the platform's path separator.
class BackendManager {
 public:
  explicit BackendManager(std::shared_ptr<io::FileSystem> fs = io::platformFileSystem());
  static std::shared_ptr<BackendManager> select(std::shared_ptr<io::FileSystem> fs = io::platformFileSystem());

  char separator() const noexcept { return fs_->separator(); }
  io::FileSystem& fileSystem() noexcept { return *fs_; }

  // Makes the backend of box `name` (lower case) in `homeFolder`, with its
  // lock taken first (before any clean-up of the folder) and its read and
  // append handles open.
  std::shared_ptr<StorageBackendVm> open(const std::string& name, const std::optional<std::string>& homeFolder,
                                         std::shared_ptr<Executor> executor);
  // Makes the box file ready: drops a left-over compaction file, restores an
  // interrupted compaction ("Restoring compacted file.") or creates an empty
  // box file. Returns the box file's path.
  std::string findVessaFileAndCleanUp(const std::string& name, const std::string& folder);

 private:
  std::shared_ptr<io::FileSystem> fs_;
};

}  // namespace vessa
