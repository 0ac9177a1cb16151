#pragma once

#include <QPixmap>
#include <QWidget>

// A page whose picture is stretched over all of it, behind its children.
class StretchedBackground : public QWidget
{
    Q_OBJECT
public:
    explicit StretchedBackground(const QString &picture, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPixmap m_picture;
};
