#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QUrl>
#include <functional>
#include <optional>

class QObject;
class QWidget;

// Choosing a picture to upload (customer logos, driver photos, staff
// photos): the file dialog of ImagePicker (tests put their own bytes in
// there), the bytes checked to be a picture within the server's size cap,
// and turned, as they are, into the standard Base64 text of the form field
// `imgData`. A file that is no picture, or too large, is refused with a bar
// at the bottom of the window and nothing is handed on.
namespace PictureUpload {
constexpr qsizetype maxBytes = 5 * 1024 * 1024;
// The refusal of a file over maxBytes.
QString tooLargeMessage();

// What the user picked: nothing when the dialog was cancelled, else the
// refusal message (empty when accepted) and the `imgData` text.
struct Choice
{
    QString problem;
    QString imgData;
    bool accepted() const { return problem.isEmpty(); }
};
using Chosen = std::function<void(const Choice &choice)>;

// Opens the picker over `parent`; `chosen` runs once a file was picked, only
// while parent lives, after a refusal has been shown. One upload per picture
// at a time: from the tap until cancel, a refusal or uploaded(parent), a
// further tap opens no picker, so one tap never posts twice.
void choose(QWidget *parent, Chosen chosen);
// The upload of an accepted choice and its whole follow-up (reply, refresh)
// are over, or it was never sent: the picture takes taps again.
void uploaded(QWidget *parent);
// Whether these bytes are an acceptable picture: the header is read at once
// (the size on disk, the format, the picture's size), and only a picture
// within the bounds is decoded, on a worker, once. `done` gets the refusal
// message (empty when accepted) and the picture scaled to `side` for a
// preview, while context lives; a refusal the header tells comes before
// check() returns.
struct Checked
{
    QString problem;
    QImage preview;
};
void check(const QByteArray &bytes, int side, const QObject *context, std::function<void(const Checked &)> done);
// Standard Base64 (RFC 4648, padded, no line breaks) of the bytes.
QString imgData(const QByteArray &bytes);
// After the server took a new picture for a record whose picture had this
// address: a server that keeps the name shows the new one there now.
void replaced(const QUrl &oldAddress);
}
