// VessaImpl: the store object of vessa/store.h and the one type registry.
// Its global instance is vessa::Vessa().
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
#include "vessa/executor.h"
#include "vessa/pending.h"
#include "vessa/store.h"

namespace vessa {

class VessaImpl final : public TypeRegistryImpl, public VessaInterface {
 public:
  // A store with the three built-in adapters, no home folder, the platform's
  // file system and an InlineExecutor.
  VessaImpl();
  ~VessaImpl() override;
  VessaImpl(const VessaImpl&) = delete;
  VessaImpl& operator=(const VessaImpl&) = delete;

  // Sets the home folder and makes the backend manager (BackendManager::select
  // with the current file system unless one is given).
  void init(std::string homeFolder) override { init(std::move(homeFolder), nullptr); }
  void init(std::string homeFolder, std::shared_ptr<BackendManager> manager);
  const std::optional<std::string>& homePath() const noexcept override { return home_; }

  // Where the boxes' file operations run. Boxes opened later use it.
  void setExecutor(std::shared_ptr<Executor> executor) override;
  std::shared_ptr<Executor> executor() const noexcept { return executor_; }
  // The file layer (tests put one in between that injects failures). Boxes
  // opened later use it.
  void setFileSystem(std::shared_ptr<io::FileSystem> fs);
  BackendManager& backendManager();

  Pending<Box*> openBox(std::string_view name) override;
  Box& box(std::string_view name) override;
  bool isBoxOpen(std::string_view name) const override;
  // Forgets the box in both maps (a box's close calls it); when `expected` is
  // given, only if that is the box registered under the name.
  void unregisterBox(std::string_view name, const BoxBaseImpl* expected = nullptr);
  BoxImpl* getBoxWithoutCheckInternal(std::string_view name) const;
  void closeAll() override;
  std::weak_ptr<const void> lifetime() const noexcept override { return alive_; }

  static std::string foldName(std::string_view name);

 private:
  std::optional<std::string> home_;
  std::shared_ptr<BackendManager> manager_;
  std::shared_ptr<io::FileSystem> fs_;
  std::shared_ptr<Executor> executor_;
  std::map<std::string, std::shared_ptr<BoxImpl>, std::less<>> boxes_;
  std::map<std::string, Pending<Box*>, std::less<>> opening_;
  // Boxes that were closed stay alive with the store, so that a reference
  // taken from box() never dangles.
  std::vector<std::shared_ptr<BoxImpl>> closed_;
  std::shared_ptr<bool> alive_;
};

// Vessa(), as what it is.
VessaImpl& globalStore();

}  // namespace vessa
