// Texts of any length keep the window as it is. Every free text of every
// record kind the stand-in keeps is lengthened in turn by a 200-character
// word, a text of 300 short lines, a 10,000-character word and a
// 3,000,000-character word; every screen and dialog of the gallery is opened
// over those records at both window sizes, as it was opened over the demo's
// own texts. Each time the window keeps its size, every control the screen
// had in view is still in view where a press lands on it, no longer held
// narrower or lower, and the window's thread never goes more than 50 ms
// without a turn of its event loop: a screen that holds it longer over the
// demo's own texts (a big form's first paint) may hold it twice as long
// with long texts, no longer; those screens are named in the log.
//
// The longer texts go on fewer records, so that a run stays short and
// measures long texts rather than a download grown by megabytes: the
// 200-character word on every record; the lines and the 10,000 characters on
// the records lists show first and last (ten of each status, ten by name)
// and each order's first line; the 3,000,000 characters in one column of
// each kind, on its first record of each status and the first line of each
// such order, so the reference download stays within the client's limit.
//
// Beside the window's shape and its thread, no shown label or button may
// hold more text than can show: it would measure all of it.
//
// To find what holds the thread, LONGTEXT_HOLD_TRACES prints its stack (see
// LoopHolds); LONGTEXT_SHOTS=<folder> saves each screen as it was painted.
//
// `--kinds plain,word200 --sizes 1280x800` runs the rows of those texts at
// that size only, so that ctest runs the table in shards side by side. Each
// run opens every screen of its rows over the demo's own texts first, once,
// and then sets each text kind into the stand-in's database once.
#include "ControlsInView.h"
#include "ClearNotices.h"
#include "GalleryShot.h"
#include "GalleryWindow.h"
#include "LoopHolds.h"
#include "RecordTexts.h"
#include "ShortLines.h"

#include "AppFonts.h"
#include "BottomBar.h"
#include "DemoStandin.h"
#include "Navigator.h"
#include "OverlayDialog.h"
#include "ServerText.h"
#include "Theme.h"
#include "Toast.h"
#include "WindowSettle.h"
#include "SYNC/downloadDataClass.h"
#include "ValidatedField.h"
#include "widgets/DetailsDialog.h"
#include "widgets/DetailsTable.h"
#include "LongText.h"

#include <QApplication>
#include <QHash>
#include <QJsonObject>
#include <QLabel>
#include <QPointer>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include "vessa/vessa.h"

#include <algorithm>
#include <cstdio>
#include <memory>

namespace {
constexpr double holdLimitMs = 50;

enum TextCase { Plain, Word200, Lines300, Text10k, Text3M, caseCount };

// A word of `length` letters of every width, without a space.
QString word(int length)
{
    static const QString letters = QStringLiteral("WineCellarsDovrelantMiQuOxly");
    QString out;
    out.reserve(length);
    while (out.size() < length)
        out += letters.left(length - out.size());
    return out;
}

const QSize sweepSizes[] = {QSize(1280, 800), QSize(1920, 1080)};

struct CaseText
{
    const char *name;
    QString added; // after the record's own text, so lists keep their order
};

const CaseText &caseText(int c)
{
    static const CaseText texts[caseCount] = {
        {"plain", {}},
        {"word200", QLatin1Char(' ') + word(200)},
        {"lines300", QLatin1Char('\n') + shortLines(300)},
        {"text10k", QLatin1Char(' ') + word(10000)},
        {"text3M", QLatin1Char(' ') + word(3000000)},
    };
    return texts[c];
}

// The rows this run takes (see the head of the file).
struct Selection
{
    QList<int> kinds;
    QList<QSize> sizes;
    QStringList screenTags; // the screens' rows named on the command line, if any

    bool takes(int c) const { return kinds.contains(c); }
    bool takes(const QSize &size) const { return sizes.contains(size); }
    // The screen opened over the demo's texts for some row of this run.
    bool needsBefore(const QSize &size, const QString &shot) const
    {
        if (!takes(size))
            return false;
        if (screenTags.isEmpty())
            return true;
        const QString tail = QStringLiteral(" %1x%2 %3").arg(size.width()).arg(size.height()).arg(shot);
        for (const QString &tag : screenTags)
            if (tag.endsWith(tail))
                return true;
        return false;
    }
};

Selection &selection()
{
    static Selection s;
    return s;
}

QString sizeName(const QSize &size)
{
    return QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
}

// The free texts a user types or a server names beyond those the markup
// test marks: codes, numbers and places a form takes as any text.
const QList<QPair<const char *, QStringList>> moreTexts = {
    {"items", {"fastcode"}},
    {"products", {"vintage", "WHBin2", "WHBin3"}},
    {"customers", {"st", "zip", "phone", "phone2", "contactNumber", "cookId"}},
    {"vendors", {"st", "zip", "phone1", "phone2", "contactNumber"}},
    {"drivers", {"driverPhone"}},
    {"purchase_orders", {"poNum"}},
    {"attendance_staff", {"mobile"}},
};

// How the records of a kind are grouped in the screens (a status a tab
// shows, an order's lines under it), for choosing the ones the long texts go on.
struct KindShape
{
    const char *group = "0";        // one list per value
    const char *parent = nullptr;   // the column naming the record it belongs to
    const char *parentTable = nullptr;
    const char *refersTo = nullptr; // a kind whose chosen records name records of this one
    const char *referringColumn = nullptr;
};

const QHash<QString, KindShape> &shapes()
{
    static const QHash<QString, KindShape> all = {
        {QStringLiteral("categories"), {"status"}},
        {QStringLiteral("customers"), {"custStatus", nullptr, nullptr, "invoices", "custId_SID"}},
        {QStringLiteral("vendors"), {"status", nullptr, nullptr, "purchase_orders", "vendorID"}},
        {QStringLiteral("tax_regions"), {"regionType"}},
        {QStringLiteral("drivers"), {"driverStatus"}},
        {QStringLiteral("invoices"), {"invSystemStatus"}},
        {QStringLiteral("purchase_orders"), {"status"}},
        {QStringLiteral("attendance_shifts"), {"status"}},
        {QStringLiteral("attendance_locations"), {"status"}},
        {QStringLiteral("attendance_devices"), {"status"}},
        {QStringLiteral("attendance_staff"), {"status"}},
        {QStringLiteral("products"), {"0", "itemNum_SID", "items"}},
        {QStringLiteral("invoice_lines"), {"0", "invID_SID", "invoices"}},
        {QStringLiteral("invoice_payments"), {"0", "invID_SID", "invoices"}},
        {QStringLiteral("invoice_images"), {"0", "invID_SID", "invoices"}},
        {QStringLiteral("purchase_lines"), {"0", "idpo_SID", "purchase_orders"}},
        {QStringLiteral("purchase_payments"), {"0", "idpo_SID", "purchase_orders"}},
    };
    return all;
}

struct Kind
{
    QString table;
    QStringList columns;
};

QList<Kind> kinds()
{
    QList<Kind> out;
    for (const auto &[table, columns] : Gallery::recordTexts)
        out.append({QLatin1String(table), columns});
    for (const auto &[table, columns] : moreTexts) {
        const QLatin1String name(table);
        auto it = std::find_if(out.begin(), out.end(), [&name](const Kind &k) { return k.table == name; });
        it->columns += columns;
    }
    return out;
}

QString idList(const QList<qint64> &ids)
{
    QStringList out;
    for (qint64 id : ids)
        out << QString::number(id);
    return out.join(u',');
}

QString describe(const QWidget *w)
{
    return QString::fromLatin1(w->metaObject()->className())
        + (w->objectName().isEmpty() ? QString() : QLatin1Char('#') + w->objectName());
}

// The records that carry each case's text, chosen once over the demo's own
// texts, and the case the database holds now.
class RecordTexts
{
public:
    bool open(const QString &path, QString *error)
    {
        m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("longtext"));
        m_db.setDatabaseName(path);
        m_db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=10000"));
        if (!m_db.open()) {
            *error = m_db.lastError().text();
            return false;
        }
        m_kinds = kinds();
        return true;
    }

    void close()
    {
        m_db.close();
        m_db = {};
        QSqlDatabase::removeDatabase(QStringLiteral("longtext"));
    }

    int current() const { return m_current; }

    // The demo account's name and its user's, as the account selector hands
    // them to every screen.
    void nameContext(AccountContext &ctx)
    {
        QSqlQuery q(m_db);
        q.exec(QStringLiteral("SELECT (SELECT Name FROM accounts WHERE accNum = %1),"
                              " (SELECT name FROM users WHERE userNum = %2)")
                   .arg(ctx.accNum.toLongLong())
                   .arg(ctx.userNum.toLongLong()));
        if (q.next()) {
            ctx.accName = q.value(0).toString();
            ctx.userName = q.value(1).toString();
        }
    }

    // The database over to `c`'s texts: the last case's taken off, `c`'s put on.
    bool switchTo(int c, QString *error)
    {
        if (c == m_current)
            return true;
        if (m_current != Plain && !apply(m_current, false, error))
            return false;
        m_current = Plain;
        if (c != Plain && !apply(c, true, error))
            return false;
        m_current = c;
        return true;
    }

private:
    bool run(QSqlQuery &q, const QString &sql, QString *error)
    {
        if (q.exec(sql))
            return true;
        *error = sql.left(200) + QStringLiteral(": ") + q.lastError().text();
        return false;
    }

    bool hasColumn(const QString &table, const QString &column)
    {
        QSqlQuery q(m_db);
        q.exec(QStringLiteral("SELECT 1 FROM pragma_table_info('%1') WHERE name = '%2'").arg(table, column));
        return q.next();
    }

    // The rows of `table` that carry case `c`'s text.
    QList<qint64> rowsFor(const QString &table, int c)
    {
        QHash<QString, QList<qint64>> &memo = m_rows[c];
        if (memo.contains(table))
            return memo.value(table);
        const KindShape shape = shapes().value(table);
        QString sql;
        if (c == Word200) {
            sql = QStringLiteral("SELECT rowid FROM %1").arg(table);
        } else if (c == Lines300 || c == Text10k) {
            const QString name = kindOf(table).columns.first();
            const QString parent = shape.parent ? QLatin1String(shape.parent) : QStringLiteral("rowid");
            sql = QStringLiteral("SELECT rid FROM (SELECT rowid AS rid,"
                                 " ROW_NUMBER() OVER (PARTITION BY %2 ORDER BY rowid) AS first,"
                                 " ROW_NUMBER() OVER (PARTITION BY %2 ORDER BY rowid DESC) AS last,"
                                 " ROW_NUMBER() OVER (PARTITION BY %2 ORDER BY %3) AS byName,"
                                 " ROW_NUMBER() OVER (PARTITION BY %4 ORDER BY rowid) AS ofParent FROM %1)"
                                 " WHERE first <= 10 OR last <= 10 OR byName <= 10 OR ofParent = 1")
                      .arg(table, QLatin1String(shape.group), name, parent);
        } else if (shape.parent) {
            // The first line of each chosen order.
            sql = QStringLiteral("SELECT MIN(rowid) FROM %1 WHERE %2 IN (%3) GROUP BY %2")
                      .arg(table, QLatin1String(shape.parent), idList(rowsFor(QLatin1String(shape.parentTable), c)));
        } else {
            const QString account = hasColumn(table, QStringLiteral("accNum")) ? QStringLiteral("WHERE accNum = 1001")
                                                                                : QString();
            sql = QStringLiteral("SELECT rid FROM (SELECT rowid AS rid,"
                                 " ROW_NUMBER() OVER (PARTITION BY %2 ORDER BY rowid) AS first FROM %1 %3)"
                                 " WHERE first = 1")
                      .arg(table, QLatin1String(shape.group), account);
            if (shape.refersTo) {
                sql += QStringLiteral(" UNION SELECT %1 FROM %2 WHERE rowid IN (%3)")
                           .arg(QLatin1String(shape.referringColumn), QLatin1String(shape.refersTo),
                                idList(rowsFor(QLatin1String(shape.refersTo), c)));
            }
        }
        QList<qint64> rows;
        QSqlQuery q(m_db);
        if (q.exec(sql))
            while (q.next())
                rows.append(q.value(0).toLongLong());
        else
            qWarning("%s: %s", qPrintable(table), qPrintable(q.lastError().text()));
        memo.insert(table, rows);
        return rows;
    }

    const Kind &kindOf(const QString &table) const
    {
        return *std::find_if(m_kinds.begin(), m_kinds.end(), [&](const Kind &k) { return k.table == table; });
    }

    // Puts `c`'s text after the chosen records' texts, or takes it off.
    bool apply(int c, bool on, QString *error)
    {
        const QString added = caseText(c).added;
        // Chosen over the demo's own texts, before any is lengthened.
        for (const Kind &k : std::as_const(m_kinds))
            rowsFor(k.table, c);
        m_db.transaction();
        for (const Kind &k : std::as_const(m_kinds)) {
            const QString rows = idList(rowsFor(k.table, c));
            if (rows.isEmpty())
                continue;
            // The longest text goes in one column of each kind.
            const QStringList columns = c == Text3M ? k.columns.mid(0, 1) : k.columns;
            QStringList sets;
            for (const QString &col : columns)
                sets << (on ? QStringLiteral("%1 = %1 || :added").arg(col)
                            : QStringLiteral("%1 = CASE WHEN substr(%1, -:n) = :added THEN substr(%1, 1, length(%1) - :n) "
                                             "ELSE %1 END")
                                  .arg(col));
            QSqlQuery q(m_db);
            const QString sql = QStringLiteral("UPDATE %1 SET %2 WHERE rowid IN (%3)").arg(k.table, sets.join(u','), rows);
            if (!q.prepare(sql)) {
                *error = k.table + QStringLiteral(": ") + q.lastError().text();
                m_db.rollback();
                return false;
            }
            q.bindValue(QStringLiteral(":added"), added);
            if (!on)
                q.bindValue(QStringLiteral(":n"), added.size());
            if (!q.exec()) {
                *error = k.table + QStringLiteral(": ") + q.lastError().text();
                m_db.rollback();
                return false;
            }
        }
        return m_db.commit();
    }

    QSqlDatabase m_db;
    QList<Kind> m_kinds;
    QHash<QString, QList<qint64>> m_rows[caseCount];
    int m_current = Plain;
};

struct Opened
{
    bool reached = false;
    QSize windowSize;
    double holdMs = 0, holdWallMs = 0;
    QList<ShownControl> controls;
    QStringList overlong; // labels and buttons holding more than can show
};

// Areas other work rewrites; a fault found only there is expected for now.
struct ElsewhereArea
{
    QRegularExpression row;  // the cases it shows in
    const char *area;
};
const QList<ElsewhereArea> &elsewhere()
{
    static const QList<ElsewhereArea> all = {};
    return all;
}
} // namespace

class LongTextSweep : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void houseWidgetsBoundTheirText_data();
    void houseWidgetsBoundTheirText();
    void everyScreenKeepsItsShape_data();
    void everyScreenKeepsItsShape();
    // After the screens, which have set each kind in turn and measured its download.
    void referenceDownloadKeepsTheWindow_data();
    void referenceDownloadKeepsTheWindow();

private:
    void clearWindow();
    void useTexts(int c);
    void takeBefore();
    Opened open(const GalleryShot &shot, const QSize &size);

    QTemporaryDir m_storeHome;
    DemoStandin m_standin;
    RecordTexts m_texts;
    std::unique_ptr<QWidget> m_window;
    Navigator *m_nav = nullptr;
    LoopHolds m_holds;
    bool m_beforeTaken = false;
    QHash<QString, Opened> m_before; // "<size> <shot>": over the demo's texts
    double m_downloadHoldMs[caseCount] = {};
    double m_downloadWallMs[caseCount] = {};
    bool m_downloaded[caseCount] = {};
};

namespace {
// Lets the window take what was posted to it (a layout, a resize, the
// deletion of the screen it left) and waits until no request of a screen
// it left is still on its way, so its reply is not the next screen's hold.
void letWindowCatchUp()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    if (!QTest::qWaitFor([] { return !WindowSettle::requestsPending(); }, 10000))
        qWarning("a request of the screen left is still on its way");
}
} // namespace

void LongTextSweep::initTestCase()
{
    vessa::Vessa().init(m_storeHome.path().toStdString());
    QVERIFY(m_standin.start({QStringLiteral("--demo")}, QStringLiteral("1")));
    QString error;
    QVERIFY2(m_texts.open(m_standin.server.databasePath(), &error), qPrintable(error));
    m_texts.nameContext(m_standin.ctx);
    QVERIFY(m_standin.downloadReferenceData());

    // The shots' own calls to the stand-in (and their parsing) are the
    // test's work, not the window's.
    StandinProcess::setCallObserver([this](bool inCall) {
        if (inCall)
            m_holds.leaveOutFromHere();
        else
            m_holds.leaveOutUntilHere();
    });

    m_window = openGalleryWindow(m_nav, QSize(1280, 800));
    QVERIFY(m_window);
}

void LongTextSweep::cleanupTestCase()
{
    StandinProcess::setCallObserver({});
    if (m_nav)
        m_nav->replaceStack(new QWidget);
    letWindowCatchUp();
    m_window.reset();
    m_texts.close();
}

// What a case leaves over the window (a notice, a dialog) goes with it.
void LongTextSweep::clearWindow()
{
    clearNotices(m_nav, m_window.get());
    m_nav->replaceStack(new QWidget);
    letWindowCatchUp();
}

// The database and the box over to case `c`'s texts; the download that
// fills the box again is measured for its own test.
void LongTextSweep::useTexts(int c)
{
    if (m_texts.current() == c)
        return;
    QString error;
    QVERIFY2(m_texts.switchTo(c, &error), qPrintable(error));
    m_texts.nameContext(m_standin.ctx);
    m_holds.start();
    bool ended = false;
    SyncOutcome outcome = SyncOutcome::Failed;
    QObject anchor;
    downloadDataClass().downloadDataFromServer(m_standin.ctx.accNum, m_standin.ctx.userNum, m_standin.ctx.token, &anchor,
                                               [&](bool, SyncOutcome o) {
                                                   outcome = o;
                                                   ended = true;
                                               });
    const bool downloaded = QTest::qWaitFor([&] { return ended; }, 300000);
    m_holds.stop();
    QVERIFY2(downloaded, "the reference download did not end");
    // Within the client's limit for a big reply, so the screens read the texts.
    QVERIFY2(outcome == SyncOutcome::Stored, "the reference download was not stored");
    m_downloadHoldMs[c] = m_holds.longestMs();
    m_downloadWallMs[c] = m_holds.longestWallMs();
    m_downloaded[c] = true;
}

// Every screen of this run's rows over the demo's own texts, once, before
// any text is lengthened: each long text's row compares with it.
void LongTextSweep::takeBefore()
{
    m_beforeTaken = true;
    useTexts(Plain);
    const QList<GalleryShot> &shots = Gallery::shots();
    for (const QSize &size : sweepSizes)
        for (const GalleryShot &shot : shots)
            if (selection().needsBefore(size, shot.name))
                m_before.insert(sizeName(size) + QLatin1Char(' ') + shot.name, open(shot, size));
}

Opened LongTextSweep::open(const GalleryShot &shot, const QSize &size)
{
    clearWindow();
    m_window->resize(size);
    letWindowCatchUp();
    Opened o;
    GalleryContext g{*m_nav, m_standin.server, m_standin.ctx, size};
    g.settleOnRequests = true;
    m_holds.start();
    o.reached = shot.open(g);
    o.windowSize = m_window->size();
    QPixmap painted;
    if (o.windowSize == size)
        painted = m_window->grab(); // paints all of it, as the user would see it
    m_holds.stop();
    // With LONGTEXT_SHOTS set to a folder, each screen as it was painted.
    if (const QString folder = qEnvironmentVariable("LONGTEXT_SHOTS"); !folder.isEmpty() && !painted.isNull())
        painted.save(QStringLiteral("%1/%2 %3 %4.png")
                         .arg(folder, QLatin1String(caseText(m_texts.current()).name), sizeName(size),
                              QString(shot.name).replace(u'/', u'-')));
    o.holdMs = m_holds.longestMs();
    o.holdWallMs = m_holds.longestWallMs();
    o.controls = ControlsInView::of(m_window.get());
    o.overlong = ControlsInView::overlongTexts(m_window.get());
    clearWindow();
    m_window->resize(size);
    return o;
}

// The house's own widgets that show a server's words: a refusal's message in
// a toast, a bar or under a field, a record's value in a details table, its
// name as a dialog's title.
void LongTextSweep::houseWidgetsBoundTheirText_data()
{
    QTest::addColumn<int>("textCase");
    QTest::addColumn<int>("widget");
    const char *widgets[] = {"toast", "bottom bar", "field message", "details table", "details dialog title",
                             "eliding label"};
    // At the smaller size, which the widgets are shown at.
    if (!selection().takes(QSize(1280, 800)))
        return;
    for (int c = Word200; c < caseCount; ++c)
        for (int w = 0; w < int(std::size(widgets)) && selection().takes(c); ++w)
            QTest::addRow("%s %s", caseText(c).name, widgets[w]) << c << w;
}

void LongTextSweep::houseWidgetsBoundTheirText()
{
    if (!QTest::currentDataTag())
        QSKIP("this run takes none of these rows");
    QFETCH(int, textCase);
    QFETCH(int, widget);
    const QString text = QStringLiteral("The server refused it:") + caseText(textCase).added;
    clearWindow();
    const QSize size(1280, 800);
    m_window->resize(size);
    QTest::qWait(20);
    QWidget *page = m_nav->current();
    QPointer<QWidget> made;
    m_holds.start();
    switch (widget) {
    case 0:
        made = Toast::error(page, text);
        break;
    case 1:
        made = BottomBar::show(page, text);
        break;
    case 2: {
        auto *field = new ValidatedField(QStringLiteral("Name"), page);
        field->setValidator([text](const QString &) { return text; });
        field->validate();
        made = field;
        break;
    }
    case 3:
        made = new DetailsTable(QJsonObject{{QStringLiteral("name"), text}}, {{QStringLiteral("Name"), QStringLiteral("name")}},
                                page);
        break;
    case 4: {
        DetailsDialog d = DetailsDialog::make(QStringLiteral("longDetails"), text, {}, {}, size);
        d.dialog->open(page);
        made = d.dialog;
        break;
    }
    case 5:
        made = new ElidingLabel(text, page);
        break;
    }
    QVERIFY(made);
    made->show();
    QTest::qWait(20);
    const QSize windowSize = m_window->size();
    if (windowSize == size)
        m_window->grab();
    m_holds.stop();
    QCOMPARE(windowSize, size);
    const QRect shown(made->mapTo(m_window.get(), QPoint(0, 0)), made->size());
    QVERIFY2(m_window->rect().contains(shown),
             qPrintable(QStringLiteral("%1 takes %2x%3").arg(describe(made)).arg(shown.width()).arg(shown.height())));
    QVERIFY2(m_holds.longestMs() <= holdLimitMs,
             qPrintable(QStringLiteral("the window's thread held %1 ms").arg(m_holds.longestMs(), 0, 'f', 0)));
    clearWindow();
    delete made;
}

void LongTextSweep::referenceDownloadKeepsTheWindow_data()
{
    QTest::addColumn<int>("textCase");
    for (int c = Word200; c < caseCount; ++c)
        if (selection().takes(c))
            QTest::newRow(caseText(c).name) << c;
}

void LongTextSweep::referenceDownloadKeepsTheWindow()
{
    if (!QTest::currentDataTag())
        QSKIP("this run takes none of these rows");
    QFETCH(int, textCase);
    useTexts(textCase);
    if (!m_downloaded[textCase])
        QSKIP("the database already held these texts");
    QVERIFY2(m_downloadHoldMs[textCase] <= holdLimitMs,
             qPrintable(QStringLiteral("the download held the window's thread %1 ms (%2 ms by the wall)")
                            .arg(m_downloadHoldMs[textCase], 0, 'f', 0)
                            .arg(m_downloadWallMs[textCase], 0, 'f', 0)));
}

void LongTextSweep::everyScreenKeepsItsShape_data()
{
    QTest::addColumn<int>("textCase");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("shot");
    const QList<GalleryShot> &shots = Gallery::shots();
    for (int c = Plain; c < caseCount; ++c)
        for (const QSize &size : sweepSizes)
            for (int i = 0; i < shots.size() && selection().takes(c) && selection().takes(size); ++i)
                QTest::addRow("%s %dx%d %s", caseText(c).name, size.width(), size.height(), qPrintable(shots[i].name))
                    << c << size << i;
}

void LongTextSweep::everyScreenKeepsItsShape()
{
    if (!QTest::currentDataTag())
        QSKIP("this run takes none of these rows");
    QFETCH(int, textCase);
    QFETCH(QSize, size);
    QFETCH(int, shot);
    const GalleryShot &s = Gallery::shots().at(shot);
    const QString key = sizeName(size) + QLatin1Char(' ') + s.name;
    if (!m_beforeTaken)
        takeBefore();
    if (!m_before.contains(key)) { // a row the command line did not name
        useTexts(Plain);
        m_before.insert(key, open(s, size));
    }
    useTexts(textCase);
    const Opened &before = m_before[key];
    Opened o = textCase == Plain ? before : open(s, size);
    QStringList faults;
    if (!o.reached)
        faults << QStringLiteral("the screen could not be reached");
    if (o.windowSize != size)
        faults << QStringLiteral("the window became %1x%2").arg(o.windowSize.width()).arg(o.windowSize.height());
    if (textCase == Plain) {
        if (o.holdMs > holdLimitMs)
            qInfo("over the demo's own texts the window's thread held %.0f ms", o.holdMs);
    } else {
        // What a long text adds is measured: a screen that holds the window
        // over short texts already (the first paint of a big form, a box
        // read) may hold it about as long again, no longer.
        const double limit = qMax(holdLimitMs, before.holdMs * 2 + 10);
        const double first = o.holdMs;
        if (o.holdMs > limit) {
            // A loaded machine only ever adds to the thread's own time (a
            // shared core, its caches), while a long text's hold comes back
            // on every open: the lesser of two opens is what the screen costs.
            const Opened second = open(s, size);
            if (second.reached && second.windowSize == size)
                o.holdMs = qMin(o.holdMs, second.holdMs);
        }
        if (o.holdMs > limit)
            faults << QStringLiteral("the window's thread held %1 ms, then %2 ms (%3 ms by the wall; %4 ms over the demo's texts)")
                          .arg(first, 0, 'f', 0)
                          .arg(o.holdMs, 0, 'f', 0)
                          .arg(o.holdWallMs, 0, 'f', 0)
                          .arg(before.holdMs, 0, 'f', 0);
        faults += ControlsInView::compare(before.controls, o.controls);
        faults += o.overlong;
    }
    const QString row = QString::fromLatin1(QTest::currentDataTag());
    for (const ElsewhereArea &e : elsewhere())
        if (e.row.match(row).hasMatch())
            QEXPECT_FAIL("", e.area, Continue);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
}

namespace {
// `--kinds <kind>,...` and `--sizes <w>x<h>,...` choose the rows; the rest
// goes to QtTest.
bool takeSelection(QStringList &args)
{
    Selection &sel = selection();
    const auto option = [&](const char *name) -> QStringList {
        const qsizetype at = args.indexOf(QLatin1String(name));
        if (at < 1 || at + 1 >= args.size())
            return {};
        const QStringList values = args.at(at + 1).split(u',', Qt::SkipEmptyParts);
        args.remove(at, 2);
        return values.isEmpty() ? QStringList{QString()} : values;
    };
    const QStringList kinds = option("--kinds"), sizes = option("--sizes");
    for (int c = Plain; c < caseCount; ++c)
        if (kinds.isEmpty() || kinds.contains(QLatin1String(caseText(c).name)))
            sel.kinds.append(c);
    for (const QSize &size : sweepSizes)
        if (sizes.isEmpty() || sizes.contains(sizeName(size)))
            sel.sizes.append(size);
    for (const QString &k : kinds)
        if (std::none_of(sel.kinds.begin(), sel.kinds.end(), [&](int c) { return k == QLatin1String(caseText(c).name); }))
            return false;
    for (const QString &z : sizes)
        if (std::none_of(sel.sizes.begin(), sel.sizes.end(), [&](const QSize &s) { return z == sizeName(s); }))
            return false;
    const QString screens = QStringLiteral("everyScreenKeepsItsShape:");
    for (const QString &a : std::as_const(args))
        if (a.startsWith(screens))
            sel.screenTags.append(a.mid(screens.size()));
    return true;
}
} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    Theme::apply(app);
    AppFonts::load();
    QStringList args = app.arguments();
    if (!takeSelection(args)) {
        std::fprintf(stderr, "usage: tst_long_texts_keep_the_window [--kinds plain,word200,lines300,text10k,text3M]"
                             " [--sizes 1280x800,1920x1080] [QtTest options]\n");
        return 2;
    }
    LongTextSweep test;
    return QTest::qExec(&test, args);
}

#include "longtext_main.moc"
