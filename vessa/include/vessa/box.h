// A box: a named table of values under keys, all held in memory and kept in
// one file of its own.
//
// - Writes (put, putAll, add, delete_, deleteAll) change memory before they
//   return, whether or not the caller waits; their file writes follow in call
//   order, and their results complete when the frames are in the file (and
//   any compaction the write set off has finished). A write the file refuses
//   is undone in memory and its result fails; one that cannot be encoded (a
//   key outside the format, a text that is not UTF-8) or is made on a closed
//   box fails at once and changes nothing.
// - clear() empties the file after every earlier operation and only then the
//   box; writes made after it was called survive it.
// - Reads (get, values, keys, toMap) come from memory. values() is a lazy
//   walk; keys() and toMap() are copies made at the call.
// Everything but values' walks runs on the thread that runs the store's
// executor.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "vessa/key.h"
#include "vessa/pending.h"
#include "vessa/value.h"

namespace vessa {

// One change of a box: the key and the value now stored (null for a deletion).
struct BoxEvent {
  BoxKey key;
  BoxValue value;
  bool deleted = false;
  // Keys and values.
  friend bool operator==(const BoxEvent& a, const BoxEvent& b) noexcept {
    return a.key == b.key && a.value == b.value;
  }
};
using BoxListener = std::function<void(const BoxEvent&)>;

// Keys with their values, in order (the argument of putAll, the result of
// toMap).
using BoxEntries = std::vector<std::pair<BoxKey, BoxValue>>;

// One walk over a box's values; BoxValues makes them.
class ValueCursor {
 public:
  virtual ~ValueCursor() = default;
  // The next value in key order; false at the end.
  virtual bool next(BoxValue& value) = 0;
};

// The values of a box in key order as a lazy sequence: nothing is copied
// when it is made, each value is read when a walk reaches it, and a walk sees
// the changes made while it goes (a key put ahead of it is met with its new
// value, one deleted ahead of it is not). Each begin() starts a walk of its
// own; the sequence keeps its box alive.
class BoxValues {
 public:
  class iterator {
   public:
    using iterator_category = std::input_iterator_tag;
    using value_type = BoxValue;
    using difference_type = std::ptrdiff_t;
    using pointer = const BoxValue*;
    using reference = const BoxValue&;

    iterator() = default;  // the end
    const BoxValue& operator*() const noexcept { return value_; }
    const BoxValue* operator->() const noexcept { return &value_; }
    iterator& operator++() {
      step();
      return *this;
    }
    void operator++(int) { step(); }
    friend bool operator==(const iterator& a, const iterator& b) noexcept { return a.cursor_ == b.cursor_; }

   private:
    friend class BoxValues;
    explicit iterator(std::shared_ptr<ValueCursor> cursor) : cursor_(std::move(cursor)) { step(); }
    void step() {
      if (!cursor_->next(value_)) {
        cursor_.reset();
        value_ = BoxValue();
      }
    }
    std::shared_ptr<ValueCursor> cursor_;
    BoxValue value_;
  };

  explicit BoxValues(std::function<std::unique_ptr<ValueCursor>()> start) : start_(std::move(start)) {}
  iterator begin() const { return iterator(std::shared_ptr<ValueCursor>(start_())); }
  iterator end() const noexcept { return iterator(); }

 private:
  std::function<std::unique_ptr<ValueCursor>()> start_;
};

// What every box offers. Every operation but toMap, on a closed box, raises
// (or fails with) VessaError "Box has already been closed.".
class BoxBase : public std::enable_shared_from_this<BoxBase> {
 public:
  virtual ~BoxBase() = default;

  // The name, in lower case.
  virtual const std::string& name() const noexcept = 0;
  virtual bool isOpen() const noexcept = 0;
  // Whether the box reads its values from the file (never, here).
  virtual bool lazy() const noexcept = 0;
  // The box file's path.
  virtual const std::string& path() const noexcept = 0;

  virtual std::size_t length() const = 0;
  bool isEmpty() const { return length() == 0; }
  virtual bool containsKey(const BoxKey& key) const = 0;
  // Every key in key order (integers by value, then texts by their UTF-16
  // code units).
  virtual std::vector<BoxKey> keys() const = 0;

  virtual Pending<void> put(const BoxKey& key, BoxValue value) = 0;
  virtual Pending<void> putAll(const BoxEntries& entries) = 0;
  // Stores the value under the next integer key (taken now) and gives it.
  virtual Pending<std::int64_t> add(BoxValue value) = 0;
  virtual Pending<void> delete_(const BoxKey& key) = 0;
  virtual Pending<void> deleteAll(const std::vector<BoxKey>& keys) = 0;
  // The number of keys removed.
  virtual Pending<std::size_t> clear() = 0;
  virtual Pending<void> compact() = 0;
  virtual Pending<void> close() = 0;

  // Hears every change as it is made in memory (none is kept); returns an
  // id for unwatch().
  virtual std::size_t watch(BoxListener listener) = 0;
  virtual void unwatch(std::size_t id) = 0;
};

// A box whose values are all in memory.
class Box : public BoxBase {
 public:
  // The value stored under the key, or null when the key is absent (a stored
  // null looks the same).
  virtual BoxValue get(const BoxKey& key) const = 0;
  // The values of all keys in key order, lazily (see BoxValues).
  virtual BoxValues values() const = 0;
  // Every key with its value, in key order (a new, independent copy).
  virtual BoxEntries toMap() const = 0;
};

}  // namespace vessa
