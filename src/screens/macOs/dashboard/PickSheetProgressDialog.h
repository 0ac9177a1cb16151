#pragma once

#include "OverlayDialog.h"

#include <functional>

class QLabel;
class QProgressBar;

// The batch's progress: a bar, the status text and the percentage. The user
// cannot close it; the batch job, started when it is first shown, does.
class PickSheetProgressDialog : public OverlayDialog
{
    Q_OBJECT
public:
    PickSheetProgressDialog(std::function<void()> onClose, QString userNum, QString accNum, QString token,
                            QWidget *parent = nullptr);

    double progress() const { return m_progress; }
    QString statusText() const { return m_status; }
    void setProgress(double fraction, const QString &status);
    void setStatus(const QString &status) { setProgress(m_progress, status); }

signals:
    void progressChanged(double progress, const QString &status);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void startProcessing();

    std::function<void()> m_onClose;
    QString m_userNum;
    QString m_accNum;
    QString m_token;
    double m_progress = 0;
    QString m_status = QStringLiteral("Starting...");
    bool m_started = false;
    QProgressBar *m_bar;
    QLabel *m_statusLabel;
    QLabel *m_percentLabel;
};
