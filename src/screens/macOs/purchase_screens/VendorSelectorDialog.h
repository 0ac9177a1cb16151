#pragma once

#include "OverlayDialog.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QStringList>
#include <functional>

class CardList;
class ProgressIndicator;
class QComboBox;
class QLineEdit;
class QPushButton;
class ValidatedField;

// "Select Vendor" of a new purchase order: the currency, the order number
// (it must not be empty), a search over the vendors' names, and one row per
// vendor; a tap on a row creates the order for that vendor. While a creation
// runs the dialog is busy and further taps are ignored, so one tap makes one
// order; it can still be closed.
class VendorSelectorDialog : public OverlayDialog
{
    Q_OBJECT
public:
    static const QStringList &currencies(); // "USD", "EUR", "GBP", "INR", "JPY", "CAD", "AUD"

    // Starts the order for the vendor with the typed number; the page ends
    // the busy state by closing the dialog.
    using Create = std::function<void(const QJsonObject &vendor, const QString &poNum)>;
    VendorSelectorDialog(const QJsonArray &vendors, const QString &currency, Create create, QWidget *parent = nullptr);

    QComboBox *currencyBox() const { return m_currency; }
    ValidatedField *poNumberField() const { return m_poNum; }
    QLineEdit *searchField() const { return m_search; }
    CardList *vendorRows() const { return m_rows; }
    QPushButton *addVendorButton() const { return m_addVendor; }
    QPushButton *cancelButton() const { return m_cancel; }
    ProgressIndicator *progress() const { return m_progress; }
    bool isBusy() const { return m_busy; }
    const QJsonArray &shownVendors() const { return m_shown; }

    // The vendors whose name holds the text, in any case; all for an empty text.
    static QJsonArray search(const QJsonArray &vendors, const QString &text);
    // The row's second line: address, address 2, city, state and zip joined by blanks.
    static QString addressLine(const QJsonObject &vendor);

signals:
    void currencyChosen(const QString &code);
    void addVendorPressed();

private:
    void showVendors(const QJsonArray &vendors);
    void pick(int row);

    QJsonArray m_all, m_shown;
    Create m_create;
    QComboBox *m_currency;
    ValidatedField *m_poNum;
    QLineEdit *m_search;
    ProgressIndicator *m_progress;
    CardList *m_rows;
    QPushButton *m_addVendor;
    QPushButton *m_cancel;
    bool m_busy = false;
};
