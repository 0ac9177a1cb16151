#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QVariant>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "box_json.h"
#include "vessa/object_list.h"
#include "json_slice_reader.h"
#include "Utf8.h"

namespace vessax {

using vessa::BoxList;
using vessa::BoxMap;
using vessa::BoxValue;
using vessa::ValueKind;

// ---- QJsonValue ----

namespace {

BoxValue fromJsonScalar(const QJsonValue& v) {
  switch (v.type()) {
    case QJsonValue::Bool: return BoxValue(v.toBool());
    case QJsonValue::Double: {
      // Qt keeps a number written as a whole number that fits in 64 bits as
      // an integer (QVariant of type LongLong).
      QVariant var = v.toVariant();
      if (var.typeId() == QMetaType::LongLong || var.typeId() == QMetaType::Int)
        return BoxValue(static_cast<std::int64_t>(var.toLongLong()));
      return BoxValue(v.toDouble());
    }
    case QJsonValue::String: {
      QByteArray utf8 = v.toString().toUtf8();
      return BoxValue(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())));
    }
    default: return BoxValue();
  }
}

BoxValue utf8Key(const QString& key) {
  QByteArray k = key.toUtf8();
  return BoxValue(std::string_view(k.constData(), static_cast<std::size_t>(k.size())));
}

}  // namespace

// Nesting is walked with a stack of its own rather than by recursion, so
// that no depth can overflow the thread's stack.
BoxValue fromJson(const QJsonValue& root) {
  struct Level {
    QJsonArray array;
    QJsonObject object;
    bool isObject = false;
    qsizetype next = 0;
    BoxList list;
    BoxMap map;
    QString key;  // the member that the level below will fill
  };
  std::vector<Level> stack;
  const auto open = [&stack](const QJsonValue& v) {
    Level l;
    if (v.isArray()) {
      l.array = v.toArray();
      l.list.reserve(static_cast<std::size_t>(l.array.size()));
    } else {
      l.object = v.toObject();
      l.isObject = true;
      l.map.reserve(static_cast<std::size_t>(l.object.size()));
    }
    stack.push_back(std::move(l));
  };
  if (!root.isArray() && !root.isObject()) return fromJsonScalar(root);
  open(root);
  BoxValue done;
  for (;;) {
    Level& top = stack.back();
    const qsizetype size = top.isObject ? top.object.size() : top.array.size();
    if (top.next == size) {
      done = top.isObject ? BoxValue(std::move(top.map)) : BoxValue(std::move(top.list));
      stack.pop_back();
      if (stack.empty()) return done;
      Level& parent = stack.back();
      if (parent.isObject) {
        parent.map.set(utf8Key(parent.key), std::move(done));
      } else {
        parent.list.push_back(std::move(done));
      }
      continue;
    }
    QJsonValue e;
    if (top.isObject) {
      auto it = top.object.begin() + top.next;
      top.key = it.key();
      e = it.value();
    } else {
      e = top.array.at(top.next);
    }
    ++top.next;
    if (e.isArray() || e.isObject()) {
      open(e);
    } else if (top.isObject) {
      top.map.set(utf8Key(top.key), fromJsonScalar(e));
    } else {
      top.list.push_back(fromJsonScalar(e));
    }
  }
}

namespace {

QString qtext(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

std::string isoDateTime(const BoxValue& v) {
  // The text form is "yyyy-MM-dd HH:mm:ss.mmm[uuu][Z]"; JSON takes the T form.
  std::string t = v.toString();
  auto space = t.find(' ');
  if (space != std::string::npos) t[space] = 'T';
  return t;
}


}  // namespace

namespace {

QJsonValue toJsonScalar(const BoxValue& v) {
  switch (v.kind()) {
    case ValueKind::Null: return QJsonValue(QJsonValue::Null);
    case ValueKind::Integer: return QJsonValue(static_cast<qint64>(v.asInteger()));
    case ValueKind::Real: return std::isfinite(v.asReal()) ? QJsonValue(v.asReal()) : QJsonValue(QJsonValue::Null);
    case ValueKind::Boolean: return QJsonValue(v.asBool());
    case ValueKind::Text: return QJsonValue(qtext(v.asText()));
    case ValueKind::Bytes: {
      QJsonArray a;
      for (auto b : v.asBytes()) a.append(static_cast<int>(b));
      return a;
    }
    case ValueKind::DateTime:
    case ValueKind::DateTimeWithoutTZ: return QJsonValue(QString::fromStdString(isoDateTime(v)));
    case ValueKind::BigInt: return QJsonValue(QString::fromStdString(v.asBigInt().toString()));
    case ValueKind::ObjectList: {
      QJsonArray a;
      for (const auto& k : v.asObjectList().keys())
        a.append(k.isInt() ? QJsonValue(static_cast<qint64>(k.asInt())) : QJsonValue(qtext(k.asText())));
      return a;
    }
    case ValueKind::List:
    case ValueKind::Map: break;
  }
  return QJsonValue(QJsonValue::Null);
}

bool isContainer(const BoxValue& v) { return v.kind() == ValueKind::List || v.kind() == ValueKind::Map; }

// Qt's JSON values are freed and written by recursion, and its parser
// refuses more than this many levels: a QJsonValue is never made deeper, and
// what lies below that level becomes null (the box keeps the whole value).
constexpr std::size_t kQtJsonDepth = 1024;

// A key that is not a text becomes its text form, as deep as a value may be.
QString keyText(const BoxValue& k) {
  return k.isText() ? qtext(k.asText()) : QString::fromStdString(k.toString(kQtJsonDepth));
}

// Walked with a stack of its own, like fromJson.
QJsonValue toJsonByParts(const BoxValue& root) {
  if (!isContainer(root)) return toJsonScalar(root);
  struct Level {
    const BoxValue* value;
    std::size_t next = 0;
    QJsonArray array;
    QJsonObject object;
  };
  std::vector<Level> stack;
  stack.push_back({&root, 0, {}, {}});
  QJsonValue done;
  for (;;) {
    Level& top = stack.back();
    const bool isMap = top.value->kind() == ValueKind::Map;
    const std::size_t size = isMap ? top.value->asMap().size() : top.value->asList().size();
    if (top.next == size) {
      done = isMap ? QJsonValue(std::move(top.object)) : QJsonValue(std::move(top.array));
      stack.pop_back();
      if (stack.empty()) return done;
    } else {
      const BoxValue& e = isMap ? top.value->asMap().entryAt(top.next).second : top.value->asList()[top.next];
      if (isContainer(e) && stack.size() < kQtJsonDepth) {
        stack.push_back({&e, 0, {}, {}});
        continue;
      }
      done = isContainer(e) ? QJsonValue(QJsonValue::Null) : toJsonScalar(e);
    }
    // `done` is the element at stack.back().next.
    Level& parent = stack.back();
    if (parent.value->kind() == ValueKind::Map) {
      parent.object.insert(keyText(parent.value->asMap().entryAt(parent.next).first), done);
    } else {
      parent.array.append(done);
    }
    ++parent.next;
  }
}

}  // namespace

// ---- writeJson ----

namespace {

void writeText(std::string& out, std::string_view s) {
  static const char* hex = "0123456789abcdef";
  out.push_back('"');
  const bool valid = Utf8::isValid(s);
  for (std::size_t i = 0; i < s.size(); ++i) {
    auto c = static_cast<unsigned char>(s[i]);
    switch (c) {
      case '"': out += "\\\""; continue;
      case '\\': out += "\\\\"; continue;
      case '\b': out += "\\b"; continue;
      case '\f': out += "\\f"; continue;
      case '\n': out += "\\n"; continue;
      case '\r': out += "\\r"; continue;
      case '\t': out += "\\t"; continue;
      default: break;
    }
    if (c < 0x20) {
      out += "\\u00";
      out.push_back(hex[c >> 4]);
      out.push_back(hex[c & 15]);
    } else if (c >= 0x80 && !valid) {
      out += "\\ufffd";  // a text that is not UTF-8 cannot go out as is
    } else {
      out.push_back(static_cast<char>(c));
    }
  }
  out.push_back('"');
}

// Big integers go out as texts where the result becomes a QJsonValue (a
// number that long would lose digits as a double).
void writeScalar(std::string& out, const BoxValue& v, bool bigIntAsText) {
  switch (v.kind()) {
    case ValueKind::Null: out += "null"; return;
    case ValueKind::Integer: out += std::to_string(v.asInteger()); return;
    case ValueKind::Real:
      if (std::isfinite(v.asReal())) {
        out += vessa::formatDouble(v.asReal());
      } else {
        out += "null";
      }
      return;
    case ValueKind::Boolean: out += v.asBool() ? "true" : "false"; return;
    case ValueKind::Text: writeText(out, v.asText()); return;
    case ValueKind::Bytes: {
      out.push_back('[');
      bool first = true;
      for (auto b : v.asBytes()) {
        if (!first) out.push_back(',');
        first = false;
        out += std::to_string(b);
      }
      out.push_back(']');
      return;
    }
    case ValueKind::DateTime:
    case ValueKind::DateTimeWithoutTZ: writeText(out, isoDateTime(v)); return;
    case ValueKind::BigInt:
      if (bigIntAsText) {
        writeText(out, v.asBigInt().toString());
      } else {
        out += v.asBigInt().toString();
      }
      return;
    case ValueKind::ObjectList: {
      out.push_back('[');
      bool first = true;
      for (const auto& k : v.asObjectList().keys()) {
        if (!first) out.push_back(',');
        first = false;
        if (k.isInt()) {
          out += std::to_string(k.asInt());
        } else {
          writeText(out, k.asText());
        }
      }
      out.push_back(']');
      return;
    }
    case ValueKind::List:
    case ValueKind::Map: return;
  }
}

// Walked with a stack of its own, like fromJson: any depth the store reads
// is written. A key that is not a text goes out as its text form, with
// containers below `keyDepth` levels as null.
void writeValue(std::string& out, const BoxValue& root, bool bigIntAsText, std::size_t keyDepth) {
  struct Level {
    const BoxValue* value;
    std::size_t next;
  };
  std::vector<Level> stack;
  const BoxValue* v = &root;
  for (;;) {
    if (v) {
      if (v->kind() == ValueKind::List) {
        out.push_back('[');
        stack.push_back({v, 0});
      } else if (v->kind() == ValueKind::Map) {
        out.push_back('{');
        stack.push_back({v, 0});
      } else {
        writeScalar(out, *v, bigIntAsText);
      }
      v = nullptr;
    }
    if (stack.empty()) return;
    Level& top = stack.back();
    const bool isMap = top.value->kind() == ValueKind::Map;
    const std::size_t size = isMap ? top.value->asMap().size() : top.value->asList().size();
    if (top.next == size) {
      out.push_back(isMap ? '}' : ']');
      stack.pop_back();
      continue;
    }
    if (top.next) out.push_back(',');
    if (isMap) {
      const auto& [k, e] = top.value->asMap().entryAt(top.next);
      if (k.isText()) {
        writeText(out, k.asText());
      } else {
        writeText(out, k.toString(keyDepth));
      }
      out.push_back(':');
      v = &e;
    } else {
      v = &top.value->asList()[top.next];
    }
    ++top.next;
  }
}

}  // namespace

QJsonValue toJson(const BoxValue& v) {
  // Qt builds a document from its text several times faster than it takes
  // members one by one, which counts for lists of thousands of records.
  if (v.kind() == ValueKind::List || v.kind() == ValueKind::Map) {
    std::string out;
    writeValue(out, v, true, kQtJsonDepth);
    QJsonParseError error{};
    const QJsonDocument doc =
        QJsonDocument::fromJson(QByteArray::fromRawData(out.data(), static_cast<qsizetype>(out.size())), &error);
    if (error.error == QJsonParseError::NoError) return doc.isArray() ? QJsonValue(doc.array()) : QJsonValue(doc.object());
  }
  return toJsonByParts(v);
}

QByteArray writeJson(const BoxValue& value) {
  std::string out;
  writeValue(out, value, false, std::numeric_limits<std::size_t>::max());
  return QByteArray(out.data(), static_cast<qsizetype>(out.size()));
}

BoxValue readJson(const QByteArray& json) {
  JsonSliceReader reader(json);
  while (!reader.step(std::numeric_limits<std::size_t>::max())) {
  }
  return reader.take();
}

}  // namespace vessax
