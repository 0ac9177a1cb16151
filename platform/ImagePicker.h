#pragma once

#include <QByteArray>
#include <QWidget>
#include <functional>
#include <optional>

// A file dialog restricted to images; answers with the chosen file's bytes,
// or nothing when the user cancels. Tests put their own picker in place.
// A file longer than `readAtMost` bytes is not read at all: `tooLarge` runs
// in place of `picked`.
class ImagePicker
{
public:
    using Picked = std::function<void(std::optional<QByteArray> bytes)>;
    using Picker = std::function<void(QWidget *parent, Picked picked)>;
    using TooLarge = std::function<void()>;

    static void pick(QWidget *parent, Picked picked, qint64 readAtMost = -1, TooLarge tooLarge = {});
    static void setPicker(Picker picker); // empty restores the file dialog

    // What pick does with the file chosen at `path`: its size first, then,
    // within `readAtMost`, its bytes (empty when it cannot be read).
    static void readChosen(const QString &path, const Picked &picked, qint64 readAtMost, const TooLarge &tooLarge);
};
