// The store object: the way into the box store. Its one instance is
// vessa::Vessa(); a program gives it a home folder once and opens its boxes
// by name there.
//
//   vessa::Vessa().init(documentsFolder);          // vessax::VessaX::initVestra does this
//   vessa::Vessa().openBox("myLocalInvoiceItems").then([](vessa::Box* box) {
//     box->add(line);                              // in memory at once, the file later
//   });
//   for (const vessa::BoxValue& line : vessa::Vessa().box("myLocalInvoiceItems").values()) ...
//
// Box names are folded to lower case (ASCII letters) and may not be empty or
// hold a path separator or any of : * ? " < > | or control characters. A box
// file is locked while its box is open: another process opening it fails
// with the platform's error.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "vessa/box.h"
#include "vessa/executor.h"
#include "vessa/pending.h"

namespace vessa {

class VessaInterface {
 public:
  virtual ~VessaInterface() = default;

  // Sets the home folder, where every box has its files.
  virtual void init(std::string homeFolder) = 0;
  virtual const std::optional<std::string>& homePath() const noexcept = 0;
  // Where the boxes' file operations run (an InlineExecutor until set).
  // Boxes opened later use it.
  virtual void setExecutor(std::shared_ptr<Executor> executor) = 0;

  // A pending result with the open box. Concurrent calls for one name share
  // one open; a failed open leaves nothing behind.
  virtual Pending<Box*> openBox(std::string_view name) = 0;
  // The open box; VessaError "Box not found. Did you forget to call
  // Vessa.openBox()?" when there is none.
  virtual Box& box(std::string_view name) = 0;
  virtual bool isBoxOpen(std::string_view name) const = 0;
  // Starts closing every open box; each box's earlier operations reach its
  // file first (the program's end: nothing queued is dropped).
  virtual void closeAll() = 0;
  // Expires with the store, for hooks that may outlive it.
  virtual std::weak_ptr<const void> lifetime() const noexcept = 0;
};

// The global store object, made at its first use.
VessaInterface& Vessa();
// A store of one's own (a tool, a test): no home folder, an InlineExecutor.
std::unique_ptr<VessaInterface> newStore();

}  // namespace vessa
