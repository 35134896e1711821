#include "shell/widget_prompts.h"

#include "shell/desktop_opener.h"
#include "shell/file_dialogs.h"
#include "shell/input/modal_return.h"

#include <QApplication>
#include <QFileDialog>
#include <QGridLayout>
#include <QMessageBox>
#include <QSpacerItem>

namespace {

// Under a window manager the title bar is as wide as the box, less the window's icon
// and buttons, and a short message makes a narrow box: "系统提示" would read "系…".
// Qt allows 50 pixels beside the title, no room for the buttons. The box is kept wide
// enough for its whole title in a bold title-bar font beside the icon and three
// buttons, each about a line and a half wide, with a line's margin at either end.
void KeepTitleWhole(QMessageBox &box)
{
    QFont font = QApplication::font("QMdiSubWindowTitleBar");
    font.setBold(true);
    const QFontMetrics metrics(font);
    const int width = metrics.horizontalAdvance(box.windowTitle()) + 8 * metrics.height();
    if (auto *grid = qobject_cast<QGridLayout *>(box.layout()))
        grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Fixed, QSizePolicy::Minimum), grid->rowCount(), 0, 1,
                      grid->columnCount());
}

} // namespace

MsgAnswer WidgetPrompts::message(const QString &text, const QString &title, MsgIcon icon, MsgButtons buttons)
{
    QMessageBox box(WindowInUse());
    box.setWindowTitle(title.isEmpty() ? kProgramTitle : title);
    box.setText(text);
    switch (icon) {
    case MsgIcon::None: box.setIcon(QMessageBox::NoIcon); break;
    case MsgIcon::Information: box.setIcon(QMessageBox::Information); break;
    case MsgIcon::Question: box.setIcon(QMessageBox::Question); break;
    case MsgIcon::Warning: box.setIcon(QMessageBox::Warning); break;
    case MsgIcon::Critical: box.setIcon(QMessageBox::Critical); break;
    }
    switch (buttons) {
    case MsgButtons::Ok: box.setStandardButtons(QMessageBox::Ok); break;
    case MsgButtons::OkCancel: box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel); break;
    case MsgButtons::YesNo: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No); break;
    case MsgButtons::YesNoCancel:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        break;
    }
    KeepTitleWhole(box);
    switch (box.exec()) {
    case QMessageBox::Yes: return MsgAnswer::Yes;
    case QMessageBox::No: return MsgAnswer::No;
    case QMessageBox::Cancel: return MsgAnswer::Cancel;
    default: return MsgAnswer::Ok;
    }
}

QString WidgetPrompts::saveFileName(const QString &caption, const QString &startPath, const QString &filter)
{
    return chooseFile(FileDialogMode::Save, caption, startPath, filter);
}

QString WidgetPrompts::openFileName(const QString &caption, const QString &startPath, const QString &filter)
{
    return chooseFile(FileDialogMode::Open, caption, startPath, filter);
}

QString WidgetPrompts::chooseFile(FileDialogMode mode, const QString &caption, const QString &startPath,
                                  const QString &filter)
{
    const auto dialog = MakeFileDialog(WindowInUse(), mode, caption, startPath, filter);
    if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty())
        return {};
    return dialog->selectedFiles().constFirst();
}

void WidgetPrompts::openWithDesktop(const QString &path, QObject *context, std::function<void(bool)> done)
{
    // The opener goes with the asker: an answer never reaches a window that is gone.
    if (!context)
        context = QCoreApplication::instance();
    auto *opener = new DesktopOpener;
    QObject::connect(context, &QObject::destroyed, opener, &QObject::deleteLater);
    QObject::connect(opener, &DesktopOpener::finished, context, [opener, done = std::move(done)](bool opened) {
        opener->deleteLater();
        done(opened);
    });
    opener->open(path);
}
