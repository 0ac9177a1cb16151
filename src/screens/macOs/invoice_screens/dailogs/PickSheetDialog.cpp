/*
 * Shows an order's pick sheet: a table of rows made by PickSheetLines::rowsFor, each with a Ready?
 * check box, plus a print button and a Mark Ready button when PickSheetLines::readyFlag allows.
 * Server calls go through the callables in Setup. Each reply first checks the dialog through a
 * QPointer and isClosing before touching it. A saved pick change or a ready order accepts the
 * dialog, while a failure undoes the change or re-enables the button. Printing reads the
 * varieties, builds the sheet with the current print time and hands it to the pick-sheet printer,
 * keeping the button shut until the printer calls back.
 */
#include "screens/macOs/invoice_screens/dailogs/PickSheetDialog.h"
#include "LongText.h"

#include "AppFonts.h"
#include "BottomBar.h"
#include "screens/macOs/invoice_screens/InvoiceCollaborators.h"
#include "TimeText.h"
#include "widgets/GlyphIcon.h"
#include "widgets/SubmitGate.h"

#include <QCheckBox>
#include <QDateTime>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QTableWidget>
#include <QVBoxLayout>

// The dialog is created without a parent; origin is kept in m_origin to give server calls their
// context object.
PickSheetDialog::PickSheetDialog(const Setup &setup, QWidget *origin)
    : OverlayDialog(nullptr), m_setup(setup), m_origin(origin),
      m_rows(PickSheetLines::rowsFor(setup.lines, setup.varieties))
{
    setDismissOnTapOutside(true);
    // Sizes follow the window height, floored at 400: for h 900 the title is 27 px, the header 18
    // px and the note 13 px.
    const int h = qMax(400, setup.windowSize.height());
    auto *title = new QLabel(QStringLiteral("PickSheet"), panel());
    title->setStyleSheet(QStringLiteral("font-family: Poppins; font-size: %1px;").arg(qMax(14, h * 3 / 100)));
    body()->addWidget(title);

    auto *content = new QWidget;
    auto *col = new QVBoxLayout(content);
    m_table = new QTableWidget(int(m_rows.size()), 5, content);
    m_table->setObjectName(QStringLiteral("pickTable"));
    m_table->setHorizontalHeaderLabels({QStringLiteral("Product"), QStringLiteral("Order Qty"), QStringLiteral("Barcode"),
                                        QStringLiteral("Wh Location"), QStringLiteral("Ready?")});
    m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    m_table->horizontalHeader()->setFont(AppFonts::font(AppFonts::Family::Montserrat, qMax(10, h * 2 / 100), true));
    m_table->verticalHeader()->hide();
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    col->addWidget(m_table);
    // buildTable fills rows by index into m_rows, so it relies on the table having been created
    // with one row per entry.
    buildTable();
    auto *divider = new QFrame(content);
    divider->setFrameShape(QFrame::HLine);
    col->addWidget(divider);
    col->addSpacing(20);
    auto *printButton = new QPushButton(GlyphIcon::icon(0xF02F, QColor(0x42, 0x42, 0x42)), QStringLiteral("Print Pick-sheet"), content);
    printButton->setObjectName(QStringLiteral("printButton"));
    connect(printButton, &QPushButton::clicked, this, [this, printButton] { print(printButton); });
    col->addWidget(printButton);
    col->addSpacing(20);
    // markReady uses m_ready and is connected only inside this branch.
    if (PickSheetLines::readyFlag(setup.lines)) {
        m_ready = new QPushButton(QStringLiteral("Mark this order Ready "), content);
        m_ready->setObjectName(QStringLiteral("readyButton"));
        m_ready->setStyleSheet(QStringLiteral("background: #2e7d32; color: white; font-family: Poppins;"));
        connect(m_ready, &QPushButton::clicked, this, &PickSheetDialog::markReady);
        col->addWidget(m_ready);
    }
    auto *note = new QLabel(QStringLiteral("if you mark this order ready. system will automatically assign this order "
                                           "to a driver. "),
                            content);
    note->setAlignment(Qt::AlignCenter);
    note->setFont(AppFonts::font(AppFonts::Family::Poppins, qMax(10, h * 15 / 1000)));
    col->addWidget(note);

    auto *scroll = new QScrollArea(panel());
    scroll->setWidgetResizable(true);
    scroll->setWidget(content);
    // The scroll area is at least 600 by 300; a 1200 by 900 window gives 840 by 450.
    scroll->setMinimumSize(qMax(600, setup.windowSize.width() * 7 / 10), qMax(300, h / 2));
    body()->addWidget(scroll);
    auto *cancel = new QPushButton(QStringLiteral("CANCEL"), panel());
    cancel->setObjectName(QStringLiteral("cancelButton"));
    cancel->setStyleSheet(QStringLiteral("background: #c62828; color: white; font-family: Poppins;"));
    // CANCEL closes through accept, the same result that a saved pick or a ready order gives.
    connect(cancel, &QPushButton::clicked, this, &OverlayDialog::accept);
    body()->addWidget(cancel, 0, Qt::AlignRight);
}

void PickSheetDialog::buildTable()
{
    for (int i = 0; i < m_rows.size(); ++i) {
        const auto &r = m_rows[i];
        m_table->setItem(i, 0, new QTableWidgetItem(LongText::firstLine(r.item)));
        m_table->setItem(i, 1, new QTableWidgetItem(InvoiceCollaborators::qtyText(r.qty, r.caseqty)));
        // The case barcode goes above the bottle barcode in one cell; resizeRowsToContents below
        // makes room for both lines.
        m_table->setItem(i, 2, new QTableWidgetItem(LongText::firstLine(r.barcodecase) + QLatin1Char('\n')
                                                         + LongText::firstLine(r.barcodebottle)));
        m_table->setItem(i, 3, new QTableWidgetItem(LongText::firstLine(r.location)));
        auto *box = new QCheckBox(m_table);
        box->setObjectName(QStringLiteral("pick_") + r.itemID);
        box->setChecked(r.pickUp);
        // Comparing with the row's stored state stops a toggle that already matches the model from
        // sending a request.
        connect(box, &QCheckBox::toggled, this, [this, i](bool on) {
            if (on != m_rows[i].pickUp)
                pickChanged(i, on);
        });
        m_table->setCellWidget(i, 4, box);
    }
    m_table->resizeRowsToContents();
}

void PickSheetDialog::pickChanged(int row, bool picked)
{
    // The model takes the new state at once, and the reply undoes it if the server did not save
    // it.
    m_rows[row].pickUp = picked;
    const auto r = m_rows[row];
    QPointer<PickSheetDialog> self(this);
    // Bound to the screen beneath: a late answer still counts on the server
    // and in the chat, but closes nothing once this dialog is gone.
    m_setup.markItemReady(m_origin ? static_cast<QObject *>(m_origin.data()) : this, r.itemID,
                                     m_setup.accNum, picked ? QStringLiteral("1") : QStringLiteral("0"),
                                     m_setup.userNum, m_setup.token, r.qty, r.item, [self, row, picked](bool ok) {
                                         // The reply may come after the dialog has been destroyed
                                         // or while it is closing; in either case nothing here is
                                         // touched.
                                         if (!self || self->isClosing())
                                             return;
                                         if (ok) {
                                             self->accept();
                                             return;
                                         }
                                         // Undoing both the model and the box keeps them in step,
                                         // and the signal blocker stops the toggled handler from
                                         // sending the reverse change as a new request.
                                         self->m_rows[row].pickUp = !picked;
                                         if (auto *box = qobject_cast<QCheckBox *>(self->m_table->cellWidget(row, 4))) {
                                             const QSignalBlocker block(box);
                                             box->setChecked(!picked);
                                         }
                                         BottomBar::show(self, QStringLiteral("The pick change was not saved. Please try again."));
                                     });
}

void PickSheetDialog::markReady()
{
    // The button stays disabled for the whole request so the order is marked once; only a failure
    // turns it back on.
    m_ready->setEnabled(false);
    QPointer<PickSheetDialog> self(this);
    m_setup.markOrderReady(m_origin ? static_cast<QObject *>(m_origin.data()) : this, m_setup.invId,
                                      m_setup.accNum, m_setup.userNum, m_setup.token, [self](bool ok) {
                                          if (!self || self->isClosing())
                                              return;
                                          if (ok)
                                              self->accept();
                                          else
                                              self->m_ready->setEnabled(true);
                                      });
}

void PickSheetDialog::print(QAbstractButton *button)
{
    // Shut from the press until the print dialog has closed, so one press prints once.
    if (!ButtonGate::press(button))
        return;
    // self stops the reply from using a destroyed dialog; pressed goes to ButtonGate::open in the
    // printer's callback.
    QPointer<PickSheetDialog> self(this);
    const QPointer<QAbstractButton> pressed(button);
    InvoiceCollaborators::varietiesReader()(this, PickSheetLines::productIds(m_setup.lines),
                                            [self, pressed](const QJsonArray &varieties) {
        if (!self)
            return;
        // The print time is taken when the varieties arrive, not at the press. The file is named
        // from the sheet's invoice number, so number 1042 gives invoice_1042.pdf.
        const InvoiceData sheet =
            PickSheetLines::sheetFor(self->m_setup.lines, varieties, self->m_setup.header, self->m_setup.accName,
                                        TimeText::printTime(QDateTime::currentDateTime()));
        InvoiceCollaborators::pickSheetPrinter()(self, sheet,
                                                 QStringLiteral("invoice_") + sheet.invoiceNumber + QStringLiteral(".pdf"),
                                                 [pressed] { ButtonGate::open(pressed); });
    });
}
