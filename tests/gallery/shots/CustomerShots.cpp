/*
 * Defines gallery shots for the customer screens: the enabled and disabled lists, search, the
 * details dialog, the add and update forms, and the customer selector on the dashboard. Helpers
 * build the stack through g.nav. openTab makes customerHomePage the only page and selects a tab
 * before settling, and the add and update forms are pushed over a customer home page. openUpdate
 * relies on firstEnabledJson having already replaced the stack with the list, so the form lands on
 * top of it. Shots end with false as soon as a helper or a settle fails.
 */
#include "GalleryShot.h"

#include "OverlayDialog.h"
#include "screens/macOs/customers_screen/AddNewCustomer.h"
#include "screens/macOs/customers_screen/CustomerForm.h"
#include "screens/macOs/customers_screen/CustomerListPage.h"
#include "screens/macOs/customers_screen/UpdateCustomerData.h"
#include "screens/macOs/customers_screen/customerHomePage.h"
#include "screens/macOs/dashboard/dashboardHome.h"
#include "widgets/CardList.h"
#include "widgets/CustomerSelectorDialog.h"
#include "widgets/DatePickerDialog.h"
#include "widgets/DetailsTable.h"
#include "widgets/SearchField.h"

#include <QJsonDocument>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>
#include <QTest>

namespace {
// Returns the list page of tab `tab`, or nullptr when settling fails or the current page is not a
// CustomerListPage. The tab index is set before the first settle, so one settle covers both the
// page and the tab.
CustomerListPage *openTab(GalleryContext &g, int tab)
{
    auto *home = new customerHomePage(g.ctx);
    g.nav.replaceStack(home);
    home->tabBar()->setCurrentIndex(tab);
    if (!g.settle())
        return nullptr;
    return qobject_cast<CustomerListPage *>(home->currentPage());
}

// Opens the details of the first customer of a tab by a tap on its card.
bool openDetails(GalleryContext &g, int tab)
{
    CustomerListPage *list = openTab(g, tab);
    if (!list || list->shownCount() == 0)
        return false;
    // Clicks 80 px right and 20 px down from the top-left corner of card 0, a point inside the
    // card. A dialog must be on top right after the click, before the settle is tried.
    QTest::mouseClick(list->cards()->viewport(), Qt::LeftButton, {}, list->cards()->cardRect(0).topLeft() + QPoint(80, 20));
    return g.nav.topDialog() && g.settle();
}

QString firstEnabledJson(GalleryContext &g)
{
    CustomerListPage *list = openTab(g, 0);
    // Serialises the first shown row to JSON text. The empty string stands for no list or no rows,
    // which openUpdate tests for.
    return list && list->shownCount() ? QString::fromUtf8(QJsonDocument(list->shownRecord(0)).toJson()) : QString();
}

AddNewCustomer *openAdd(GalleryContext &g)
{
    // The form is made first, then the home page becomes the only page and the form is pushed over
    // it. Returns nullptr when settling fails or form() is null.
    auto *form = new AddNewCustomer(g.ctx);
    g.nav.replaceStack(new customerHomePage(g.ctx));
    g.nav.push(form);
    return g.settle() && form->form() ? form : nullptr;
}

// The update form of the first enabled customer, pushed over the list.
UpdateCustomerData *openUpdate(GalleryContext &g)
{
    const QString json = firstEnabledJson(g);
    if (json.isEmpty())
        return nullptr;
    // The text is parsed back only to take custId_SID; the full JSON text also goes to the form.
    const QJsonObject record = QJsonDocument::fromJson(json.toUtf8()).object();
    auto *form = new UpdateCustomerData(g.ctx, record.value(QStringLiteral("custId_SID")).toString(), json);
    g.nav.push(form);
    return g.settle() && form->form() ? form : nullptr;
}

// Scrolls the area that holds `inner` to its end.
void scrollToEnd(QWidget *inner)
{
    // Walks up from `inner` through its parents to the nearest QScrollArea and moves that area's
    // vertical bar to its maximum. A null `inner`, or no scroll area in the chain, leaves
    // everything as it was.
    for (QWidget *w = inner; w; w = w->parentWidget())
        if (auto *scroll = qobject_cast<QScrollArea *>(w)) {
            scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
            return;
        }
}
} // namespace

GALLERY_SHOT("customers/list", [](GalleryContext &g) { return openTab(g, 0) != nullptr; })
GALLERY_SHOT("customers/disabled", [](GalleryContext &g) { return openTab(g, 1) != nullptr; })
GALLERY_SHOT("customers/search", [](GalleryContext &g) {
    CustomerListPage *list = openTab(g, 0);
    if (!list)
        return false;
    list->searchField()->setText(QStringLiteral("bistro"));
    // Succeeds only if the search text leaves at least one card shown.
    return g.settle() && list->shownCount() > 0;
})
GALLERY_SHOT("customers/details", [](GalleryContext &g) { return openDetails(g, 0); })
GALLERY_SHOT("customers/disabled-details", [](GalleryContext &g) { return openDetails(g, 1); })
GALLERY_SHOT("customers/details-actions", [](GalleryContext &g) {
    if (!openDetails(g, 0))
        return false;
    // If the details dialog holds no DetailsTable, findChild gives null and scrollToEnd does
    // nothing, so the shot then shows the dialog unscrolled.
    scrollToEnd(g.nav.topDialog()->findChild<DetailsTable *>());
    return g.settle();
})
GALLERY_SHOT("customers/add", [](GalleryContext &g) {
    AddNewCustomer *form = openAdd(g);
    if (!form)
        return false;
    form->form()->field(QStringLiteral("st"))->setText(QStringLiteral("IL")); // shows cookId
    form->submit(); // shows the messages of the empty required fields
    return g.settle();
})
GALLERY_SHOT("customers/add-dropdowns", [](GalleryContext &g) {
    AddNewCustomer *form = openAdd(g);
    if (!form)
        return false;
    scrollToEnd(form->form());
    return g.settle();
})
GALLERY_SHOT("customers/add-date-picker", [](GalleryContext &g) {
    AddNewCustomer *form = openAdd(g);
    if (!form)
        return false;
    QLineEdit *date = form->form()->field(CustomerForm::expiryKey)->edit();
    QTest::mouseClick(date, Qt::LeftButton);
    // Clicking the expiry field's line edit must leave a DatePickerDialog on top.
    return qobject_cast<DatePickerDialog *>(g.nav.topDialog()) && g.settle();
})
GALLERY_SHOT("customers/update", [](GalleryContext &g) { return openUpdate(g) != nullptr; })
GALLERY_SHOT("customers/update-dropdowns", [](GalleryContext &g) {
    UpdateCustomerData *form = openUpdate(g);
    if (!form)
        return false;
    scrollToEnd(form->form());
    return g.settle();
})
GALLERY_SHOT("customers/selector-add-customer", [](GalleryContext &g) {
    auto *home = new dashboardHome(g.ctx);
    g.nav.replaceStack(home);
    if (!g.settle())
        return false;
    // The result of showCustomerSelector counts, and it is called only after the dashboard has
    // settled.
    return home->showCustomerSelector() && g.settle();
})
