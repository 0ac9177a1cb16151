#include "ImagePicker.h"

#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QPointer>

namespace {
ImagePicker::Picker &replacement()
{
    static ImagePicker::Picker picker;
    return picker;
}
} // namespace

void ImagePicker::readChosen(const QString &path, const Picked &picked, qint64 readAtMost, const TooLarge &tooLarge)
{
    // A file of gigabytes is refused on its size, before a byte of it is read.
    if (readAtMost >= 0 && QFileInfo(path).size() > readAtMost) {
        if (tooLarge)
            tooLarge();
        return;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        picked(QByteArray());
        return;
    }
    // Read to the limit only: the file may have grown since it was measured.
    picked(readAtMost < 0 ? file.readAll() : file.read(readAtMost + 1));
}

void ImagePicker::pick(QWidget *parent, Picked picked, qint64 readAtMost, TooLarge tooLarge)
{
    if (replacement()) {
        replacement()(parent, std::move(picked));
        return;
    }
    auto *dialog = new QFileDialog(parent, QObject::tr("Choose a picture"), QString(),
                                   QObject::tr("Images (*.png *.jpg *.jpeg *.gif *.webp *.bmp)"));
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(dialog, &QFileDialog::fileSelected, dialog, [picked, readAtMost, tooLarge](const QString &path) {
        readChosen(path, picked, readAtMost, tooLarge);
    });
    QObject::connect(dialog, &QFileDialog::rejected, dialog, [picked] { picked(std::nullopt); });
    dialog->open();
}

void ImagePicker::setPicker(Picker picker)
{
    replacement() = std::move(picker);
}
