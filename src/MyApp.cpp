/*
 * Builds the window around one Navigator, registers it as the main one and pushes the given first
 * screen, or a splash screen when none is given.
 */
#include "MyApp.h"

#include "Navigator.h"
#include "screens/macOs/Sections.h"
#include "splash/Mysplash.h"

MyApp::MyApp(QWidget *firstScreen, QWidget *parent) : QMainWindow(parent), m_navigator(new Navigator(this))
{
    Sections::install();
    setWindowTitle(QStringLiteral("Dovrelant"));
    setCentralWidget(m_navigator);
    Navigator::setMain(m_navigator);
    resize(1280, 800);
    m_navigator->push(firstScreen ? firstScreen : new Mysplash);
}
