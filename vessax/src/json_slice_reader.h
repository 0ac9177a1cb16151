// JsonSliceReader: parses one JSON document a slice at a time, so a reply of
// many megabytes can be read between turns of the event loop without holding
// the window for the whole parse. The result is what readJson gives: maps keep
// their member order (a later equal member replaces the earlier value in its
// place), and a number written without a fraction or exponent that fits in
// 64 bits is an integer. Malformed input raises vessa::FormatException from
// step(), naming the offset.
#pragma once

#include <QByteArray>

#include <cstddef>
#include <string>
#include <vector>

#include "vessa/error.h"
#include "vessa/value.h"

namespace vessax {

class JsonSliceReader {
 public:
  explicit JsonSliceReader(QByteArray json);

  // Parses at least `bytes` more of the input (whole tokens, so a little
  // more) or up to its end. True once the document is complete.
  bool step(std::size_t bytes);
  bool done() const noexcept { return done_; }
  std::size_t offset() const noexcept { return static_cast<std::size_t>(p_ - begin_); }
  std::size_t size() const noexcept { return static_cast<std::size_t>(end_ - begin_); }
  // The document once done() (moved out; a second call gives null).
  vessa::BoxValue take() { return std::move(result_); }

 private:
  enum class Expect { Value, ValueOrClose, Member, MemberOrClose, CommaOrClose, End };
  // A member name as the record before had it at the same place.
  struct ShapeKey {
    vessa::BoxValue name;
    bool plain;  // nothing in it that JSON escapes: its input bytes are the text
  };
  struct Open {
    bool isMap;
    vessa::BoxList list;
    vessa::BoxMap map;
    vessa::BoxValue key;
    // A list's records mostly share their member names: the last record's,
    // in order, so a record that repeats them needs no look-up per member.
    std::vector<ShapeKey> shape;
    // A map: how many of its members matched its parent list's shape so far,
    // all of them while onShape.
    std::size_t matched = 0;
    bool onShape = true;
    bool keyIsNew = false;
  };

  [[noreturn]] void fail(const char* what) const;
  void skipSpace() noexcept;
  bool literal(const char* word, std::size_t n) noexcept;
  void value();
  void member();
  void commaOrClose();
  void deliver(vessa::BoxValue v);
  void close();
  Open* parentList() noexcept;
  vessa::BoxValue text();
  std::string string();
  std::uint32_t hex4();
  vessa::BoxValue number();

  QByteArray json_;
  const char* begin_;
  const char* p_;
  const char* end_;
  std::vector<Open> open_;
  Expect expect_ = Expect::Value;
  vessa::BoxValue result_;
  bool done_ = false;
};

}  // namespace vessax
