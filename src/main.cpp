#include "AppServices.h"
#include "MyApp.h"
#include "Theme.h"

#include <QApplication>
#include <QLocale>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Dovrelant"));
    QApplication::setOrganizationName(QStringLiteral("Dovrelant"));
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    Theme::apply(app);
    AppServices::install(AppServices::forProgram());

    MyApp window;
    window.show();
    return app.exec();
}
