#pragma once

#include "HttpAnswer.h"

#include <QString>

// Files under the picture folder, served as IMGDATA/<path>. Nothing outside
// the folder is ever served.
class PictureFolder
{
public:
    explicit PictureFolder(QString root) : m_root(std::move(root)) {}

    // The file's absolute path, or an empty text when the path leaves the
    // folder or names no file.
    QString resolve(const QString &relativePath) const;
    HttpAnswer serve(const QString &relativePath) const;

private:
    QString m_root;
};
