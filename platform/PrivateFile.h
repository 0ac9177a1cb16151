#pragma once

#include <QByteArray>
#include <QString>

// Files the program writes for the user to open, print or share (pick sheets,
// saved photos). They hold customer data: each is written owner-only into a
// new file of its own and then renamed into place, so a link planted under
// the name is replaced, never followed, and a reader never sees half a file.
namespace PrivateFile {
// A plain file name: not empty, not "." or "..", no separator of any
// platform, no drive colon, no NUL; so it cannot leave its folder.
bool isPlainName(const QString &name);

struct Written
{
    QString path;  // empty when nothing was written
    QString error; // the cause, for the user and the log, when nothing was
};
Written write(const QString &folder, const QString &name, const QByteArray &bytes);
}
