#include "vessax.h"

#include <QCoreApplication>
#include <QDir>
#include <QMetaObject>
#include <QStandardPaths>

namespace vessax {

void QtEventLoopExecutor::post(std::function<void()> task) {
  QCoreApplication* app = QCoreApplication::instance();
  if (!app) {
    vessa::runTask(task);
    return;
  }
  QMetaObject::invokeMethod(app, [task = std::move(task)] { vessa::runTask(task); }, Qt::QueuedConnection);
}

vessa::Pending<void> VessaX::initVestraAt(const QString& folder, vessa::VessaImpl& store) {
  try {
    if (!QCoreApplication::instance())
      throw vessa::VessaError("VessaX.initVestra needs a QCoreApplication.");
    if (folder.isEmpty()) throw vessa::VessaError("The platform gives no documents folder.");
    if (!QDir().mkpath(folder))
      throw vessa::VessaError("Cannot create the documents folder " + folder.toStdString() + ".");
    store.setExecutor(std::make_shared<QtEventLoopExecutor>());
    store.init(QDir::toNativeSeparators(QDir::cleanPath(folder)).toStdString());
    return vessa::Pending<void>::completed();
  } catch (...) {
    return vessa::Pending<void>::failed(std::current_exception());
  }
}

vessa::Pending<void> VessaX::initVestra() {
  return initVestraAt(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation), vessa::Vessa());
}

}  // namespace vessax
