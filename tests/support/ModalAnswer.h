#pragma once
// Answers the next modal dialog a test opens: fn is called once with the first
// modal widget of type T that becomes active (checked every 20 ms), and must
// close it. Call it before the action that opens the dialog.

#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <functional>

namespace orv::testing {

template <typename T = QDialog>
void answerNextModal(std::function<void(T*)> fn)
{
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, timer, [timer, fn] {
        if (auto* d = qobject_cast<T*>(QApplication::activeModalWidget())) {
            timer->stop();
            timer->deleteLater();
            fn(d);
        }
    });
    timer->start(20);
}

}  // namespace orv::testing
