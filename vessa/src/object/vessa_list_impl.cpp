/*
 * Resolves the list's box by name on first use and builds the values of its keys once. Both
 * results are cached in the object, so later calls return them unchanged.
 */
#include "vessa/object_list.h"

#include "box/box_base_impl.h"
#include "vessa/error.h"
#include "vessa_impl.h"

namespace vessa {

Box& VessaListImpl::box() const {
  if (!box_) {
    BoxImpl* b = store_ ? store_->getBoxWithoutCheckInternal(boxName_) : nullptr;
    // A missing store and a box that is not open give the same error.
    if (!b) throw VessaError("To use this list, you have to open the box \"" + boxName_ + "\" first.");
    if (b->lazy())
      throw VessaError("The box \"" + boxName_ + "\" is a lazy box. You can only use VessaLists with normal boxes.");
    box_ = b;
  }
  return *box_;
}

const std::vector<BoxValue>& VessaListImpl::objects() const {
  if (!objects_) {
    Box& b = box();
    std::vector<BoxValue> list;
    list.reserve(keys_.size());
    for (const auto& k : keys_)
      if (b.containsKey(k)) list.push_back(b.get(k));
    objects_ = std::move(list);
  }
  return *objects_;
}

}  // namespace vessa
