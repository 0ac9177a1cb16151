#include <QJsonArray>
#include <QJsonObject>
#include <QVariant>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "vessax.h"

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

QJsonValue toJson(const BoxValue& v) {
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
      for (const auto& e : v.asList()) a.append(toJson(e));
      return a;
    }
    case ValueKind::Map: {
      QJsonObject o;
      for (const auto& [k, e] : v.asMap()) o.insert(keyText(k), toJson(e));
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

void writeValue(std::string& out, const BoxValue& v) {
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
        writeValue(out, e);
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
        writeValue(out, e);
      }
      out.push_back('}');
      return;
    }
    case ValueKind::DateTime:
    case ValueKind::DateTimeWithoutTZ: writeText(out, isoDateTime(v)); return;
    case ValueKind::BigInt: out += v.asBigInt().toString(); return;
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

// ---- readJson ----

class Parser {
 public:
  Parser(const char* p, std::size_t n) : p_(p), end_(p + n), begin_(p) {}

  BoxValue document() {
    BoxValue v = value(0);
    skipSpace();
    if (p_ != end_) fail("unexpected text after the value");
    return v;
  }

 private:
  [[noreturn]] void fail(const char* what) {
    throw vessa::FormatException("Invalid JSON at offset " + std::to_string(p_ - begin_) + ": " + what);
  }
  void skipSpace() {
    while (p_ != end_ && (*p_ == ' ' || *p_ == '\t' || *p_ == '\n' || *p_ == '\r')) ++p_;
  }
  bool literal(const char* word) {
    std::size_t n = std::strlen(word);
    if (static_cast<std::size_t>(end_ - p_) >= n && std::memcmp(p_, word, n) == 0) {
      p_ += n;
      return true;
    }
    return false;
  }

  BoxValue value(int depth) {
    if (depth > 256) fail("nested too deeply");
    skipSpace();
    if (p_ == end_) fail("unexpected end");
    switch (*p_) {
      case '{': return object(depth);
      case '[': return array(depth);
      case '"': {
        std::string s = string();
        return BoxValue(std::string_view(s));
      }
      case 't':
        if (literal("true")) return BoxValue(true);
        break;
      case 'f':
        if (literal("false")) return BoxValue(false);
        break;
      case 'n':
        if (literal("null")) return BoxValue();
        break;
      default:
        if (*p_ == '-' || (*p_ >= '0' && *p_ <= '9')) return number();
        break;
    }
    fail("unexpected character");
  }

  BoxValue object(int depth) {
    ++p_;
    BoxMap map;
    skipSpace();
    if (p_ != end_ && *p_ == '}') {
      ++p_;
      return BoxValue(std::move(map));
    }
    for (;;) {
      skipSpace();
      if (p_ == end_ || *p_ != '"') fail("expected a member name");
      std::string key = string();
      skipSpace();
      if (p_ == end_ || *p_ != ':') fail("expected ':'");
      ++p_;
      BoxValue v = value(depth + 1);
      map.set(BoxValue(std::string_view(key)), std::move(v));
      skipSpace();
      if (p_ == end_) fail("unexpected end in an object");
      if (*p_ == ',') {
        ++p_;
        continue;
      }
      if (*p_ == '}') {
        ++p_;
        return BoxValue(std::move(map));
      }
      fail("expected ',' or '}'");
    }
  }

  BoxValue array(int depth) {
    ++p_;
    BoxList list;
    skipSpace();
    if (p_ != end_ && *p_ == ']') {
      ++p_;
      return BoxValue(std::move(list));
    }
    for (;;) {
      list.push_back(value(depth + 1));
      skipSpace();
      if (p_ == end_) fail("unexpected end in an array");
      if (*p_ == ',') {
        ++p_;
        continue;
      }
      if (*p_ == ']') {
        ++p_;
        return BoxValue(std::move(list));
      }
      fail("expected ',' or ']'");
    }
  }

  static void putUtf8(std::string& out, std::uint32_t cp) {
    if (cp < 0x80) {
      out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
  }

  std::uint32_t hex4() {
    if (end_ - p_ < 4) fail("short \\u escape");
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) {
      char c = *p_++;
      v <<= 4;
      if (c >= '0' && c <= '9') v |= static_cast<std::uint32_t>(c - '0');
      else if (c >= 'a' && c <= 'f') v |= static_cast<std::uint32_t>(c - 'a' + 10);
      else if (c >= 'A' && c <= 'F') v |= static_cast<std::uint32_t>(c - 'A' + 10);
      else fail("bad \\u escape");
    }
    return v;
  }

  std::string string() {
    ++p_;  // opening quote
    std::string out;
    const char* start = p_;
    for (;;) {
      if (p_ == end_) fail("unterminated text");
      auto c = static_cast<unsigned char>(*p_);
      if (c == '"') {
        out.append(start, p_);
        ++p_;
        break;
      }
      if (c < 0x20) fail("control character in a text");
      if (c != '\\') {
        ++p_;
        continue;
      }
      out.append(start, p_);
      ++p_;
      if (p_ == end_) fail("unterminated escape");
      char e = *p_++;
      switch (e) {
        case '"': out.push_back('"'); break;
        case '\\': out.push_back('\\'); break;
        case '/': out.push_back('/'); break;
        case 'b': out.push_back('\b'); break;
        case 'f': out.push_back('\f'); break;
        case 'n': out.push_back('\n'); break;
        case 'r': out.push_back('\r'); break;
        case 't': out.push_back('\t'); break;
        case 'u': {
          std::uint32_t cp = hex4();
          if (cp >= 0xD800 && cp <= 0xDBFF && end_ - p_ >= 6 && p_[0] == '\\' && p_[1] == 'u') {
            const char* save = p_;
            p_ += 2;
            std::uint32_t lo = hex4();
            if (lo >= 0xDC00 && lo <= 0xDFFF) {
              cp = 0x10000 + ((cp - 0xD800) << 10) + (lo - 0xDC00);
            } else {
              p_ = save;
              cp = 0xFFFD;
            }
          } else if (cp >= 0xD800 && cp <= 0xDFFF) {
            cp = 0xFFFD;  // a lone surrogate
          }
          putUtf8(out, cp);
          break;
        }
        default: fail("bad escape");
      }
      start = p_;
    }
    if (!vessa::utf8::isValid(out)) fail("text is not UTF-8");
    return out;
  }

  BoxValue number() {
    const char* start = p_;
    bool integral = true;
    if (*p_ == '-') ++p_;
    if (p_ == end_ || !(*p_ >= '0' && *p_ <= '9')) fail("bad number");
    if (*p_ == '0') {
      ++p_;
    } else {
      while (p_ != end_ && *p_ >= '0' && *p_ <= '9') ++p_;
    }
    if (p_ != end_ && *p_ == '.') {
      integral = false;
      ++p_;
      if (p_ == end_ || !(*p_ >= '0' && *p_ <= '9')) fail("bad fraction");
      while (p_ != end_ && *p_ >= '0' && *p_ <= '9') ++p_;
    }
    if (p_ != end_ && (*p_ == 'e' || *p_ == 'E')) {
      integral = false;
      ++p_;
      if (p_ != end_ && (*p_ == '+' || *p_ == '-')) ++p_;
      if (p_ == end_ || !(*p_ >= '0' && *p_ <= '9')) fail("bad exponent");
      while (p_ != end_ && *p_ >= '0' && *p_ <= '9') ++p_;
    }
    if (integral) {
      std::int64_t i = 0;
      auto r = std::from_chars(start, p_, i);
      if (r.ec == std::errc() && r.ptr == p_) return BoxValue(i);
    }
    double d = 0;
    auto r = std::from_chars(start, p_, d);
    if (r.ec == std::errc::result_out_of_range) {
      d = std::strtod(std::string(start, p_).c_str(), nullptr);  // +-HUGE_VAL or a tiny/zero value
    } else if (r.ec != std::errc() || r.ptr != p_) {
      fail("bad number");
    }
    return BoxValue(d);
  }

  const char* p_;
  const char* end_;
  const char* begin_;
};

}  // namespace

QByteArray writeJson(const BoxValue& value) {
  std::string out;
  writeValue(out, value);
  return QByteArray(out.data(), static_cast<qsizetype>(out.size()));
}

BoxValue readJson(const QByteArray& json) {
  Parser p(json.constData(), static_cast<std::size_t>(json.size()));
  return p.document();
}

}  // namespace vessax
