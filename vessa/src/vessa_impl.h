// VessaImpl: the store object, the system's way into the local
// box store, and the one type registry. Its global instance is vessa::Vessa().
//
//   vessa::Vessa().init(documentsFolder);          // VessaX::initVestra does this
//   vessa::Vessa().setExecutor(qtExecutor);        // where file operations run
//   vessa::Vessa().openBox("myLocalInvoiceItems").then([](vessa::BoxImpl* box) {
//     box->add(line);                              // in memory at once, file later
//   });
//   vessa::Vessa().box("myLocalInvoiceItems").values();
//
// Box names are folded to lower case (ASCII letters) and may not be empty or
// hold a path separator or any of : * ? " < > | or control characters.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "backend/vm/storage_backend_vm.h"
#include "box/box_base_impl.h"
#include "io/file_system.h"
#include "registry/type_registry.h"
#include "util/executor.h"
#include "util/pending.h"

namespace vessa {

class VessaImpl : public TypeRegistryImpl {
 public:
  // A store with the three built-in adapters, no home folder, the platform's
  // file system and an InlineExecutor.
  VessaImpl();
  ~VessaImpl() override;
  VessaImpl(const VessaImpl&) = delete;
  VessaImpl& operator=(const VessaImpl&) = delete;

  // Sets the home folder and makes the backend manager (BackendManager::select
  // with the current file system unless one is given).
  void init(std::string homeFolder, std::shared_ptr<BackendManager> manager = nullptr);
  const std::optional<std::string>& homePath() const noexcept { return home_; }

  // Where the boxes' file operations run. Boxes opened later use it.
  void setExecutor(std::shared_ptr<Executor> executor);
  std::shared_ptr<Executor> executor() const noexcept { return executor_; }
  // The file layer (tests put one in between that injects failures). Boxes
  // opened later use it.
  void setFileSystem(std::shared_ptr<io::FileSystem> fs);
  BackendManager& backendManager();

  // A pending result with the open box. Concurrent calls for one name share
  // one open; a failed open leaves nothing behind.
  Pending<BoxImpl*> openBox(std::string_view name);
  // The open box; VessaError "Box not found. Did you forget to call
  // Vessa.openBox()?" when there is none.
  BoxImpl& box(std::string_view name);
  bool isBoxOpen(std::string_view name) const;
  // Forgets the box in both maps (a box's close calls it); when `expected` is
  // given, only if that is the box registered under the name.
  void unregisterBox(std::string_view name, const BoxBaseImpl* expected = nullptr);
  BoxImpl* getBoxWithoutCheckInternal(std::string_view name) const;
  // Starts closing every open box; each box's earlier operations reach its
  // file first (the program's end: nothing queued is dropped).
  void closeAll();
  // Expires with the store, for hooks that may outlive it.
  std::weak_ptr<const void> lifetime() const noexcept { return alive_; }

  static std::string foldName(std::string_view name);

 private:
  std::optional<std::string> home_;
  std::shared_ptr<BackendManager> manager_;
  std::shared_ptr<io::FileSystem> fs_;
  std::shared_ptr<Executor> executor_;
  std::map<std::string, std::shared_ptr<BoxImpl>, std::less<>> boxes_;
  std::map<std::string, Pending<BoxImpl*>, std::less<>> opening_;
  // Boxes that were closed stay alive with the store, so that a reference
  // taken from box() never dangles.
  std::vector<std::shared_ptr<BoxImpl>> closed_;
  std::shared_ptr<bool> alive_;
};

// The global store object, made at its first use.
VessaImpl& Vessa();

}  // namespace vessa
