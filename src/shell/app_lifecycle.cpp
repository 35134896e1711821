#include "shell/app_lifecycle.h"

#include <QCoreApplication>
#include <QTimer>

namespace {

std::function<void()> &handler()
{
    static std::function<void()> h;
    return h;
}

} // namespace

namespace AppLifecycle {

void EndProgram()
{
    if (handler()) {
        handler()();
        return;
    }
    // Queued, so that it also ends a program whose event loop has not started yet.
    QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
    QCoreApplication::exit(0);
}

void SetEndProgramHandler(std::function<void()> h)
{
    handler() = std::move(h);
}

} // namespace AppLifecycle
