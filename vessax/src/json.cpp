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

#include "vessax.h"
#include "json_slice_reader.h"

namespace vessax {

using vessa::BoxList;
using vessa::BoxMap;
using vessa::BoxValue;
using vessa::ValueKind;

// ---- QJsonValue ----

BoxValue fromJson(const QJsonValue& v) {
  switch (v.type()) {
    case QJsonValue::Null:
    case QJsonValue::Undefined: return BoxValue();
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
    case QJsonValue::Array: {
      const QJsonArray a = v.toArray();
      BoxList list;
      list.reserve(static_cast<std::size_t>(a.size()));
      for (const auto& e : a) list.push_back(fromJson(e));
      return BoxValue(std::move(list));
    }
    case QJsonValue::Object: {
      const QJsonObject o = v.toObject();
      BoxMap map;
      map.reserve(static_cast<std::size_t>(o.size()));
      for (auto it = o.begin(); it != o.end(); ++it) {
        QByteArray key = it.key().toUtf8();
        map.set(BoxValue(std::string_view(key.constData(), static_cast<std::size_t>(key.size()))),
                fromJson(it.value()));
      }
      return BoxValue(std::move(map));
    }
  }
  return BoxValue();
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

QString keyText(const BoxValue& k) { return k.isText() ? qtext(k.asText()) : QString::fromStdString(k.toString()); }

}  // namespace

namespace {

QJsonValue toJsonByParts(const BoxValue& v) {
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
    case ValueKind::List: {
      QJsonArray a;
      for (const auto& e : v.asList()) a.append(toJsonByParts(e));
      return a;
    }
    case ValueKind::Map: {
      QJsonObject o;
      for (const auto& [k, e] : v.asMap()) o.insert(keyText(k), toJsonByParts(e));
      return o;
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
  }
  return QJsonValue(QJsonValue::Null);
}

}  // namespace

// ---- writeJson ----

namespace {

void writeText(std::string& out, std::string_view s) {
  static const char* hex = "0123456789abcdef";
  out.push_back('"');
  const bool valid = vessa::utf8::isValid(s);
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
void writeValue(std::string& out, const BoxValue& v, bool bigIntAsText = false) {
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
    case ValueKind::List: {
      out.push_back('[');
      bool first = true;
      for (const auto& e : v.asList()) {
        if (!first) out.push_back(',');
        first = false;
        writeValue(out, e, bigIntAsText);
      }
      out.push_back(']');
      return;
    }
    case ValueKind::Map: {
      out.push_back('{');
      bool first = true;
      for (const auto& [k, e] : v.asMap()) {
        if (!first) out.push_back(',');
        first = false;
        if (k.isText()) {
          writeText(out, k.asText());
        } else {
          writeText(out, k.toString());
        }
        out.push_back(':');
        writeValue(out, e, bigIntAsText);
      }
      out.push_back('}');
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
  }
}

}  // namespace

QJsonValue toJson(const BoxValue& v) {
  // Qt builds a document from its text several times faster than it takes
  // members one by one, which counts for lists of thousands of records.
  if (v.kind() == ValueKind::List || v.kind() == ValueKind::Map) {
    std::string out;
    writeValue(out, v, true);
    QJsonParseError error{};
    const QJsonDocument doc =
        QJsonDocument::fromJson(QByteArray::fromRawData(out.data(), static_cast<qsizetype>(out.size())), &error);
    if (error.error == QJsonParseError::NoError) return doc.isArray() ? QJsonValue(doc.array()) : QJsonValue(doc.object());
  }
  return toJsonByParts(v);
}

QByteArray writeJson(const BoxValue& value) {
  std::string out;
  writeValue(out, value);
  return QByteArray(out.data(), static_cast<qsizetype>(out.size()));
}

BoxValue readJson(const QByteArray& json) {
  JsonSliceReader reader(json);
  while (!reader.step(std::numeric_limits<std::size_t>::max())) {
  }
  return reader.take();
}

}  // namespace vessax
