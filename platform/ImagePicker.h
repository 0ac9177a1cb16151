#pragma once

#include <QByteArray>
#include <QWidget>
#include <functional>
#include <optional>

// A file dialog restricted to images; answers with the chosen file's bytes,
// or nothing when the user cancels. Tests put their own picker in place.
// Of a file longer than `readAtMost` only that much and one byte more is
// read, enough for the caller to refuse it as too large.
class ImagePicker
{
public:
    using Picked = std::function<void(std::optional<QByteArray> bytes)>;
    using Picker = std::function<void(QWidget *parent, Picked picked)>;

    static void pick(QWidget *parent, Picked picked, qint64 readAtMost = -1);
    static void setPicker(Picker picker); // empty restores the file dialog
};
