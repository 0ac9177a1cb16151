#pragma once

#include <QWidget>

class QCheckBox;
class QLineEdit;
class ScreenLoader;

// The alert tab: the alert switch and the chat id, each saved on every change,
// and a test message that goes out whatever the switch says.
class WindowsSettingsList : public QWidget
{
    Q_OBJECT
public:
    explicit WindowsSettingsList(QWidget *parent = nullptr);

private:
    void load();
    QWidget *build();
    void setAlerts(bool on);
    void setChatId(const QString &text);
    void sendTest();

    bool m_alerts = false;
    QString m_chatId;
    ScreenLoader *m_loader;
};
