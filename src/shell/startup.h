#pragma once

#include <QStringList>
#include <memory>

class LoginWindow;

// What main() does once the application object exists: the program's font, then
// the login window, which takes the hand-over or asks for a login.
std::unique_ptr<LoginWindow> StartProgram(const QStringList &arguments);
