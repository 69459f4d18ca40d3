/*
 * Queues functions onto the application object's thread, either without waiting or blocking the
 * caller until the function has run there.
 */
#include "QtDispatcher.h"

#include <QCoreApplication>
#include <QThread>
#include <stdexcept>

void TQtDispatcher::post(std::function<void()> fn) {
    QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(fn), Qt::QueuedConnection);
}

void TQtDispatcher::invoke_and_wait(std::function<void()> fn) {
    QCoreApplication* app = QCoreApplication::instance();
    // A blocking queued call made from the target thread would wait for itself forever.
    if (QThread::currentThread() == app->thread())
        throw std::logic_error("invoke_and_wait called on the user-interface thread");
    QMetaObject::invokeMethod(app, std::move(fn), Qt::BlockingQueuedConnection);
}
