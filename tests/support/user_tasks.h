#pragma once
#include "support/random_user.h"
#include <QRandomGenerator>
#include <memory>
#include <optional>
class QWidget;
class UserTask { public: virtual ~UserTask() = default;
  // The next event of this piece of work in the windows as they are now; nullopt when done or it cannot go on.
  virtual std::optional<UserEvent> next(QRandomGenerator &random) = 0; };
// A piece of work for the window or dialog the user is in (top), or nullptr.
std::unique_ptr<UserTask> PickTask(QWidget *top, QRandomGenerator &random);
