/*
 * Shows each active category as a card with a check box for one brand, and asks the server to link
 * or unlink the brand when a box is clicked. ScreenLoader calls getItemCatData. That call reads
 * catList from the main box, keeps the entries whose status is "1", then posts for the brand's
 * current links. buildCards makes one card per kept category, with its box ticked by checkCat.
 * After a successful change the loader reloads and the boxes are built again from the new link
 * list. Two generation counters stop older replies from overwriting newer ones.
 */
#include "viewItemCat.h"

#include "ApiClient.h"
#include "DebugLog.h"
#include "JsonText.h"
#include "ScreenLoader.h"
#include "support/CatalogueData.h"
#include "LongText.h"
#include "widgets/SubmitGate.h"

#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {
QString textOr(const QJsonObject &r, const QString &key, const QString &fallback)
{
    // The fallback is used whenever JsonText::isText rejects the value, including when the key is
    // absent.
    return JsonText::isText(r, key) ? r.value(key).toString() : fallback;
}
} // namespace

viewItemCat::viewItemCat(const QString &itemNum, const AccountContext &ctx, QWidget *parent)
    : QWidget(parent), m_itemNum(itemNum), m_ctx(ctx)
{
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    m_loader = new ScreenLoader([this](ScreenLoader::Done done) { getItemCatData(done); }, [this] { return buildCards(); });
    l->addWidget(m_loader);
}

void viewItemCat::getItemCatData(std::function<void()> done)
{
    // Every load takes a new generation number, which both callbacks carry with them.
    const quint64 generation = ++m_generation;
    CatalogueData::readMainBox({QStringLiteral("catList")}, this, [this, done, generation](const CatalogueData::Lists &lists) {
        const auto &cats = lists.value(QStringLiteral("catList"));
        // If catList is not stored yet, the load ends without a post, keeping the earlier
        // categories and links.
        if (!cats) {
            done();
            return;
        }
        QList<QJsonObject> active;
        for (const QJsonObject &c : *cats)
            if (JsonText::of(c, QStringLiteral("status")) == QLatin1String("1"))
                active.append(c);
        // Only the latest load may set the categories. An older load that finishes late still
        // posts, but its list is dropped.
        if (generation == m_generation)
            m_categories = active;
        DebugLog::write(QStringLiteral("categories: %1").arg(active.size()));
        const FormFields fields = {{QStringLiteral("userNum"), m_ctx.userNum}, {QStringLiteral("accNum"), m_ctx.accNum},
                                   {QStringLiteral("token"), m_ctx.token},     {QStringLiteral("action"), QStringLiteral("1")},
                                   {QStringLiteral("udid"), ApiClient::udid()}, {QStringLiteral("itemNum"), m_itemNum}};
        ApiClient::post(QStringLiteral("inventory/getCatData.php"), fields, this, [this, done, generation](const ApiReply &r) {
            const QJsonValue list = r.json.value(QStringLiteral("itemsCatData"));
            // No reply, a reply that is not JSON, a missing boolean status, or a success without
            // an itemsCatData array is logged, and the links stay as they were.
            if (!r.arrived() || !r.isJson || !r.hasBool(QStringLiteral("status")) || (r.succeeded() && !list.isArray())) {
                DebugLog::error(r.describeFailure().isEmpty() ? QStringLiteral("itemsCatData is not a list") : r.describeFailure());
            } else if (r.succeeded() && generation > m_shownGeneration) {
                // Only a newer reply than the one shown may set the ticks.
                m_shownGeneration = generation;
                // The link list is replaced as a whole, not merged, so links removed on the server
                // disappear.
                m_links.clear();
                for (const QJsonValue &v : list.toArray())
                    m_links.append(v.toObject());
                // A count, not the reply: its texts can be of any length.
                DebugLog::write(QStringLiteral("HAIGa %1 links").arg(m_links.size()));
            }
            // done runs on every path, so the loader's fetch always ends.
            done();
        });
    });
}

bool viewItemCat::checkCat(const QString &categoryNum) const
{
    DebugLog::write(QStringLiteral("CHECKING ") + categoryNum);
    for (const QJsonObject &l : m_links) {
        const QJsonValue v = l.value(QStringLiteral("categoryNum_SID"));
        // Only a string value matches; the same number sent as a JSON number never ticks a box.
        if (v.isString() && v.toString() == categoryNum)
            return true;
    }
    return false;
}

QWidget *viewItemCat::buildCards()
{
    auto *scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    auto *inner = new QWidget;
    auto *col = new QVBoxLayout(inner);
    for (const QJsonObject &c : m_categories) {
        // A category with no text id gets an empty id, and its box is disabled below.
        const QString id = textOr(c, QStringLiteral("categoryNum_SID"), QString());
        auto *card = new QFrame;
        card->setFrameShape(QFrame::StyledPanel);
        auto *row = new QHBoxLayout(card);
        auto *texts = new QVBoxLayout;
        auto *name = new ElidingLabel(textOr(c, QStringLiteral("categoryName"), QStringLiteral("(no name)")));
        // The id in the object names lets box() find a category's check box.
        name->setObjectName(QStringLiteral("catName_") + id);
        QFont f = name->font();
        f.setBold(true);
        name->setFont(f);
        texts->addWidget(name);
        texts->addWidget(new ElidingLabel(id));
        row->addLayout(texts, 1);
        auto *box = new QCheckBox;
        box->setObjectName(QStringLiteral("cat_") + id);
        box->setChecked(checkCat(id));
        box->setEnabled(!id.isEmpty());
        connect(box, &QCheckBox::clicked, this, [this, box, id] {
            // The click asks the server; the tick follows the link list only.
            const bool wasTicked = !box->isChecked();
            box->setChecked(wasTicked);
            // Shut until the link list is read again, so a second click cannot ask twice.
            if (!ButtonGate::press(box))
                return;
            // A box that was ticked sends "7"; a box that was unticked sends "0".
            assignCat(id, wasTicked ? QStringLiteral("7") : QStringLiteral("0"), box);
        });
        row->addWidget(box);
        col->addWidget(card);
    }
    col->addStretch();
    scroll->setWidget(inner);
    return scroll;
}

void viewItemCat::assignCat(const QString &categoryNum, const QString &status, QAbstractButton *box)
{
    const FormFields fields = {{QStringLiteral("userNum"), m_ctx.userNum},
                               {QStringLiteral("accNum"), m_ctx.accNum},
                               {QStringLiteral("token"), m_ctx.token},
                               {QStringLiteral("action"), QStringLiteral("2")},
                               {QStringLiteral("udid"), ApiClient::udid()},
                               {QStringLiteral("ItemNum_SID"), m_itemNum},
                               {QStringLiteral("categoryNum_SID"), categoryNum},
                               {QStringLiteral("status"), status}};
    // QPointer reads null once the reload has deleted the box, so reopening the gate never touches
    // a freed button.
    const QPointer<QAbstractButton> pressed(box);
    ApiClient::post(QStringLiteral("inventory/assigncatitem.php"), fields, this, [this, pressed](const ApiReply &r) {
        if (!r.arrived()) {
            DebugLog::error(r.describeFailure());
            // When no reply arrives, the gate reopens so the box can be clicked again.
            ButtonGate::open(pressed);
            return;
        }
        if (r.isHttp200())
            DebugLog::write(LongText::firstLine(r.http.text(), 80));
        // On success the gate is left shut, since the reload replaces the box anyway.
        if (r.succeeded())
            m_loader->reload(); // builds the boxes afresh
        else
            ButtonGate::open(pressed);
    });
}

QCheckBox *viewItemCat::box(const QString &categoryNum) const
{
    // findChild searches all descendants by object name and returns null for an id that has no
    // card.
    return findChild<QCheckBox *>(QStringLiteral("cat_") + categoryNum);
}
