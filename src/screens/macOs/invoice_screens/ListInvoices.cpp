#include "ListInvoices.h"

#include "AddInvoiceItems.h"
#include "ApiClient.h"
#include "AppServices.h"
#include "DebugLog.h"
#include "JsonText.h"
#include "Navigator.h"
#include "NetworkImage.h"
#include "ScreenLoader.h"
#include "ViewInvoiceDetails.h"
#include "functions/BoxAccess.h"

#include <QColor>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QUrl>
#include <QVBoxLayout>

namespace {
QList<QJsonObject> objects(const QJsonValue &v)
{
    QList<QJsonObject> out;
    for (const auto &e : v.toArray())
        out.append(e.toObject());
    return out;
}

class TapFrame : public QFrame
{
public:
    std::function<void()> onTap;
    using QFrame::QFrame;

protected:
    void mouseReleaseEvent(QMouseEvent *e) override
    {
        if (e->button() == Qt::LeftButton && onTap)
            onTap();
    }
};
} // namespace

std::optional<ListInvoices::StatusLook> ListInvoices::lookOf(const QString &s)
{
    if (s == QLatin1String("1"))
        return StatusLook{QStringLiteral("Invoice Open"), QColor(0x2e, 0x7d, 0x32), true};
    if (s == QLatin1String("2"))
        return StatusLook{QStringLiteral("Invoice Closed"), QColor(0xc6, 0x28, 0x28)};
    if (s == QLatin1String("6") || s == QLatin1String("7"))
        return StatusLook{QStringLiteral("Warehouse"), QColor(0xff, 0xa0, 0x00)};
    if (s == QLatin1String("8"))
        return StatusLook{QStringLiteral("In-Truck"), QColor(0xff, 0xa0, 0x00)};
    if (s == QLatin1String("3") || s == QLatin1String("9"))
        return StatusLook{QStringLiteral("Delivered"), QColor(0x75, 0x75, 0x75)};
    return std::nullopt;
}

ListInvoices::ListInvoices(const AccountContext &context, const QString &status, QWidget *parent)
    : QWidget(parent), m_context(context), m_status(status)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_loader = new ScreenLoader([this](ScreenLoader::Done done) { getInvoices(done); }, [this] { return ItemSingleView(); },
                                this);
    layout->addWidget(m_loader);
}

void ListInvoices::getInvoices(std::function<void()> done)
{
    const QString box = QStringLiteral("DovrelantBox");
    BoxAccess::open(
        box, this,
        [this, box, done] {
            m_customers = objects(BoxAccess::get(box, QStringLiteral("customers")).value_or(QJsonValue()));
            const FormFields fields = {{"userNum", m_context.userNum}, {"accNum", m_context.accNum},
                                       {"token", m_context.token},     {"action", "1"},
                                       {"udid", ApiClient::udid()},    {"type", m_status}};
            ApiClient::post(QStringLiteral("invoices/getInvoices.php"), fields, this, [this, done](const ApiReply &r) {
                const QJsonValue list = r.json.value(QStringLiteral("accData"));
                if (r.succeeded() && list.isArray()) {
                    m_all = objects(list);
                    m_shown = m_all;
                } else if (!r.arrived() || (r.isHttp200() && !r.isJson) || r.succeeded()) {
                    DebugLog::error(QStringLiteral(" ") + r.describeFailure());
                }
                done();
            });
        },
        [done](const QString &) { done(); });
}

void ListInvoices::_onTapItem(int index)
{
    if (index < 0 || index >= m_customers.size())
        return;
    m_selected = index;
    const QString filter = JsonText::of(m_customers[index], QStringLiteral("custId_SID"));
    m_shown.clear();
    for (const auto &inv : m_all)
        if (JsonText::of(inv, QStringLiteral("custId_SID")) == filter)
            m_shown.append(inv);
    m_loader->rebuild();
}

QWidget *ListInvoices::ItemSingleView()
{
    auto *page = new QWidget;
    auto *col = new QVBoxLayout(page);
    auto *chips = new QScrollArea(page);
    chips->setFixedHeight(38 + 20);
    chips->setWidgetResizable(true);
    chips->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    chips->setFrameShape(QFrame::NoFrame);
    auto *strip = new QWidget(chips);
    auto *row = new QHBoxLayout(strip);
    row->setSpacing(12);
    row->setContentsMargins(10, 0, 10, 0);
    for (int i = 0; i < m_customers.size(); ++i) {
        auto *chip = new QPushButton(JsonText::of(m_customers[i], QStringLiteral("name")), strip);
        chip->setObjectName(QStringLiteral("customerChip"));
        const bool lit = i == m_selected;
        chip->setStyleSheet(QStringLiteral("QPushButton { font-weight: bold; font-size: 16px; padding: 6px 20px; "
                                           "border: 2px solid #333; border-radius: 19px; background: %1; color: %2; }")
                                .arg(lit ? "#333" : "white", lit ? "white" : "#333"));
        connect(chip, &QPushButton::clicked, this, [this, i] { _onTapItem(i); });
        row->addWidget(chip);
    }
    row->addStretch();
    chips->setWidget(strip);
    col->addWidget(chips);

    auto *list = new QScrollArea(page);
    list->setWidgetResizable(true);
    auto *inner = new QWidget(list);
    auto *cards = new QVBoxLayout(inner);
    for (const auto &inv : m_shown)
        if (QWidget *c = card(inv))
            cards->addWidget(c);
    cards->addStretch();
    list->setWidget(inner);
    col->addWidget(list, 1);
    return page;
}

QWidget *ListInvoices::card(const QJsonObject &inv)
{
    const auto look = lookOf(JsonText::of(inv, QStringLiteral("invSystemStatus")));
    if (!look)
        return nullptr;
    auto *frame = new TapFrame;
    frame->setObjectName(QStringLiteral("invoiceCard"));
    frame->setStyleSheet(QStringLiteral("#invoiceCard { background: #f7f7f7; border-radius: 8px; }"));
    auto *row = new QHBoxLayout(frame);
    auto *picture = new NetworkImage(frame);
    picture->setCircle(true);
    picture->setFixedSize(56, 56);
    picture->setUrl(QUrl(services().settings().imageBase + QStringLiteral("CUSTOMERS/")
                         + JsonText::of(inv, QStringLiteral("custImg"))));
    row->addWidget(picture);
    auto *text = new QLabel(QStringLiteral("<span style='font-size:15px'>%1</span><br>\U0001F9FE %2<br>\U0001F4C5 %3<br>"
                                           "\U0001F4B5 <i>%4</i>")
                                .arg(JsonText::of(inv, QStringLiteral("custname")).toHtmlEscaped(),
                                     JsonText::of(inv, QStringLiteral("invoiceNum")).toHtmlEscaped(),
                                     JsonText::of(inv, QStringLiteral("odate")).toHtmlEscaped(),
                                     JsonText::of(inv, QStringLiteral("totalBal")).toHtmlEscaped()),
                            frame);
    row->addWidget(text, 1);
    auto *status = new QLabel(look->label, frame);
    status->setObjectName(QStringLiteral("invoiceStatus"));
    status->setStyleSheet(QStringLiteral("color: %1; font-weight: bold;").arg(look->colour.name()));
    row->addWidget(status);
    const QString id = JsonText::of(inv, QStringLiteral("invID_SID"));
    const bool picker = look->opensPicker;
    frame->onTap = [this, id, picker] {
        if (Navigator *nav = Navigator::of(this))
            nav->push(picker ? static_cast<QWidget *>(new AddInvoiceItems(m_context, id))
                             : static_cast<QWidget *>(new ViewInvoiceDetails(m_context, id)));
    };
    return frame;
}
