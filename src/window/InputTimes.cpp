/*
 * An application-wide event filter keeps the newest press time stamp in one variable, which stays
 * 0 until watch() has run.
 */
#include "window/InputTimes.h"

#include <QCoreApplication>
#include <QEvent>
#include <QInputEvent>

#include <algorithm>

namespace InputTimes {

namespace {

qint64 s_last = 0;

class Watcher : public QObject {
protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress || event->type() == QEvent::MouseButtonPress) {
            const auto stamp = qint64(static_cast<QInputEvent*>(event)->timestamp());
            // A press stamped 0, or older than the last, leaves the later time standing.
            s_last = std::max(s_last, stamp);
        }
        // False lets every event go on to be handled.
        return false;
    }
};

}  // namespace

void watch()
{
    static Watcher* watcher = nullptr;
    if (!watcher) {
        watcher = new Watcher;
        watcher->setParent(qApp);
        qApp->installEventFilter(watcher);
    }
}

qint64 last()
{
    return s_last;
}

}  // namespace InputTimes
