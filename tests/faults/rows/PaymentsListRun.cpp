#include "PaymentsListRun.h"

#include "Navigator.h"
#include "widgets/PaymentsDialog.h"

#include <QPushButton>
#include <QTableWidget>
#include <QTest>

FaultRun paymentsListRun(FaultBench &b, QPushButton *pay)
{
    FaultBench *bench = &b;
    return FaultRun{
        .act = [pay] { QTest::mouseClick(pay, Qt::LeftButton); },
        .check =
            [bench](FaultKind kind) -> QString {
                auto *dialog = qobject_cast<PaymentsDialog *>(bench->nav.topDialog());
                if (!dialog)
                    return "the payments dialog must open whatever the list did";
                QTableWidget *table = dialog->table();
                if (kind == FaultKind::InvalidUtf8)
                    return FaultBench::expect(table->rowCount() == 1 && table->item(0, 2)->text().startsWith(QChar(0xFFFD)),
                                              "a list with one odd byte must still be shown");
                return FaultBench::expect(table->rowCount() == 0 && bench->messages().isEmpty(),
                                          "a failed list opens the dialog empty, without a message");
            },
        .utf8After = "\"date\":\"",
    };
}
