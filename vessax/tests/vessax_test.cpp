#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <mutex>
#include <thread>

#include "background_put.h"
#include "json_slice_reader.h"
#include "vessax.h"

extern QString gTestHome;

using namespace vessa;

namespace {

void spinUntil(const std::function<bool()>& done) {
  for (int i = 0; i < 1000 && !done(); ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

}  // namespace

TEST(QtEventLoopExecutor, RunsEachTaskInALaterTurnInOrder) {
  vessax::QtEventLoopExecutor exec;
  std::vector<int> ran;
  exec.post([&] {
    ran.push_back(1);
    exec.post([&] { ran.push_back(3); });
  });
  exec.post([&] { ran.push_back(2); });
  EXPECT_TRUE(ran.empty());
  spinUntil([&] { return ran.size() == 3; });
  EXPECT_EQ(ran, (std::vector<int>{1, 2, 3}));
}

TEST(VessaX, InitVestraUsesTheDocumentsFolderAndTheEventLoop) {
  QString docs = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  ASSERT_TRUE(docs.startsWith(gTestHome)) << docs.toStdString();
  QDir(docs).removeRecursively();
  auto p = VessaX::initVestra();
  ASSERT_TRUE(p.isDone());
  ASSERT_FALSE(p.hasError());
  EXPECT_TRUE(QFileInfo(docs).isDir());  // created when missing
  EXPECT_EQ(Vessa().homePath().value(), QDir::toNativeSeparators(docs).toStdString());

  auto opened = Vessa().openBox("myLocalInvoiceItems");
  EXPECT_FALSE(opened.isDone());  // the file work waits for the event loop
  spinUntil([&] { return opened.isDone(); });
  ASSERT_FALSE(opened.hasError());
  Box* box = opened.value();
  auto added = box->add(BoxValue(BoxMap{{"product", "Rioja"}, {"qty", "12.0"}}));
  EXPECT_EQ(box->length(), 1u);  // in memory at once
  EXPECT_FALSE(added.isDone());
  spinUntil([&] { return added.isDone(); });
  EXPECT_EQ(added.value(), 0);
  EXPECT_TRUE(QFileInfo(docs + "/mylocalinvoiceitems.vessa").size() > 0);
}

TEST(VessaX, InitFailsWithoutAFolder) {
  const auto storeOwned = newStore();
  VessaInterface& store = *storeOwned;
  auto p = VessaX::initVestraAt(QString(), store);
  ASSERT_TRUE(p.hasError());
  EXPECT_THROW(p.value(), VessaError);
  EXPECT_FALSE(store.homePath().has_value());
}

TEST(Json, NumbersFollowTheFormatsIntegerAndRealRules) {
  QJsonDocument doc = QJsonDocument::fromJson("[12, 12.0, 1e2, -3, 9007199254740993, 0.1, true, null, \"x\"]");
  BoxValue v = vessax::fromJson(doc.array());
  const auto& l = v.asList();
  ASSERT_EQ(l.size(), 9u);
  EXPECT_EQ(l[0], BoxValue(12));
  // Qt's own parser keeps 12.0 and 1e2 as integers: a QJsonValue cannot tell
  // them from 12 and 100. readJson can.
  EXPECT_EQ(l[1], BoxValue(12));
  EXPECT_EQ(l[2], BoxValue(100));
  EXPECT_EQ(l[3], BoxValue(-3));
  EXPECT_EQ(l[4], BoxValue(std::int64_t{9007199254740993}));
  EXPECT_EQ(l[5], BoxValue(0.1));
  EXPECT_EQ(l[6], BoxValue(true));
  EXPECT_TRUE(l[7].isNull());
  EXPECT_EQ(l[8], BoxValue("x"));
  // The same with the order-keeping reader, and back to text.
  BoxValue r = vessax::readJson("[12, 12.0, 1e2, -3, 9007199254740993, 0.1, true, null, \"x\"]");
  EXPECT_EQ(r.asList()[0], BoxValue(12));
  EXPECT_EQ(r.asList()[1], BoxValue(12.0));
  EXPECT_TRUE(r.asList()[1].isReal());
  EXPECT_EQ(r.asList()[2], BoxValue(100.0));
  for (std::size_t i = 3; i < 9; ++i) EXPECT_EQ(r.asList()[i], l[i]) << i;
  EXPECT_EQ(vessax::writeJson(r), QByteArray("[12,12.0,100.0,-3,9007199254740993,0.1,true,null,\"x\"]"));
  EXPECT_EQ(vessax::toJson(v), QJsonValue(doc.array()));
  EXPECT_EQ(vessax::toJson(BoxValue(12.5)).toDouble(), 12.5);
}

TEST(Json, MapsKeepTheirOrder) {
  const QByteArray line =
      R"({"tempItemNumber":"1715682067000","accNum":"1042","invID_SID":"88","varietyNum_SID":"5001",)"
      R"("product":"Ch\u00e2teau \"Grand\"\n","qty":"27.0","zeta":{"b":1,"a":[1.5,{}]},"createdAt":"2024-05-14 10:21:07"})";
  BoxValue v = vessax::readJson(line);
  ASSERT_TRUE(v.isMap());
  EXPECT_EQ(v.asMap().entryAt(0).first, BoxValue("tempItemNumber"));
  EXPECT_EQ(v.asMap().entryAt(7).first, BoxValue("createdAt"));
  EXPECT_EQ(v["product"], BoxValue("Ch\xc3\xa2teau \"Grand\"\n"));
  QByteArray out = vessax::writeJson(v);
  EXPECT_EQ(vessax::readJson(out), v);
  EXPECT_TRUE(out.startsWith(R"({"tempItemNumber":"1715682067000","accNum":"1042")"));
  EXPECT_TRUE(out.contains(R"("zeta":{"b":1,"a":[1.5,{}]})"));
  EXPECT_TRUE(out.contains(R"("Ch)" "\xc3\xa2" R"(teau \"Grand\"\n")"));
  // Through a box and back, the order survives.
  QTemporaryDir dir;
  {
    const auto storeOwned = newStore();
    VessaInterface& store = *storeOwned;
    store.init(dir.path().toStdString());
    store.openBox("cart").value()->add(v);
  }
  const auto storeOwned = newStore();
  VessaInterface& store = *storeOwned;
  store.init(dir.path().toStdString());
  EXPECT_EQ(vessax::writeJson(store.openBox("cart").value()->get(0)), out);
}

TEST(Json, EscapesAndMalformedInput) {
  EXPECT_EQ(vessax::writeJson(BoxValue(std::string_view("a\x01\tb\\/"))), QByteArray(R"("a\u0001\tb\\/")"));
  EXPECT_EQ(vessax::readJson(R"("\ud83c\udf77 \u00e9")"), BoxValue("\xf0\x9f\x8d\xb7 \xc3\xa9"));
  EXPECT_EQ(vessax::readJson(R"({"a":1,"a":2})"), BoxValue(BoxMap{{"a", 2}}));
  EXPECT_EQ(vessax::writeJson(BoxValue(std::nan(""))), QByteArray("null"));
  for (const char* bad : {"", "[1,", "{\"a\" 1}", "01", "tru", "\"\x01\"", "[1] x", "1.", "-"})
    EXPECT_THROW(vessax::readJson(bad), FormatException) << bad;
}

TEST(JsonSliceReader, AnySliceSizeGivesTheWholeDocument) {
  const QByteArray doc = R"({"status":true,"list":[{"b":"1","a":"x\"y","a":"z"},[],{},[[1,2.5e1,-0]]],)"
                         R"("n":null,"t":"\u00e9\ud83c\udf77","big":"a long text that does not fit inline"} )";
  const BoxValue whole = vessax::readJson(doc);
  ASSERT_TRUE(whole.isMap());
  for (std::size_t slice : {std::size_t(1), std::size_t(2), std::size_t(7), std::size_t(64), std::size_t(4096)}) {
    vessax::JsonSliceReader reader(doc);
    int steps = 0;
    while (!reader.step(slice)) {
      ASSERT_LT(reader.offset(), reader.size()) << slice;
      ++steps;
    }
    EXPECT_EQ(reader.take(), whole) << "slice " << slice;
    if (slice == 1) {
      EXPECT_GT(steps, 40);
    }
  }
}

// Texts are read eight bytes at a time: whatever byte ends, escapes or spoils
// a text, at any place in a word, is still seen there.
TEST(JsonSliceReader, TextsReadTheSameWhereverTheirSpecialByteFalls) {
  struct Case {
    const char* name;
    std::string json;    // placed after a run of plain letters
    std::string result;  // what follows the letters in the text; empty: malformed
  };
  const std::vector<Case> cases = {
      {"end", "\"", ""},
      {"escaped quote", "\\\"z\"", "\"z"},
      {"escaped backslash", "\\\\z\"", "\\z"},
      {"unicode escape", "\\u00e9\"", "\xc3\xa9"},
      {"UTF-8", "\xc3\xa9z\"", "\xc3\xa9z"},
      {"control character", "\x01\"", ""},
      {"tab", "\t\"", ""},
      {"broken UTF-8", "\xc3z\"", ""},
      {"lone continuation byte", "\x80\"", ""},
      {"no end", "zz", ""},
  };
  for (const Case& c : cases) {
    for (std::size_t run = 0; run < 20; ++run) {
      const std::string letters(run, 'a');
      const QByteArray doc = QByteArray::fromStdString("[\"" + letters + c.json + "]");
      const bool wellFormed = std::string_view(c.name) == "end" || !c.result.empty();
      if (!wellFormed) {
        EXPECT_THROW(vessax::readJson(doc), FormatException) << c.name << " after " << run;
        continue;
      }
      BoxValue got;
      ASSERT_NO_THROW(got = vessax::readJson(doc)) << c.name << " after " << run;
      EXPECT_EQ(got, BoxValue(BoxList{BoxValue(std::string_view(letters + c.result))})) << c.name << " after " << run;
    }
  }
}

// Records of a list mostly repeat the member names of the one before; a
// record that repeats them only in part, in another order, twice, or with
// names JSON escapes must still read as one member per name, the last value
// in the first place.
TEST(JsonSliceReader, RecordsReadTheSameWhateverTheirNamesRepeat) {
  struct Case {
    const char* name;
    std::vector<std::string> records;  // JSON of each record, in list order
  };
  std::string wide, wideTwice;
  for (int i = 0; i < 70; ++i) {
    const std::string member = "\"k" + std::to_string(i) + "\":" + std::to_string(i);
    wide += (i ? "," : "") + member;
  }
  wideTwice = wide + ",\"k3\":\"again\",\"k69\":null,\"extra\":1";
  const std::vector<Case> cases = {
      {"same names", {R"({"a":"1","b":"2"})", R"({"a":"3","b":"4"})", R"({"a":"5","b":"6"})"}},
      {"a name twice", {R"({"a":"1","b":"2"})", R"({"a":"5","a":"6","b":"7"})", R"({"a":"5","b":"7","b":"8"})"}},
      {"other order", {R"({"a":"1","b":"2"})", R"({"b":"8","a":"9"})", R"({"a":"1","b":"2","a":"3"})"}},
      {"fewer, then more", {R"({"a":1,"b":2})", R"({"a":1})", R"({"a":1,"b":2,"c":3,"b":4})", R"({})", R"({"a":0})"}},
      {"escaped names",
       {R"({"x\"y":1})", R"({"x\"y":2,"x\"y":3})", R"({"a\\":1})", R"({"a\\":2,"a\\":3})", R"({"a\"b":4})"}},
      {"a name that starts as the one before", {R"({"ab":1})", R"({"ab\"c":2,"ab":3})", R"({"abc":4,"ab":5})"}},
      {"nested lists", {R"({"l":[{"k":1},{"k":2,"k":3}],"m":{"k":1}})", R"({"l":[{"k":4}],"m":{"k":1,"k":2}})"}},
      {"wide records", {"{" + wide + "}", "{" + wide + "}", "{" + wideTwice + "}", "{" + wide + "}"}},
  };
  for (const Case& c : cases) {
    std::string doc = "[";
    BoxList expected;
    for (const std::string& record : c.records) {
      doc += (doc.size() > 1 ? "," : "") + record;
      // Each record read alone, with nothing before it to repeat.
      expected.push_back(vessax::readJson(QByteArray::fromStdString("[" + record + "]")).asList().at(0));
    }
    doc += "]";
    for (std::size_t slice : {std::size_t(1), std::size_t(4096)}) {
      vessax::JsonSliceReader reader(QByteArray::fromStdString(doc));
      while (!reader.step(slice)) {
      }
      const BoxValue got = reader.take();
      ASSERT_TRUE(got.isList()) << c.name;
      EXPECT_EQ(got, BoxValue(expected)) << c.name << " slice " << slice;
      // Every member is found by its name, wide maps through their index too.
      for (const BoxValue& record : got.asList()) {
        ASSERT_TRUE(record.isMap()) << c.name;
        for (const auto& [name, value] : record.asMap()) {
          const BoxValue* found = record.asMap().find(name.asText());
          ASSERT_NE(found, nullptr) << c.name << " " << name.asText();
          EXPECT_EQ(*found, value) << c.name << " " << name.asText();
        }
      }
    }
  }
  // The names' last values, in their first places, as set() keeps them.
  const BoxValue twice = vessax::readJson(R"([{"a":"1","b":"2"},{"a":"5","a":"6","b":"7"}])");
  BoxMap byHand;
  byHand.set("a", "5");
  byHand.set("a", "6");
  byHand.set("b", "7");
  EXPECT_EQ(twice.asList().at(1), BoxValue(byHand));
}

TEST(JsonSliceReader, MalformedInputFailsWhateverTheSliceAndDepthIsBounded) {
  for (const char* bad : {"", "[1,", "{\"a\" 1}", "01", "tru", "\"\x01\"", "[1] x", "1.", "-", "{\"a\":1,}", "[1,]",
                          "{\"a\":1", "[{\"a\":[1}]"}) {
    for (std::size_t slice : {std::size_t(1), std::size_t(3), std::size_t(1000)}) {
      vessax::JsonSliceReader reader{QByteArray(bad)};
      EXPECT_THROW(
          {
            while (!reader.step(slice)) {
            }
          },
          FormatException)
          << bad << " slice " << slice;
    }
  }
  EXPECT_NO_THROW(vessax::readJson(QByteArray(256, '[') + QByteArray(256, ']')));
  EXPECT_THROW(vessax::readJson(QByteArray(258, '[') + QByteArray(258, ']')), FormatException);
}

TEST(Json, ToJsonOfListsAndMapsMatchesTheValueMemberByMember) {
  // Lists and maps go through JSON text: big integers stay exact as texts,
  // keys that are not texts become their text form, nesting and non-ASCII
  // texts survive, and a real that is not finite is null.
  BoxMap inner{{"b", 1}, {"a", BoxList{1.5, BoxValue(), false}}};
  BoxMap m{{"name", "Ch\xc3\xa2teau \"Grand\"\n"},
           {"big", BoxValue(BigInt::parse("123456789012345678901234567890"))},
           {7, "seven"},
           {"nan", std::nan("")},
           {"inner", BoxValue(inner)}};
  const QJsonObject o = vessax::toJson(BoxValue(m)).toObject();
  EXPECT_EQ(o.value("name").toString(), QString::fromUtf8("Ch\xc3\xa2teau \"Grand\"\n"));
  EXPECT_EQ(o.value("big").toString(), QStringLiteral("123456789012345678901234567890"));
  EXPECT_EQ(o.value("7").toString(), QStringLiteral("seven"));
  EXPECT_TRUE(o.value("nan").isNull());
  EXPECT_EQ(o.value("inner").toObject(),
            (QJsonObject{{"b", 1}, {"a", QJsonArray{1.5, QJsonValue(QJsonValue::Null), false}}}));
  EXPECT_EQ(vessax::toJson(BoxValue(BoxList{})), QJsonValue(QJsonArray{}));
}

// ---- Quitting: a second process adds lines and quits in the same turn ----

namespace {

BoxValue line(int i) { return BoxValue(BoxMap{{"product", "Rioja " + std::to_string(i)}, {"qty", "12.0"}}); }

void addThree(Box* box) {
  for (int i = 0; i < 3; ++i) box->add(line(i));
}

}  // namespace

// vessax_tests --quit-child MODE FOLDER
//   quit:    "early" is open; in one turn three adds to it, three to "late"
//            (whose open is still queued), then quit
//   no-loop: the same adds to "late" and the application ends without its
//            event loop ever running
int quitChild(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const std::string mode = argv[2];
  if (VessaX::initVestraAt(QString::fromLocal8Bit(argv[3]), Vessa()).hasError()) return 3;
  if (mode == "no-loop") {
    Vessa().openBox("late").then(addThree);
    return 0;
  }
  Vessa().openBox("early").then([](Box*) {
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [] {
          addThree(&Vessa().box("early"));
          Vessa().openBox("late").then(addThree);
          QCoreApplication::quit();
        },
        Qt::QueuedConnection);
  });
  return app.exec();
}

TEST(VessaX, QuittingWritesEveryQueuedOperationAndClosesTheBoxes) {
  struct Case {
    const char* mode;
    std::vector<std::string> boxes;
  };
  const std::vector<Case> cases = {{"quit", {"early", "late"}}, {"no-loop", {"late"}}};
  for (const auto& c : cases) {
    QTemporaryDir dir;
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(), {"--quit-child", c.mode, dir.path()});
    ASSERT_TRUE(child.waitForFinished(20000)) << c.mode;
    ASSERT_EQ(child.exitStatus(), QProcess::NormalExit) << c.mode;
    ASSERT_EQ(child.exitCode(), 0) << c.mode << child.readAllStandardError().toStdString();
    const auto storeOwned = newStore();
    VessaInterface& store = *storeOwned;  // runs file operations at once
    store.init(dir.path().toStdString());
    for (const auto& name : c.boxes) {
      EXPECT_FALSE(QFileInfo::exists(dir.filePath(QString::fromStdString(name) + ".lock")))
          << c.mode << ": " << name << " was not closed";
      auto opened = store.openBox(name);
      ASSERT_FALSE(opened.hasError()) << c.mode;
      BoxEntries expected;
      for (int i = 0; i < 3; ++i) expected.emplace_back(i, line(i));
      EXPECT_EQ(opened.value()->toMap(), expected) << c.mode << ": " << name;
    }
  }
}

TEST(Json, ValuesNestedAMillionLevelsConvertWithoutRecursion) {
  // The store reads values of any depth from a file; every conversion a box
  // read goes through must take them.
  constexpr int kDepth = 1000000;
  BoxValue deep(7);
  for (int i = 0; i < kDepth; ++i) {
    BoxList l;
    if (i % 2) {
      l.push_back(std::move(deep));
      deep = BoxValue(std::move(l));
    } else {
      BoxMap m;
      m.set("k", std::move(deep));
      deep = BoxValue(std::move(m));
    }
  }
  const QByteArray text = vessax::writeJson(deep);
  ASSERT_EQ(text.size(), qsizetype(kDepth) / 2 * 8 + 1);  // [ and ], {"k": and }, then 7
  EXPECT_TRUE(text.startsWith("[{\"k\":[{\"k\":"));
  EXPECT_TRUE(text.endsWith("}]}]"));
  EXPECT_EQ(text.indexOf("{\"k\":7}]"), qsizetype(kDepth) / 2 * 6 - 5);

  // Qt holds at most 1024 levels (its parser's limit); what lies below
  // becomes null.
  QJsonValue j = vessax::toJson(deep);
  int levels = 0;
  while (j.isArray() || j.isObject()) {
    ++levels;
    j = j.isArray() ? j.toArray().at(0) : j.toObject().value("k");
  }
  EXPECT_EQ(levels, 1024);
  EXPECT_TRUE(j.isNull());

  // Back from Qt's own deepest value, member by member.
  const QByteArray qtDeep = QByteArray(1000, '[') + "1" + QByteArray(1000, ']');
  const QJsonDocument doc = QJsonDocument::fromJson(qtDeep);
  ASSERT_TRUE(doc.isArray());
  EXPECT_EQ(vessax::writeJson(vessax::fromJson(doc.array())), qtDeep);
}

// A key is turned into text for JSON: one nested a million levels deep
// converts too, writeJson writing every level and toJson stopping at the
// same 1024 levels as for values (what lies below becomes null).
TEST(Json, KeysNestedAMillionLevelsConvertWithoutRecursion) {
  constexpr int kDepth = 1000000;
  BoxValue key(true);
  for (int i = 0; i < kDepth; ++i) key = BoxValue(BoxList{std::move(key)});
  const BoxValue map(BoxMap{{key, 1}, {"n", 2}});
  EXPECT_EQ(vessax::writeJson(map),
            QByteArray("{\"") + QByteArray(kDepth, '[') + "true" + QByteArray(kDepth, ']') + "\":1,\"n\":2}");
  const QJsonValue j = vessax::toJson(map);
  ASSERT_TRUE(j.isObject());
  EXPECT_EQ(j.toObject().keys(), QStringList({QString(1024, '[') + "null" + QString(1024, ']'), "n"}));
  EXPECT_EQ(j.toObject().value("n"), QJsonValue(2));
}

// ---- Background puts: a box written on a worker while the loop goes on ----

namespace {

BoxValue catalogue(int rows, const std::string& tag) {
  BoxList list;
  for (int i = 0; i < rows; ++i)
    list.push_back(BoxMap{{"id", i}, {"name", tag + " wine number " + std::to_string(i)}, {"qty", "12.0"}});
  return BoxValue(std::move(list));
}

}  // namespace

TEST(BackgroundPut, WritesOnAWorkerWhileReadsSeeTheNewValuesAndLaterWritesFollow) {
  QTemporaryDir dir;
  {
    const auto storeOwned = newStore();
    VessaInterface& store = *storeOwned;
    ASSERT_FALSE(VessaX::initVestraAt(dir.path(), store).hasError());
    Box* box = nullptr;
    store.openBox("reference").then([&](Box* b) { box = b; });
    spinUntil([&] { return box != nullptr; });
    ASSERT_NE(box, nullptr);
    box->put("kept", "as it was");
    box->put("items", "old items");
    box->put("gone", "cleared later");

    std::mutex mutex;
    std::vector<std::thread::id> putters;
    box->watch([&](const BoxEvent& e) {
      std::lock_guard<std::mutex> hold(mutex);
      if (e.key == BoxKey("items")) putters.push_back(std::this_thread::get_id());
    });
    const BoxValue first = catalogue(20000, "first");
    const BoxValue second = catalogue(3, "second");
    bool written = false;
    vessax::BackgroundPut::start(*box, {{"items", first}, {"count", "3"}}, {}, [&] { written = true; });
    ASSERT_TRUE(vessax::BackgroundPut::busy("Reference"));
    ASSERT_NE(vessax::BackgroundPut::peek("reference", "items"), nullptr);
    EXPECT_EQ(*vessax::BackgroundPut::peek("reference", "items"), first);
    EXPECT_EQ(vessax::BackgroundPut::peek("reference", "kept"), nullptr);  // not written: read from the box later

    // What comes meanwhile is seen at once and made afterwards, in order.
    vessax::BackgroundPut::putLater("reference", "count", "4", {});
    vessax::BackgroundPut::start(*box, {{"items", second}}, {});
    EXPECT_EQ(*vessax::BackgroundPut::peek("reference", "count"), BoxValue("4"));
    EXPECT_EQ(*vessax::BackgroundPut::peek("reference", "items"), second);

    for (int i = 0; i < 10000 && vessax::BackgroundPut::busy("reference"); ++i) {
      QCoreApplication::processEvents();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_FALSE(vessax::BackgroundPut::busy("reference"));
    for (int i = 0; i < 10000 && !written; ++i) {
      QCoreApplication::processEvents();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_TRUE(written);  // heard once the file has the values
    EXPECT_EQ(box->get("items"), second);
    EXPECT_EQ(box->get("count"), BoxValue("4"));
    EXPECT_EQ(box->get("kept"), BoxValue("as it was"));
    {
      std::lock_guard<std::mutex> hold(mutex);
      ASSERT_EQ(putters.size(), 2u);
      for (const auto& id : putters) EXPECT_NE(id, std::this_thread::get_id());
    }
    vessax::BackgroundPut::start(*box, {{"items", first}}, {});
    vessax::BackgroundPut::clearLater("reference", {});
    vessax::BackgroundPut::putLater("reference", "after", "the clear", {});
    VessaX::flushAndCloseAll();  // quitting meanwhile: everything reaches the file
    EXPECT_FALSE(vessax::BackgroundPut::busy("reference"));
  }
  const auto reopenedOwned = newStore();
  VessaInterface& reopened = *reopenedOwned;  // runs file operations at once
  reopened.init(dir.path().toStdString());
  auto opened = reopened.openBox("reference");
  ASSERT_FALSE(opened.hasError());
  EXPECT_EQ(opened.value()->toMap(), (BoxEntries{{"after", BoxValue("the clear")}}));
}

TEST(QtEventLoopExecutor, HeldTasksWaitAndThenRunInOrder) {
  vessax::QtEventLoopExecutor exec;
  std::vector<int> ran;
  vessax::QtEventLoopExecutor::hold();
  exec.post([&] { ran.push_back(1); });
  exec.post([&] { ran.push_back(2); });
  for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
  EXPECT_EQ(vessax::QtEventLoopExecutor::runPending(), 0u);
  EXPECT_TRUE(ran.empty());
  vessax::QtEventLoopExecutor::release();
  spinUntil([&] { return ran.size() == 2; });
  EXPECT_EQ(ran, (std::vector<int>{1, 2}));
}
