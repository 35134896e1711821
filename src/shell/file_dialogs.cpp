#include "shell/file_dialogs.h"

#include "shell/input/wheel_guard.h"

#include <QAction>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLocale>
#include <QStandardPaths>
#include <QTreeView>
#include <QUrl>

namespace {

enum Column { Name = 0, Size = 1, Kind = 2, Modified = 3 };

// Qt's catalogue leaves the kind of a folder and the header "Size" in English or
// oddly worded, and the file model writes dates in the system's own locale: the
// list is shown through this model, which words them the program's way.
class FileListModel final : public QIdentityProxyModel
{
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex &index, int role) const override
    {
        const auto *files = qobject_cast<const QFileSystemModel *>(sourceModel());
        if (role != Qt::DisplayRole || !files || !index.isValid() || index.column() == Name)
            return QIdentityProxyModel::data(index, role);
        const QModelIndex source = mapToSource(index);
        const QFileInfo info = files->fileInfo(source);
        switch (index.column()) {
        case Size:
            return info.isDir() ? QString() : QLocale().formattedDataSize(files->size(source), 2, QLocale::DataSizeTraditionalFormat);
        case Kind:
            if (info.isDir())
                return QStringLiteral("文件夹");
            if (info.isSymLink())
                return QStringLiteral("快捷方式");
            return QIdentityProxyModel::data(index, role);
        case Modified: {
            const QDateTime at = files->lastModified(source);
            return at.isValid() ? at.toString(kFileListDateFormat) : QString();
        }
        default:
            return QIdentityProxyModel::data(index, role);
        }
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        const QStringList headers = FileListHeaders();
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < headers.size())
            return headers[section];
        return QIdentityProxyModel::headerData(section, orientation, role);
    }
};

// Gives each column room for the widest text it usually shows.
void WidenColumns(QFileDialog &dialog)
{
    auto *view = dialog.findChild<QTreeView *>(QStringLiteral("treeView"));
    if (!view)
        return;
    const QFontMetrics fm(view->font());
    const int pad = 2 * fm.averageCharWidth() + 8;
    const QString samples[] = {QString(), QStringLiteral("1,023.9 KB"), QStringLiteral("Excel 2007 电子表格"),
                               QDateTime(QDate(2026, 12, 28), QTime(20, 58)).toString(kFileListDateFormat)};
    int others = 0;
    for (int c = Size; c <= Modified; ++c) {
        const int width = std::max(fm.horizontalAdvance(samples[c]), fm.horizontalAdvance(FileListHeaders()[c]) + 16)
                          + pad;
        view->header()->resizeSection(c, width);
        others += width;
    }
    const int nameWidth = fm.horizontalAdvance(QLatin1Char('M')) * 24;
    view->header()->resizeSection(Name, nameWidth);
    // The dialog grows to show every column beside the side bar.
    const int wanted = nameWidth + others + fm.horizontalAdvance(QLatin1Char('M')) * 16;
    if (dialog.width() < wanted)
        dialog.resize(wanted, std::max(dialog.height(), wanted * 3 / 5));
}

} // namespace

QStringList FileListHeaders()
{
    return {QStringLiteral("名称"), QStringLiteral("大小"), QStringLiteral("类型"), QStringLiteral("修改日期")};
}

std::unique_ptr<QFileDialog> MakeFileDialog(QWidget *parent, FileDialogMode mode, const QString &caption,
                                            const QString &startFolder, const QString &filter)
{
    auto dialog = std::make_unique<QFileDialog>(parent, caption, startFolder, filter);
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    if (mode == FileDialogMode::Save) {
        dialog->setAcceptMode(QFileDialog::AcceptSave);
        dialog->setFileMode(QFileDialog::AnyFile);
        dialog->setOption(QFileDialog::DontConfirmOverwrite);
    } else {
        dialog->setAcceptMode(QFileDialog::AcceptOpen);
        dialog->setFileMode(QFileDialog::ExistingFile);
    }
    dialog->setViewMode(QFileDialog::Detail);
    dialog->setProxyModel(new FileListModel(dialog.get()));
    // The header's menu names the columns after the file model's own header.
    for (QAction *action : dialog->findChildren<QAction *>())
        action->setText(action->text().replace(QStringLiteral("体积"), FileListHeaders()[Size]));
    // The side bar offers the places a workbook usually goes.
    QList<QUrl> places{QUrl(QStringLiteral("file:")), QUrl::fromLocalFile(QDir::homePath())};
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!documents.isEmpty() && QDir(documents).exists() && documents != QDir::homePath())
        places << QUrl::fromLocalFile(documents);
    dialog->setSidebarUrls(places);
    WidenColumns(*dialog);
    // A wheel over the folder or file-type list does not choose another.
    GuardWheel(dialog.get());
    return dialog;
}
