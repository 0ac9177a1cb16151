/*
 * Tests ListSearch, which filters indexed records by a code text and a lowered name text, and
 * ProductGridModel, whose filter must agree with that search. shownAndFound runs
 * ListSearch::filterIndexes over the same products and scope the grid holds and returns the grid's
 * rows beside the found products, so each grid slot compares them after every filter call. The
 * grid slots reuse one model across many filter texts, typed forward and taken back, with and
 * without a scope. Other slots check which texts count as numeric and which JSON records
 * filterRecords keeps.
 */
#include "JsonText.h"
#include "ListSearch.h"
#include "screens/macOs/invoice_screens/ProductGridModel.h"

#include <QJsonArray>

#include <QJsonObject>
#include <QTest>

class TestListSearch : public QObject
{
    Q_OBJECT

    // What the grid shows after a filter, and what the list search finds
    // among the products `in` (indexes into `products`) for the same text.
    static QPair<QList<QJsonObject>, QList<QJsonObject>> shownAndFound(const ProductGridModel &model,
                                                                       const QJsonArray &products,
                                                                       const QList<int> &in, const QString &text)
    {
        // The two callbacks take a position in `in` and map it to a product: the first returns its
        // fastcode text and the second its variety in lower case.
        const QList<int> found = ListSearch::filterIndexes(
            int(in.size()), text, [&](int i) { return JsonText::of(products[in[i]].toObject(), "fastcode"); },
            [&](int i) { return JsonText::of(products[in[i]].toObject(), "variety").toLower(); });
        QList<QJsonObject> shown, want;
        // The grid's rows are read in row order, so the comparison checks order as well as
        // content.
        for (int r = 0; r < model.rowCount(); ++r)
            shown.append(model.productAt(r));
        for (int i : found)
            want.append(products[in[i]].toObject());
        return {shown, want};
    }

private slots:
    void isNumeric_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("numeric");
        // Blanks around the text, a sign, a 0x hex prefix, an exponent and the words NaN and
        // Infinity all count as numeric.
        for (const char *yes : {"12", " 12 ", "-3", "+4", "1.5", ".5", "2.", "1e3", "1E-3", "0x1F", "-0x1f", "NaN",
                                "Infinity", "-Infinity", "007"})
            QTest::newRow(yes) << QString::fromLatin1(yes) << true;
        // Lower-case nan is refused where NaN is accepted, as are a lone sign, point, 0x or
        // exponent mark; the empty row is tagged "(empty)".
        for (const char *no : {"", " ", "12a", "1,5", "--1", "0x", ".", "e3", "1e", "nan", "ed", "+", "1 2"})
            QTest::newRow(no[0] ? no : "(empty)") << QString::fromLatin1(no) << false;
    }
    void isNumeric()
    {
        QFETCH(QString, text);
        QFETCH(bool, numeric);
        QCOMPARE(ListSearch::isNumeric(text), numeric);
    }

    void filter_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("empty shows all") << "" << QStringList{"Red", "IMPORTED", "Rose 12", "White"};
        QTest::newRow("one char shows all") << "x" << QStringList{"Red", "IMPORTED", "Rose 12", "White"};
        // Numeric text is looked for in the code only: "12" sits in "12" and inside "1 120", while
        // "Rose 12" holds it only in its name.
        QTest::newRow("numeric matches code only") << "12" << QStringList{"Red", "White"};
        // The leading blank is kept, so only "1 120" holds " 12".
        QTest::newRow("numeric with space as typed") << " 12" << QStringList{"White"};
        // Non-numeric text matches the name without regard to case: "ed" is in "Red" and in
        // "IMPORTED".
        QTest::newRow("name ignores case") << "ed" << QStringList{"Red", "IMPORTED"};
        QTest::newRow("no match") << "zz" << QStringList{};
    }
    void filter()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, names);
        const QList<QJsonObject> loaded = {
            {{"categoryNum_SID", "12"}, {"categoryName", "Red"}},
            {{"categoryNum_SID", "3"}, {"categoryName", "IMPORTED"}},
            {{"categoryNum_SID", "4"}, {"categoryName", "Rose 12"}},
            {{"categoryNum_SID", "1 120"}, {"categoryName", "White"}},
        };
        QStringList got;
        for (const auto &r : ListSearch::filterRecords(loaded, text, "categoryNum_SID", "categoryName"))
            got << r.value("categoryName").toString();
        QCOMPARE(got, names);
    }

    // The product grid looks through all its texts in one pass: it must show
    // exactly what the list search shows, within its scope, in its order.
    void productGridShowsWhatTheSearchFinds()
    {
        // The rows include an empty code and name, accented letters and a five-char name with a
        // NUL inside, all of which one pass over every text must handle.
        const QList<QPair<QString, QString>> rows = {
            {"512", "Pinot NOIR"}, {"12", "Merlot"},     {"1205", "ab"},          {"77", "cd"},
            {"", ""},              {"9912", "Élan Rosé"}, {"3", QString::fromUtf8("x\0mer", 5)}, {"120", "Domaine MER"}};
        QJsonArray products;
        for (const auto &[code, variety] : rows)
            products.append(QJsonObject{{"fastcode", code}, {"variety", variety}, {"name", "Brand"}});
        // A product without a fastcode: its code text is the word null, which the "null" search
        // text looks for.
        products.append(QJsonObject{{"variety", "merlot"}}); // no code: "null"
        // The empty scope means the whole list; the other lists indexes out of order, so the grid
        // must keep the scope's order.
        const QList<QList<int>> scopes = {{}, {8, 7, 5, 1, 0}};
        for (const QList<int> &scope : scopes) {
            ProductGridModel model;
            model.setProducts(products);
            if (!scope.isEmpty())
                model.setScope(scope);
            // With no scope, `in` names all nine products, including the codeless one at index 8.
            const QList<int> in = scope.isEmpty() ? QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 8} : scope;
            // "bc" would only match across two products' texts, "ll" across the code's end.
            for (const char *text : {"me", "MER", "bc", "12", "120", "lan ros", "élan", "ot", "ll", "x", "null", ""}) {
                // Each text filters the same model in turn, so results left over from earlier
                // texts are in play.
                model.filter(text);
                const auto [shown, want] = shownAndFound(model, products, in, text);
                QCOMPARE(shown, want);
            }
        }
    }

    // The grid narrows a search among the last results when the new text
    // holds an earlier one, and reuses a result when a letter is taken back:
    // every step must still show what the whole list search shows.
    void productGridTypedAndTakenBack_data()
    {
        QTest::addColumn<QStringList>("steps");
        // typed gives each prefix as it grows, then as it shrinks down to empty: "ab" gives a, ab,
        // a and the empty text.
        auto typed = [](const QString &word) {
            QStringList steps;
            for (int n = 1; n <= word.size(); ++n)
                steps << word.left(n);
            for (int n = word.size() - 1; n >= 0; --n)
                steps << word.left(n);
            return steps;
        };
        QTest::newRow("name typed and taken back") << typed("merlot");
        QTest::newRow("case changes midway") << QStringList{"m", "me", "MeR", "MERL", "merlo", "MeRl", "ME", "m"};
        QTest::newRow("code typed and taken back") << typed("1205");
        QTest::newRow("code with a space as typed") << QStringList{"12", " 12", " 120", " 12", "12"};
        // "1e" is not numeric but "1e3" is, so the steps switch between code matching and name
        // matching.
        QTest::newRow("name turns numeric") << QStringList{"1e", "1e3", "1e", "12", "12a", "12"};
        // "merlo" holds "lo" but not at its start, and "lot" holds "ot", so narrowing among
        // earlier results must not assume a prefix.
        QTest::newRow("text holding an earlier one elsewhere") << QStringList{"lo", "merlo", "ot", "lot", "rlot"};
        QTest::newRow("a new word after clearing") << (typed("pinot") + typed("noir"));
    }
    void productGridTypedAndTakenBack()
    {
        QFETCH(QStringList, steps);
        // Codes such as "1e3" and " 12" are numeric texts themselves, and the names repeat the
        // same words in different cases.
        const QList<QPair<QString, QString>> rows = {
            {"1205", "Merlot"}, {"12", "Pinot Noir"}, {"120", "MERLOT reserve"}, {"3120", "lot 7"},
            {"1e3", "Merl"},    {"77", "Noir merlot"}, {" 12", "pinot"},         {"5", "Rosé 1e3"}};
        QJsonArray products;
        for (const auto &[code, variety] : rows)
            products.append(QJsonObject{{"fastcode", code}, {"variety", variety}});
        const QList<QList<int>> scopes = {{}, {7, 5, 2, 0, 1}};
        for (const QList<int> &scope : scopes) {
            ProductGridModel model;
            // Results of other products must not leak into the ones set later.
            model.setProducts(QJsonArray{QJsonObject{{"fastcode", "1"}, {"variety", "merlot"}}});
            model.filter("me");
            model.filter("12");
            // Replacing the products after filtering the one-product list checks that those
            // earlier results are dropped.
            model.setProducts(products);
            if (!scope.isEmpty())
                model.setScope(scope);
            const QList<int> in = scope.isEmpty() ? QList<int>{0, 1, 2, 3, 4, 5, 6, 7} : scope;
            for (const QString &text : std::as_const(steps)) {
                model.filter(text);
                const auto [shown, want] = shownAndFound(model, products, in, text);
                // QVERIFY2 names the step's text in the failure message.
                QVERIFY2(shown == want, qPrintable(QStringLiteral("after \"%1\"").arg(text)));
            }
        }
    }
};

QTEST_MAIN(TestListSearch)
#include "tst_ListSearch.moc"
