#pragma once

#include "LongText.h"

#include "widgets/MainScreenFrame.h"
#include "widgets/SubmitGate.h"

#include <QByteArray>
#include <QJsonObject>
#include <memory>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;
class ScreenLoader;
class OverlayDialog;

// The brand add and edit forms: a vendor chosen in a selector, name, fast
// code and, when adding, a logo.
class BrandForm : public MainScreenFrame
{
    Q_OBJECT
public:
    static inline const QString noVendor = QStringLiteral("Please Select Vendor");

    QLineEdit *nameEdit() const { return m_name; }
    QLineEdit *fastCodeEdit() const { return m_fastcode; }
    QPushButton *submitButton() const { return m_submit; }
    QPushButton *vendorLabel() const { return m_vendorLabel; }
    QLabel *logoPreview() const { return m_preview; }
    ScreenLoader *loader() const { return m_loader; }
    bool busy() const { return m_gate && m_gate->busy(); }
    QByteArray logoBytes() const { return m_bytes; }
    QList<QJsonObject> choices() const { return m_choices; }

    void submit();
    OverlayDialog *showVendorSelector();
    void _selectVendorandUpdate(const QString &producer);
    void pickLogo();

    static QByteArray defaultLogo();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    BrandForm(const AccountContext &ctx, const std::optional<QJsonObject> &record, QWidget *parent);

private:
    void choose(int vendor);
    bool isEdit() const { return m_record.has_value(); }
    void getVendorsData(std::function<void()> done);
    QWidget *addnewItem();
    void showLogo();

    std::optional<QJsonObject> m_record;
    QString m_vendorId;
    QString m_producer = noVendor;
    QByteArray m_bytes;
    QList<QJsonObject> m_vendors;
    // By m_vendors' index, read once per load: the selector's search and
    // what its cards show.
    QStringList m_producersLower;
    QList<QPair<QString, QString>> m_vendorCards; // producer, address: what a card can show of them
    QList<int> m_choiceIndex;                     // m_choices' places in m_vendors
    QList<QJsonObject> m_choices;
    ScreenLoader *m_loader;
    ElidingButton *m_vendorLabel = nullptr;
    QLineEdit *m_name = nullptr;
    QLineEdit *m_fastcode = nullptr;
    QLabel *m_preview = nullptr;
    QPushButton *m_submit = nullptr;
    std::unique_ptr<SubmitGate> m_gate;
};
