#pragma once

#include "AppServices.h"

#include <QString>
#include <QTemporaryDir>
#include <memory>

// Installs the client's services for one test: the given host's addresses
// and a preference file in a temporary folder.
class TestServices
{
public:
    explicit TestServices(const QString &hostRoot);
    ~TestServices();

    AppServices &services() const { return AppServices::instance(); }
    QString folder() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
};
