/*
 * Declares the inventory screen. The brand model and card delegate exist from construction, while
 * the chips, search field and grid are made only when the loader builds the page, so their
 * accessors return null until then. The search text outlives a reload of the page, while the chip
 * choice goes back to the first chip on each one.
 */
#pragma once

#include "widgets/MainScreenFrame.h"

#include <QJsonObject>

class BrandGridModel;
class CellGridView;
class ChipRow;
class ScreenLoader;
class SearchField;
class itemsTreeView;

// The brand catalogue: vendor chips, a search by fast code or name, and a
// grid of painted brand cards whose column count follows the window width.
class InventoryHomePage : public MainScreenFrame
{
    Q_OBJECT
public:
    explicit InventoryHomePage(const AccountContext &ctx, QWidget *parent = nullptr);

    static int columnsFor(int windowWidth);
    void filterItems(const QString &text);
    void _onTapItem(int index);

    ScreenLoader *loader() const { return m_loader; }
    BrandGridModel *model() const { return m_model; }
    CellGridView *grid() const { return m_grid; }
    ChipRow *chips() const { return m_chips; }
    SearchField *searchField() const { return m_search; }
    int selectedChip() const { return m_selectedChip; }

signals:
    void openBrand(const QJsonObject &record);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void getInventoryAndVendor(std::function<void()> done);
    QWidget *viewInventoryPage();
    void openCard(int row, int area);

    BrandGridModel *m_model;
    itemsTreeView *m_cards;
    ScreenLoader *m_loader;
    QList<QJsonObject> m_vendors;
    int m_selectedChip = 0;
    // Vendor id of the chosen chip, "0" until a chip is tapped.
    QString m_selectedVendor = QStringLiteral("0");
    ChipRow *m_chips = nullptr;
    SearchField *m_search = nullptr;
    CellGridView *m_grid = nullptr;
    QString m_searchText;
};
