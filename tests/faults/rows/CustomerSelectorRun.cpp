/*
 * Builds the fault run for making an invoice from a customer selector. The act opens the dialog
 * through `open` and clicks the centre of row 0. The check counts status "1" invoices against a
 * count taken when the run is built. It then wants the dialog gone and, by fault kind, either the
 * items page or the unchanged home screen.
 */
#include "CustomerSelectorRun.h"

#include "Navigator.h"
#include "screens/macOs/invoice_screens/AddInvoiceItems.h"
#include "widgets/CustomerSelectorDialog.h"

#include <QListView>
#include <QTest>

FaultRun newInvoiceFromSelector(FaultBench &b, QWidget *home, std::function<CustomerSelectorDialog *()> open)
{
    FaultBench *bench = &b;
    const int before = b.invoicesOfStatus("1");
    // Both lambdas share this pointer, so the check sees the dialog that the act opened; the
    // QPointer empties once the dialog is destroyed.
    auto dialog = std::make_shared<QPointer<CustomerSelectorDialog>>();
    return FaultRun{
        .act =
            [open, dialog] {
                *dialog = open();
                QListView *list = (*dialog)->list();
                const QRect row = list->visualRect(list->model()->index(0, 0));
                QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, row.center());
            },
        .check =
            [bench, home, dialog, before](FaultKind kind) -> QString {
                // No new invoice is allowed for every kind; only more than one invoice from a
                // single tap fails.
                const int made = bench->invoicesOfStatus("1") - before;
                if (made > 1)
                    return QStringLiteral("one tap made %1 invoices").arg(made);
                if (*dialog)
                    return "the selector must close";
                if (kind == FaultKind::InvalidUtf8)
                    return FaultBench::expect(qobject_cast<AddInvoiceItems *>(bench->nav.current()),
                                              "Add Products did not open for the new invoice");
                return FaultBench::expect(bench->nav.current() == home && bench->messages().isEmpty(),
                                          "a failed creation opens nothing and shows nothing");
            },
    };
}
