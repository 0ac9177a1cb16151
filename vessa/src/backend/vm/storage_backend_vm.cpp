#include "backend/vm/storage_backend_vm.h"

#include <algorithm>
#include <cstring>

#include "binary/binary_writer.h"
#include "crypto/crc32.h"
#include "io/buffered_file_reader.h"
#include "io/frame_io_helper.h"
#include "util/log.h"
#include "vessa/error.h"

namespace vessa {
namespace {

std::string folderOf(const std::string& path) {
  auto cut = path.find_last_of("/\\");
  return cut == std::string::npos ? std::string(".") : path.substr(0, cut);
}

}  // namespace

StorageBackendVm::StorageBackendVm(std::shared_ptr<io::FileSystem> fs, std::string boxPath, std::string lockPath,
                                   std::string compactionPath, std::shared_ptr<Executor> executor)
    : fs_(std::move(fs)),
      boxPath_(std::move(boxPath)),
      lockPath_(std::move(lockPath)),
      compactionPath_(std::move(compactionPath)),
      executor_(executor),
      sync_(std::move(executor)) {}

StorageBackendVm::~StorageBackendVm() {
  if (worker_.joinable()) {
    if (worker_.get_id() == std::this_thread::get_id()) {
      worker_.detach();
    } else {
      worker_.join();
    }
  }
  closeHandles();
}

void StorageBackendVm::closeHandles() noexcept {
  for (auto* h : {&readRaf_, &writeRaf_}) {
    if (*h) {
      try {
        (*h)->close();
      } catch (...) {
      }
      h->reset();
    }
  }
}

void StorageBackendVm::open() {
  readRaf_ = fs_->open(boxPath_, io::OpenMode::Read);
  writeRaf_ = fs_->open(boxPath_, io::OpenMode::Write);
  writeOffset_ = static_cast<std::int64_t>(writeRaf_->length());
  writeRaf_->setPosition(static_cast<std::uint64_t>(writeOffset_));
}

void StorageBackendVm::ensureOpen() {
  if (closed_) throw VessaError("Box has already been closed.");
  if (!readRaf_ || !writeRaf_) {
    closeHandles();
    open();
  }
}

void StorageBackendVm::lock() {
  if (lockObtained_) return;
  // Opened without emptying it: the file may be another process's lock.
  lockRaf_ = fs_->open(lockPath_, io::OpenMode::Write);
  lockRaf_->lock();
  lockObtained_ = true;
  // Emptied as a file opened for writing is; one already empty is left as it
  // is (a look costs a fraction of a cut here).
  if (lockRaf_->length() != 0) lockRaf_->truncate(0);
}

void StorageBackendVm::initialize(const TypeRegistry& registry, Keystore& keystore) {
  registry_ = &registry;
  lock();
  std::int64_t badOffset = FrameIoHelper::framesFromFile(*fs_, boxPath_, keystore, registry);
  if (badOffset != -1) {
    log("Recovering corrupted box.");
    writeRaf_->truncate(static_cast<std::uint64_t>(badOffset));
    writeRaf_->setPosition(static_cast<std::uint64_t>(badOffset));
    writeOffset_ = badOffset;
  }
}

void StorageBackendVm::writeAt(std::uint64_t at, const std::uint8_t* bytes, std::size_t size) {
  writeRaf_->setPosition(at);
  writeRaf_->write(bytes, size);
}

bool StorageBackendVm::cutBack() noexcept {
  try {
    writeRaf_->truncate(static_cast<std::uint64_t>(writeOffset_));
    tailDirty_ = false;
  } catch (...) {
    // Bytes of a failed write may stay behind the last good frame.
    tailDirty_ = true;
  }
  return !tailDirty_;
}

void StorageBackendVm::append(std::span<const FramePtr> frames, const std::uint8_t* bytes, std::size_t size) {
  if (closed_ || !readRaf_ || !writeRaf_) ensureOpen();
  if (tailDirty_) cutBack();
  const auto at = static_cast<std::uint64_t>(writeOffset_);
  static constexpr std::uint8_t kNoFrame[4] = {0, 0, 0, 0};
  const std::uint8_t* out = bytes;
  std::size_t n = size;
  std::unique_ptr<std::uint8_t[]> withEnd;
  if (tailDirty_) {
    // Left-overs of a failed write that could not be cut off lie behind the
    // write offset: this write ends with an empty length field, so that none
    // of them is ever read as a frame after it.
    withEnd.reset(new std::uint8_t[size + 4]);
    std::memcpy(withEnd.get(), bytes, size);
    std::memcpy(withEnd.get() + size, kNoFrame, 4);
    out = withEnd.get();
    n = size + 4;
  }
  try {
    writeAt(at, out, n);
  } catch (...) {
    // Nothing of a failed write may stay readable behind the last good
    // frame: cut it off, or else blank its first length field, which makes
    // all of its frames unreadable together.
    if (!cutBack()) {
      try {
        writeAt(at, kNoFrame, 4);
      } catch (...) {
      }
    }
    writeRaf_->setPosition(at);
    throw;
  }
  if (n != size) writeRaf_->setPosition(at + size);  // the empty length field is written over next
  for (const auto& f : frames) {
    f->offset = writeOffset_;
    writeOffset_ += f->length;
  }
}

Pending<void> StorageBackendVm::writeFrames(std::vector<FramePtr> frames) {
  auto self = shared_from_this();
  return sync_.syncWrite<void>([self, frames = std::move(frames)] {
    if (!self->registry_) throw VessaError("The box has not been initialized.");
    BinaryWriterImpl writer(*self->registry_);
    for (const auto& f : frames) writer.writeFrame(*f);
    auto bytes = writer.toBytes();
    self->append(frames, bytes.data(), bytes.size());
  }, self);
}

Pending<void> StorageBackendVm::writeEncodedFrames(std::vector<FramePtr> frames, std::vector<std::uint8_t> bytes) {
  auto self = shared_from_this();
  return sync_.syncWrite<void>([self, frames = std::move(frames), bytes = std::move(bytes)] {
    self->append(frames, bytes.data(), bytes.size());
  }, self);
}

Pending<void> StorageBackendVm::clear() {
  auto self = shared_from_this();
  return sync_.syncReadWrite<void>([self] {
    self->ensureOpen();
    self->writeRaf_->truncate(0);
    self->writeRaf_->setPosition(0);
    self->writeOffset_ = 0;
    self->tailDirty_ = false;
  }, self);
}

Pending<void> StorageBackendVm::close() {
  auto self = shared_from_this();
  return sync_.syncReadWrite<void>([self] {
    if (self->closed_) return;
    self->closed_ = true;
    std::exception_ptr first;
    const auto closeHandle = [&first](std::unique_ptr<io::FileHandle>& h) {
      if (!h) return;
      try {
        h->close();
      } catch (...) {
        if (!first) first = std::current_exception();
      }
      h.reset();
    };
    if (self->tailDirty_ && self->writeRaf_) self->cutBack();
    closeHandle(self->readRaf_);
    closeHandle(self->writeRaf_);
    // The lock file goes while the lock is still ours: a process that opened
    // it meanwhile then finds, once it gets the lock, that the file at the
    // path is another one, and a process that opens later makes a new file
    // that nobody else can hold at the same time.
    if (self->lockObtained_) {
      try {
        if (self->fs_->fileExists(self->lockPath_)) self->fs_->deleteFile(self->lockPath_);
      } catch (...) {
        if (!first) first = std::current_exception();
      }
    }
    closeHandle(self->lockRaf_);
    self->lockObtained_ = false;
    if (first) std::rethrow_exception(first);
  }, self);
}

// One compaction: what the executor's thread keeps (the frames, whose offsets
// change at the end) and the job handed to the worker.
struct StorageBackendVm::CompactionJob {
  std::shared_ptr<io::FileSystem> fs;
  std::string boxPath, compactionPath, folder;
  FrameSpans spans;  // offset, length; by offset
  std::exception_ptr error;
  bool renamed = false;
};

struct StorageBackendVm::CompactionRun {
  std::function<FrameSpans()> framesNow;  // keeps the box alive
  std::function<void(const FrameSpans&)> moved;
  CompactionJob job;
  Completer<void> result;
  ReadWriteSync::Done done;
};

Pending<void> StorageBackendVm::compact(std::function<FrameSpans()> framesNow,
                                        std::function<void(const FrameSpans&)> moved) {
  if (compactionPending_) return Pending<void>::completed();
  compactionPending_ = true;
  auto self = shared_from_this();
  auto run = std::make_shared<CompactionRun>();
  run->framesNow = std::move(framesNow);
  run->moved = std::move(moved);
  Pending<void> result = run->result.pending();
  sync_.enqueueSpanning([self, run](ReadWriteSync::Done done) {
    run->done = std::move(done);
    try {
      self->startCompaction(*run);
    } catch (...) {
      self->endCompaction(*run, std::current_exception());
      return;
    }
    if (self->executor_->runsInline()) {
      copyAndReplace(run->job);
      self->finishCompaction(*run);
      return;
    }
    // The copy and its flushes run on a thread of their own: the thread that
    // runs the store (the window's, in the client) is held only for the
    // snapshot of the frames here and for the short swap at the end. The
    // box's later file operations wait in its queue meanwhile (the file is
    // the worker's alone), and its writes are in memory at once as ever;
    // their frames follow the compacted ones in the new file.
    if (self->worker_.joinable()) self->worker_.join();
    std::function<void()> finish = [self, run] { self->finishCompaction(*run); };
    std::shared_ptr<Executor> executor = self->executor_;
    executor->expectWorkerPost();
    try {
      self->worker_ = std::thread([run, executor, finish = std::move(finish)]() mutable {
        copyAndReplace(run->job);
        executor->postFromWorker(std::move(finish));
      });
    } catch (...) {
      // No thread to be had: the work is done here instead.
      copyAndReplace(run->job);
      executor->postFromWorker(std::move(finish));
    }
  }, self);
  return result;
}

void StorageBackendVm::waitForWorker() {
  if (worker_.joinable() && worker_.get_id() != std::this_thread::get_id()) worker_.join();
}

void StorageBackendVm::endCompaction(CompactionRun& run, std::exception_ptr error) noexcept {
  compactionPending_ = false;
  if (!run.result.isCompleted()) {
    if (error) {
      run.result.fail(error);
    } else {
      run.result.complete();
    }
  }
  auto done = std::move(run.done);
  run.framesNow = nullptr;
  run.moved = nullptr;
  if (done) done();
}

void StorageBackendVm::startCompaction(CompactionRun& run) {
  ensureOpen();
  CompactionJob& job = run.job;
  job.spans = run.framesNow();
  job.fs = fs_;
  job.boxPath = boxPath_;
  job.compactionPath = compactionPath_;
  job.folder = folderOf(boxPath_);
  // The worker has the file to itself until the end (and a file that is
  // open cannot be renamed over everywhere).
  closeHandles();
}

void StorageBackendVm::copyAndReplace(CompactionJob& job) noexcept {
  io::FileSystem& fs = *job.fs;
  std::unique_ptr<io::FileHandle> in, out;
  try {
    in = fs.open(job.boxPath, io::OpenMode::Read);
    io::BufferedFileReader reader(*in);
    out = fs.open(job.compactionPath, io::OpenMode::Truncate);
    io::BufferedFileWriter writer(*out);
    const auto eof = [] { throw VessaError("Could not compact box: Unexpected EOF."); };
    for (const auto& [at, len] : job.spans) {
      const auto length = static_cast<std::size_t>(len);
      if (at < reader.offset() || length < 8) throw VessaError("Could not compact box: frames overlap.");
      // Displaced frames between live ones are passed over without reading
      // them; a frame that runs past the end of the file is caught below.
      if (at > reader.offset()) reader.skipAhead(at - reader.offset());
      if (reader.remainingInBuffer() < length && reader.loadBytes(length) < length) eof();
      const std::uint8_t* bytes = reader.viewBytes(length);
      // A frame is copied only when its bytes are the frame: its length field
      // and its checksum must match.
      std::uint32_t storedLength = static_cast<std::uint32_t>(bytes[0]) | (static_cast<std::uint32_t>(bytes[1]) << 8) |
                                   (static_cast<std::uint32_t>(bytes[2]) << 16) |
                                   (static_cast<std::uint32_t>(bytes[3]) << 24);
      std::uint32_t storedCrc = static_cast<std::uint32_t>(bytes[length - 4]) |
                                (static_cast<std::uint32_t>(bytes[length - 3]) << 8) |
                                (static_cast<std::uint32_t>(bytes[length - 2]) << 16) |
                                (static_cast<std::uint32_t>(bytes[length - 1]) << 24);
      if (storedLength != length || storedCrc != Crc32::compute(bytes, length - 4))
        throw VessaError("Could not compact box: a frame does not match its checksum.");
      writer.write(bytes, length);
    }
    writer.flush();
    out->sync();
    out->close();
    in->close();
  } catch (...) {
    job.error = std::current_exception();
    try {
      if (out) out->close();
    } catch (...) {
    }
    try {
      fs.deleteFile(job.compactionPath);
    } catch (...) {
    }
    return;
  }
  try {
    fs.rename(job.compactionPath, job.boxPath);
  } catch (...) {
    job.error = std::current_exception();  // the box file is still the old one
    try {
      fs.deleteFile(job.compactionPath);
    } catch (...) {
    }
    return;
  }
  job.renamed = true;
  try {
    // The rename is only durable once the folder's entry is on the device.
    fs.syncDirectory(job.folder);
  } catch (...) {
    job.error = std::current_exception();
  }
}

// Back on the executor's thread: the new file is the box file (or the old
// one still is); the handles open again and the queue goes on.
void StorageBackendVm::finishCompaction(CompactionRun& run) noexcept {
  if (worker_.joinable() && worker_.get_id() != std::this_thread::get_id()) worker_.join();
  std::exception_ptr error = run.job.error;
  if (run.job.renamed) {
    // The frames' offsets are those in the new file now.
    try {
      if (run.moved) run.moved(run.job.spans);
    } catch (...) {
      if (!error) error = std::current_exception();
    }
    tailDirty_ = false;
  }
  try {
    open();
  } catch (...) {
    // The next operation opens the handles again.
    if (!error) error = std::current_exception();
  }
  endCompaction(run, error);
}

// ---- BackendManager ----

BackendManager::BackendManager(std::shared_ptr<io::FileSystem> fs) : fs_(std::move(fs)) {}

std::shared_ptr<BackendManager> BackendManager::select(std::shared_ptr<io::FileSystem> fs) {
  return std::make_shared<BackendManager>(std::move(fs));
}

std::string BackendManager::findVessaFileAndCleanUp(const std::string& name, const std::string& folder) {
  const std::string sep(1, separator());
  std::string boxPath = folder + sep + name + ".vessa";
  std::string compactPath = folder + sep + name + ".vessac";
  if (fs_->fileExists(boxPath)) {
    if (fs_->fileExists(compactPath)) fs_->deleteFile(compactPath);
  } else if (fs_->fileExists(compactPath)) {
    log("Restoring compacted file.");
    fs_->rename(compactPath, boxPath);
    fs_->syncDirectory(folder);
  } else {
    fs_->createFile(boxPath);
    fs_->syncDirectory(folder);
  }
  return boxPath;
}

std::shared_ptr<StorageBackendVm> BackendManager::open(const std::string& name,
                                                       const std::optional<std::string>& homeFolder,
                                                       std::shared_ptr<Executor> executor) {
  if (!homeFolder) throw VessaError("You need to initialize Vessa or provide a path to store the box.");
  std::string folder = *homeFolder;
  if (!folder.empty() && folder.back() == separator()) folder.pop_back();
  if (!fs_->directoryExists(folder)) fs_->createDirectories(folder);
  const std::string sep(1, separator());
  auto backend = std::make_shared<StorageBackendVm>(fs_, folder + sep + name + ".vessa", folder + sep + name + ".lock",
                                                    folder + sep + name + ".vessac", std::move(executor));
  // The lock comes first: the box file and a compaction file may belong to a
  // process that has the box open, and one that does not get the lock must
  // leave them as they are.
  backend->lock();
  findVessaFileAndCleanUp(name, folder);
  backend->open();
  return backend;
}

}  // namespace vessa
