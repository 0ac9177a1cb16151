#include "ImagePicker.h"

#include <QFile>
#include <QFileDialog>
#include <QPointer>

namespace {
ImagePicker::Picker &replacement()
{
    static ImagePicker::Picker picker;
    return picker;
}
} // namespace

void ImagePicker::pick(QWidget *parent, Picked picked, qint64 readAtMost)
{
    if (replacement()) {
        replacement()(parent, std::move(picked));
        return;
    }
    auto *dialog = new QFileDialog(parent, QObject::tr("Choose a picture"), QString(),
                                   QObject::tr("Images (*.png *.jpg *.jpeg *.gif *.webp *.bmp)"));
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(dialog, &QFileDialog::fileSelected, dialog, [picked, readAtMost](const QString &path) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            picked(QByteArray());
            return;
        }
        picked(readAtMost < 0 ? file.readAll() : file.read(readAtMost + 1));
    });
    QObject::connect(dialog, &QFileDialog::rejected, dialog, [picked] { picked(std::nullopt); });
    dialog->open();
}

void ImagePicker::setPicker(Picker picker)
{
    replacement() = std::move(picker);
}
