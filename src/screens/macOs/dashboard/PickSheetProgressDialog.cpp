/*
 * Shows a pick-sheet batch's progress in an overlay the user cannot dismiss, and starts the batch
 * job the first time the dialog is shown. The job's progressed and statusChanged signals feed
 * setProgress and setStatus. These clamp the fraction, redraw the bar, the status label and the
 * percentage label, and re-emit the pair as progressChanged. The account fields and the close
 * callback are never used here; they are only handed to the job.
 */
#include "PickSheetProgressDialog.h"

#include "screens/macOs/dashboard/PickSheetJob.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>

namespace {
// The bar runs over 1000 steps rather than 100, so small fractions still move it. For example,
// 0.0006 × 1000 rounds to step 1 while the label still reads 0%.
constexpr int barSteps = 1000;
}

PickSheetProgressDialog::PickSheetProgressDialog(std::function<void()> onClose, QString userNum, QString accNum,
                                                 QString token, QWidget *parent)
    : OverlayDialog(parent), m_onClose(std::move(onClose)), m_userNum(std::move(userNum)),
      m_accNum(std::move(accNum)), m_token(std::move(token)), m_bar(new QProgressBar),
      m_statusLabel(new QLabel), m_percentLabel(new QLabel)
{
    // Escape and taps outside are both ignored, so only code, not the user, can end this dialog.
    setEscapeCloses(false);
    setDismissOnTapOutside(false);
    panel()->setMinimumWidth(360);
    m_statusLabel->setTextFormat(Qt::PlainText); // may quote a server message

    auto *title = new QLabel(QStringLiteral("Generating Pick-sheets"));
    QFont titleFont = title->font();
    titleFont.setPointSize(16);
    title->setFont(titleFont);
    body()->addWidget(title);
    body()->addSpacing(12);

    m_bar->setObjectName(QStringLiteral("progressBar"));
    m_bar->setRange(0, barSteps);
    m_bar->setTextVisible(false);
    // A filled track, so even the first steps of a long batch show.
    m_bar->setFixedHeight(10);
    m_bar->setStyleSheet(QStringLiteral("QProgressBar { background: #e0e0e0; border: none; border-radius: 5px; }"
                                        "QProgressBar::chunk { background: #5b2a86; border-radius: 5px; }"));
    body()->addWidget(m_bar);
    body()->addSpacing(12);
    m_statusLabel->setObjectName(QStringLiteral("statusText"));
    body()->addWidget(m_statusLabel);
    body()->addSpacing(8);
    m_percentLabel->setObjectName(QStringLiteral("percentText"));
    body()->addWidget(m_percentLabel);

    auto *wait = new QPushButton(QStringLiteral("Please wait"));
    wait->setFlat(true);
    body()->addWidget(wait, 0, Qt::AlignRight);
    // Draws the starting state: 0% and the "Starting..." status that comes from the member
    // initializer.
    setProgress(0, m_status);
}

void PickSheetProgressDialog::setProgress(double fraction, const QString &status)
{
    // Out-of-range fractions are clamped, so -0.2 shows as 0% and 1.3 as 100%, and the stored
    // progress stays within 0..1.
    m_progress = qBound(0.0, fraction, 1.0);
    m_status = status;
    // Example: 0.4567 gives bar value lround(456.7) = 457 of 1000, and the label gets
    // lround(45.67) = 46%.
    m_bar->setValue(int(std::lround(m_progress * barSteps)));
    m_statusLabel->setText(m_status);
    m_percentLabel->setText(QString::number(std::lround(m_progress * 100)) + QLatin1Char('%'));
    emit progressChanged(m_progress, m_status);
}

void PickSheetProgressDialog::showEvent(QShowEvent *event)
{
    OverlayDialog::showEvent(event);
    // showEvent runs again after every hide and show; the flag makes the job start only once per
    // dialog.
    if (!m_started) {
        m_started = true;
        startProcessing();
    }
}

void PickSheetProgressDialog::startProcessing()
{
    // The job gets this dialog, the three account fields as one braced record, and the close
    // callback.
    auto *job = new PickSheetJob(this, {m_userNum, m_accNum, m_token}, m_onClose);
    // Both connections are made before start(), so any signal the job emits from inside start()
    // already reaches the dialog.
    connect(job, &PickSheetJob::progressed, this, &PickSheetProgressDialog::setProgress);
    connect(job, &PickSheetJob::statusChanged, this, &PickSheetProgressDialog::setStatus);
    job->start();
}
