#pragma once

#include "Theme.h"

#include <QColor>
#include <QListView>
#include <QUrl>
#include <functional>
#include <optional>

// The record cards of every list that can grow (orders, customers, vendors,
// drivers, routes, staff, devices, ...): one painted delegate, never a widget
// per record. A card is a leading avatar, a bold title, lines with an icon
// each, and at its right a status mark, a status dot and icon buttons.
// Cards are asked for by row only when painted, so a list of thousands is
// set in one call; a tap on a button or on the status dot never counts as a
// tap on the card.
struct CardLine
{
    char32_t glyph = 0; // icon-font code point, 0 for none
    QString text;       // shown as it is (never rich text)
    bool italic = false;
    QColor colour = QColor(0x42, 0x42, 0x42);
    // (The braces let a line be written with its first members only.)
    QString heading{}; // small type over the text; the line takes two rows then
    // A second column that ends at the card's right edge, laid out the same way.
    QString rightHeading{};
    char32_t rightGlyph = 0;
    QString rightText{};
};

struct CardButton
{
    QString id;       // handed to buttonTapped
    char32_t glyph = 0;
    QString text;     // drawn beside the glyph when not empty
    QString tooltip;
    QColor colour = Theme::icon;
    bool enabled = true;
};

struct Card
{
    enum class Lead { None, Letter, Picture };
    Lead lead = Lead::None;
    QString letter; // Letter: shown white on black; Picture: shown until the picture arrives
    QColor leadColour = Qt::black; // behind the letter
    QUrl picture;
    QString title;
    QList<CardLine> lines;
    // A status mark: an icon over a short text, in one colour.
    char32_t markGlyph = 0;
    QString markText;
    QColor markColour;
    std::optional<QColor> dot; // a filled status dot
    QString aside;             // a note in small type at the right, just before the buttons
    QList<CardButton> buttons; // right to left after the mark, in this order from the left
    // A record laid out in rows: a text at the right of the title line, a
    // divider under it, and the buttons at the right of one line rather than
    // centred on the card, so the other lines take the card's whole width.
    QString titleRight;
    bool divider = false;
    int buttonsLine = -1; // index into lines; -1 centres the buttons on the card
};

class CardList : public QListView
{
    Q_OBJECT
public:
    using Source = std::function<Card(int row)>;

    explicit CardList(QWidget *parent = nullptr);

    void setCards(QList<Card> cards);
    // Cards made on demand: `count` rows, each built by `cardAt` when painted.
    // `alike`: every card has the same lines and buttons, so the list is laid
    // out from the first one (a list of a hundred thousand opens at once).
    void setSource(int count, Source cardAt, bool alike = false);
    int count() const;
    Card card(int row) const;

    // In viewport coordinates, for tests and for the rows' own hit testing.
    QRect cardRect(int row) const;
    QRect buttonRect(int row, const QString &id) const;
    QRect dotRect(int row) const; // empty when the card has no dot

signals:
    void cardTapped(int row);
    void buttonTapped(int row, const QString &id);

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    bool viewportEvent(QEvent *event) override;

private:
    class Model;
    class Delegate;
    Model *m_model;
    Delegate *m_delegate;
};
