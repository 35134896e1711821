#pragma once

#include <QString>

#include <memory>

class QFileDialog;
class QWidget;

enum class FileDialogMode { Open, Save };

// The program's file dialog: Qt's own widget dialog, never the desktop's, so that
// every text follows Qt's Chinese translations and the program's locale whatever
// the desktop's language. The list shows sizes, kinds and dates the program's way
// (文件夹, 2026-12-14 09:30) in columns wide enough to read them. Saving does not
// ask before overwriting: the export itself decides what happens to a workbook.
std::unique_ptr<QFileDialog> MakeFileDialog(QWidget *parent, FileDialogMode mode, const QString &caption,
                                            const QString &startFolder, const QString &filter);

// The texts of the list's header, in column order: 名称, 大小, 类型, 修改日期.
QStringList FileListHeaders();
// The way the list writes a modification time.
inline const QString kFileListDateFormat = QStringLiteral("yyyy-MM-dd hh:mm");
