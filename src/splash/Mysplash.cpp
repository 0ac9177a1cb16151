#include "Mysplash.h"

#include <QLabel>
#include <QVBoxLayout>

Mysplash::Mysplash(QWidget *parent) : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    auto *title = new QLabel(QStringLiteral("Wine Storage and Delivery"), this);
    title->setAlignment(Qt::AlignCenter);
    auto *loading = new QLabel(QStringLiteral("Loading......"), this);
    loading->setAlignment(Qt::AlignCenter);
    layout->addStretch();
    layout->addWidget(title);
    layout->addWidget(loading);
    layout->addStretch();
}
