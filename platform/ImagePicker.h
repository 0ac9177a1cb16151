#pragma once

#include <QByteArray>
#include <QWidget>
#include <functional>
#include <optional>

// A file dialog restricted to images; answers with the chosen file's bytes,
// or nothing when the user cancels. Tests put their own picker in place.
class ImagePicker
{
public:
    using Picked = std::function<void(std::optional<QByteArray> bytes)>;
    using Picker = std::function<void(QWidget *parent, Picked picked)>;

    static void pick(QWidget *parent, Picked picked);
    static void setPicker(Picker picker); // empty restores the file dialog
};
