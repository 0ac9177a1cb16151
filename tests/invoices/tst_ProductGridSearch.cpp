#include "screens/macOs/invoice_screens/ProductGridModel.h"

#include <QApplication>
#include <QJsonArray>
#include <QSemaphore>
#include <QTest>
#include <QThreadPool>

#include <utility>

// The product grid's search joins every product's texts on a worker. The
// window's thread never waits for that worker: a search before the joined
// texts are there looks through each product, and a model that is gone or
// was given other products takes nothing from a join still to come.
namespace {
// Every thread of the shared pool held until the end of scope: a task
// started meanwhile waits its turn.
class HeldPool
{
public:
    HeldPool() : m_threads(QThreadPool::globalInstance()->maxThreadCount())
    {
        for (int i = 0; i < m_threads; ++i)
            QThreadPool::globalInstance()->start([this] {
                m_started.release();
                m_released.acquire();
            });
        m_started.acquire(m_threads);
    }
    ~HeldPool() { release(); }
    void release()
    {
        if (const int threads = std::exchange(m_threads, 0); threads > 0)
            m_released.release(threads);
    }

private:
    int m_threads;
    QSemaphore m_started, m_released;
};

QJsonArray products()
{
    QJsonArray out;
    for (int i = 0; i < 60; ++i)
        out.append(QJsonObject{{QStringLiteral("fastcode"), QString::number(1000 + i)},
                               {QStringLiteral("variety"), (i % 3 ? QStringLiteral("Red ") : QStringLiteral("White ")) + QString::number(i)},
                               {QStringLiteral("vendorID_SID"), QStringLiteral("v")},
                               {QStringLiteral("categoryNum_SID"), QStringLiteral("c")},
                               {QStringLiteral("img"), QString()}});
    return out;
}

// The codes of the products shown after searching for `text`.
QStringList searched(ProductGridModel &model, const QString &text)
{
    model.filter(text);
    QStringList codes;
    for (int row = 0; row < model.rowCount(); ++row)
        codes.append(model.productAt(row).value(QStringLiteral("fastcode")).toString());
    return codes;
}

// What the search must show: the products whose code (a number typed) or
// name (any other text) holds the text, in their order.
QStringList expected(const QJsonArray &all, const QString &text)
{
    const bool numeric = text.front().isDigit();
    QStringList codes;
    for (const QJsonValue &p : all) {
        const QString code = p[QStringLiteral("fastcode")].toString();
        const QString name = p[QStringLiteral("variety")].toString().toLower();
        if (numeric ? code.contains(text) : name.contains(text.toLower()))
            codes.append(code);
    }
    return codes;
}

const QStringList searches = {QStringLiteral("red"), QStringLiteral("white 1"), QStringLiteral("10"),
                              QStringLiteral("105"), QStringLiteral("hite 4"), QStringLiteral("rose")};
} // namespace

class TestProductGridSearch : public QObject
{
    Q_OBJECT

private slots:
    void searchesBeforeAndAfterTheJoinedTextsAgree()
    {
        const QJsonArray all = products();
        ProductGridModel model;
        {
            HeldPool held; // the join cannot run: every search here is answered without it
            model.setProducts(all);
            for (const QString &text : searches)
                QCOMPARE(searched(model, text), expected(all, text));
            model.filter(QString());
            QCOMPARE(model.rowCount(), int(all.size()));
        }
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::processEvents(); // the joined texts are handed over
        // Searches the model has not kept, so the joined texts answer them.
        for (const QString &text : {QStringLiteral("ed 5"), QStringLiteral("hite"), QStringLiteral("104")})
            QCOMPARE(searched(model, text), expected(all, text));
    }

    void modelGoneOrGivenOtherProductsTakesNothingFromAnEarlierJoin()
    {
        const QJsonArray all = products();
        QJsonArray fewer;
        for (int i = 0; i < 6; ++i)
            fewer.append(all.at(i));
        ProductGridModel kept;
        {
            HeldPool held;
            auto *gone = new ProductGridModel;
            gone->setProducts(all);
            delete gone; // its join is still to run
            kept.setProducts(all);
            kept.setProducts(fewer); // the first join is for the old products
        }
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::processEvents();
        for (const QString &text : searches)
            QCOMPARE(searched(kept, text), expected(fewer, text));
    }
};

QTEST_MAIN(TestProductGridSearch)
#include "tst_ProductGridSearch.moc"
