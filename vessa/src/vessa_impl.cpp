/*
 * Implements the store: box names are lowered to ASCII lowercase and checked, then boxes are
 * opened through the backend manager on the executor. Open boxes sit in boxes_, opens still in
 * progress in opening_, and boxes that failed to open or were unregistered move to closed_, where
 * they live as long as the store. The alive_ flag, cleared by the destructor, makes an open still
 * queued fail instead of touching the store. init and setFileSystem pick the backend manager;
 * otherwise backendManager makes one on first use.
 */
#include "vessa_impl.h"

#include "vessa/error.h"

namespace vessa {
namespace {

// Rejects a name that is empty, "." or "..", or that holds a control byte, DEL, a slash, a
// backslash or any of : * ? " < > |. The check is per byte, so UTF-8 bytes above 0x7F pass.
void checkName(const std::string& name) {
  bool bad = name.empty() || name == "." || name == "..";
  for (unsigned char c : name) {
    if (c < 0x20 || c == 0x7F || c == '/' || c == '\\' || c == ':' || c == '*' || c == '?' || c == '"' ||
        c == '<' || c == '>' || c == '|')
      bad = true;
  }
  if (bad)
    throw VessaError("Invalid box name \"" + name +
                     "\": it may not be empty or hold a path separator, any of : * ? \" < > | or control "
                     "characters.");
}

}  // namespace

VessaImpl::VessaImpl()
    : fs_(io::platformFileSystem()), executor_(std::make_shared<InlineExecutor>()), alive_(std::make_shared<bool>(true)) {
  registerBuiltInAdapters();
}

VessaImpl::~VessaImpl() {
  *alive_ = false;
  for (auto& [name, box] : boxes_) box->detach();
  for (auto& box : closed_) box->detach();
}

// Only A to Z are lowered, so "MyBox" becomes "mybox", while multi-byte UTF-8 characters are left
// as they are.
std::string VessaImpl::foldName(std::string_view name) {
  std::string out(name);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

void VessaImpl::init(std::string homeFolder, std::shared_ptr<BackendManager> manager) {
  home_ = std::move(homeFolder);
  manager_ = manager ? std::move(manager) : BackendManager::select(fs_);
}

void VessaImpl::setExecutor(std::shared_ptr<Executor> executor) {
  executor_ = executor ? std::move(executor) : std::make_shared<InlineExecutor>();
}

void VessaImpl::setFileSystem(std::shared_ptr<io::FileSystem> fs) {
  fs_ = fs ? std::move(fs) : io::platformFileSystem();
  manager_ = BackendManager::select(fs_);
}

BackendManager& VessaImpl::backendManager() {
  if (!manager_) manager_ = BackendManager::select(fs_);
  return *manager_;
}

// The name is folded before the check, so the check and both maps see the same form.
Pending<Box*> VessaImpl::openBox(std::string_view rawName) {
  std::string name = foldName(rawName);
  try {
    checkName(name);
  } catch (...) {
    return Pending<Box*>::failed(std::current_exception());
  }
  // An open box completes at once, and a second request for a name still opening gets the same
  // pending result.
  if (auto it = boxes_.find(name); it != boxes_.end()) return Pending<Box*>::completed(it->second.get());
  if (auto it = opening_.find(name); it != opening_.end()) return it->second;

  Completer<Box*> done;
  opening_.emplace(name, done.pending());
  std::weak_ptr<bool> alive = alive_;
  // The executor in effect now goes to the backend, even if setExecutor replaces executor_ before
  // the task runs.
  auto executor = executor_;
  executor_->post([this, alive, name, done, executor] {
    // The store is gone, so the task fails the open without using this.
    if (alive.expired()) {
      done.fail(std::make_exception_ptr(VessaError("The store was destroyed before the box opened.")));
      return;
    }
    std::shared_ptr<BoxImpl> box;
    try {
      auto backend = backendManager().open(name, home_, executor);
      box = std::make_shared<BoxImpl>(name, this, std::move(backend));
      box->initialize();
      boxes_[name] = box;
      opening_.erase(name);
      done.complete(box.get());
    } catch (...) {
      auto error = std::current_exception();
      // A box built but failed in initialize is kept in closed_ while its close runs, and errors
      // from that close are dropped.
      if (box) {
        closed_.push_back(box);
        box->close().onError([](std::exception_ptr) {});  // closes its handles in the background
      }
      // The name leaves opening_ on failure too, so a later openBox tries again.
      opening_.erase(name);
      done.fail(error);
    }
  });
  return done.pending();
}

Box& VessaImpl::box(std::string_view rawName) {
  std::string name = foldName(rawName);
  auto it = boxes_.find(name);
  if (it == boxes_.end()) throw VessaError("Box not found. Did you forget to call Vessa.openBox()?");
  return *it->second;
}

bool VessaImpl::isBoxOpen(std::string_view rawName) const {
  return boxes_.find(foldName(rawName)) != boxes_.end();
}

// With expected given, only that exact box is removed, and a pending open of the name is left
// alone. Without it, both entries under the name are dropped.
void VessaImpl::unregisterBox(std::string_view rawName, const BoxBaseImpl* expected) {
  std::string name = foldName(rawName);
  if (auto it = boxes_.find(name); it != boxes_.end()) {
    if (!expected || it->second.get() == expected) {
      closed_.push_back(it->second);
      boxes_.erase(it);
    }
  }
  if (!expected) opening_.erase(name);
}

BoxImpl* VessaImpl::getBoxWithoutCheckInternal(std::string_view rawName) const {
  auto it = boxes_.find(foldName(rawName));
  return it == boxes_.end() ? nullptr : it->second.get();
}

void VessaImpl::closeAll() {
  // The boxes are copied out first, because a box's close calls unregisterBox, which erases from
  // boxes_.
  std::vector<std::shared_ptr<BoxImpl>> open;
  for (const auto& [name, box] : boxes_) open.push_back(box);
  // A compaction still copying on its own thread has its end queued first,
  // so that whoever runs the queue now finds every write and close in it.
  for (const auto& box : open) box->backend().waitForWorker();
  for (const auto& box : open) box->close().onError([](std::exception_ptr e) { detail::logUnhandledError(e); });
}

VessaImpl& globalStore() {
  static VessaImpl instance;
  return instance;
}

VessaInterface& Vessa() { return globalStore(); }

std::unique_ptr<VessaInterface> newStore() { return std::make_unique<VessaImpl>(); }

}  // namespace vessa
