#pragma once

#include "AccountContext.h"
#include "widgets/CardList.h"

#include <QJsonObject>
#include <QList>
#include <QWidget>
#include <optional>

class QPushButton;
class ScreenLoader;
class SearchField;

// An attendance list (shifts, devices, locations, staff). Its rows are read
// from the server when it is made and whenever it reloads, and never kept:
// a read empties the list first, and one that fails leaves it empty without a
// word. When reads overlap (the status buttons pressed quickly) only the
// newest is shown. The search filters the last read by name alone, without a
// request; every read shows all its rows again, whatever the search field holds.
class AttendanceListScreen : public QWidget
{
    Q_OBJECT
public:
    // The add, active and disabled buttons over the list; the staff lists,
    // whose tab fixes the status, have none.
    struct Buttons
    {
        QString add, active, disabled;
        char32_t disabledGlyph = 0xF00D;
    };
    struct Setup
    {
        QString script;                 // the list read
        QString nameKey;                // the one field the search looks at
        QString searchHint;
        std::optional<Buttons> buttons;
        QString status = QStringLiteral("0"); // the status filter it starts with
    };

    AttendanceListScreen(const AccountContext &ctx, Setup setup, QWidget *parent = nullptr);

    // Reads again with the current status filter.
    void reload();
    // Sets the status filter ("0" active, "1" disabled) and reads again.
    void setStatusFilter(const QString &status);
    void filterItems(const QString &text);
    // Pushes a page over the screen; the list reads again when it closes, whatever way.
    void pushReloadingOnClose(QWidget *page);

    // The status dot: green for `status` "0", red for anything else.
    static QColor statusColour(const QJsonObject &record);

    const QString &statusFilter() const { return m_status; }
    const QList<QJsonObject> &allRows() const { return m_all; }
    const QList<QJsonObject> &shownRows() const { return m_shown; }
    CardList *cards() const; // null while a read is on its way
    SearchField *searchField() const { return m_search; }
    QPushButton *addButton() const { return m_add; }
    QPushButton *activeButton() const { return m_active; }
    QPushButton *disabledButton() const { return m_disabled; }
    ScreenLoader *loader() const { return m_loader; }

protected:
    const AccountContext &context() const { return m_ctx; }
    // The card of one row; the caller sets its dot from statusColour.
    virtual Card cardOf(const QJsonObject &record) const = 0;
    virtual void onCardTapped(const QJsonObject &record) { Q_UNUSED(record) }
    // The add form; the add button pushes it.
    virtual QWidget *makeAddPage() { return nullptr; }

private:
    void readList(std::function<void()> done);
    QWidget *viewQuelm();
    QPushButton *statusButton(const QString &text, const QString &objectName, char32_t glyph, const QColor &colour);

    AccountContext m_ctx;
    Setup m_setup;
    QString m_status;
    QList<QJsonObject> m_all, m_shown;
    quint64 m_readSerial = 0;
    SearchField *m_search = nullptr;
    QPushButton *m_add = nullptr, *m_active = nullptr, *m_disabled = nullptr;
    ScreenLoader *m_loader = nullptr;
};
