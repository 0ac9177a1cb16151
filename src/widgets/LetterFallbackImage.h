#pragma once

#include "NetworkImage.h"

// A record's picture that, until or unless it arrives (a customer without a
// picture), shows the record's letter white on black, as the record cards do,
// in a box of the widget's height with the given corner radius.
class LetterFallbackImage : public NetworkImage
{
    Q_OBJECT
public:
    LetterFallbackImage(const QString &name, qreal radius, QWidget *parent = nullptr);

    QString letter() const { return m_letter; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_letter;
    qreal m_radius;
};
