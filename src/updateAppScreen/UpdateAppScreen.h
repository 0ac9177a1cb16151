#pragma once

#include <QWidget>

// The end of start-up for a build the version server refuses: no way forward.
class UpdateAppScreen : public QWidget
{
    Q_OBJECT
public:
    explicit UpdateAppScreen(QString appversion, QWidget *parent = nullptr);
    QString appversion() const { return m_appversion; }

private:
    QString m_appversion;
};
