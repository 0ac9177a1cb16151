#pragma once

#include <QFrame>
#include <QJsonObject>

// One account of the list; the whole card is the tap target.
class AccountCard : public QFrame
{
    Q_OBJECT
public:
    explicit AccountCard(const QJsonObject &record, QWidget *parent = nullptr);
    const QJsonObject &record() const { return m_record; }

signals:
    void tapped(const QJsonObject &record);

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QJsonObject m_record;
};
