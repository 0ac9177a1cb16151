#pragma once

#include "Navigator.h"

#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <memory>

// The window the programs that walk the gallery open its shots in: one
// navigator filling it, the main one, over an empty screen.
inline std::unique_ptr<QWidget> openGalleryWindow(Navigator *&nav, const QSize &size)
{
    auto window = std::make_unique<QWidget>();
    auto *layout = new QVBoxLayout(window.get());
    layout->setContentsMargins(0, 0, 0, 0);
    nav = new Navigator(window.get());
    Navigator::setMain(nav);
    layout->addWidget(nav);
    window->resize(size);
    window->show();
    if (!QTest::qWaitForWindowExposed(window.get()))
        return nullptr;
    nav->replaceStack(new QWidget);
    return window;
}
