#include "shell/to_excel_window.h"

#include "common/prompts.h"
#include "shell/mdi_center.h"
#include "shell/ui_units.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QStatusBar>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QToolBar>
#include <QToolButton>
#include <QScrollBar>

#include <algorithm>

namespace {

const QString kTick = QStringLiteral("√");

QRect TwipsRect(int left, int top, int width, int height)
{
    return QRect(Twips(left), Twips(top), Twips(width), Twips(height));
}

} // namespace

int TwipsOfPixels(int pixels)
{
    // Twips() drops what is short of a pixel, so a width laid out in twips
    // lies between 15 px and 15 px + 14. The sheet counts widths in hundreds
    // of twips (characters): a whole number of characters in that span is the
    // width the grid was given (1600 twips: 106 px, back to 1600, not 1590).
    const int low = pixels * 15;
    const int characters = (low + 99) / 100 * 100;
    return pixels > 0 && characters <= low + 14 ? characters : low;
}

ViewExportGrid::ViewExportGrid(const QTableView *view)
    : m_view(view), m_model(view ? view->model() : nullptr), m_locale(view ? view->locale() : QLocale())
{
}

int ViewExportGrid::columnCount() const
{
    return m_model ? m_model->columnCount() : 0;
}

int ViewExportGrid::dataRowCount() const
{
    return m_model ? m_model->rowCount() : 0;
}

QString ViewExportGrid::headerText(int column) const
{
    return m_model ? m_model->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString() : QString();
}

QString ViewExportGrid::cellText(int row, int column) const
{
    const QModelIndex index = m_model->index(row, column);
    const QVariant value = m_model->data(index, Qt::DisplayRole);
    if (!value.isValid())
        return {};
    if (value.typeId() == QMetaType::QString)
        return value.toString();
    // Numbers and dates read as the view's delegate shows them.
    if (auto *delegate = qobject_cast<QStyledItemDelegate *>(m_view->itemDelegateForIndex(index)))
        return delegate->displayText(value, m_locale);
    return value.toString();
}

QVariant ViewExportGrid::cellValue(int row, int column) const
{
    // A model's raw value: a typed display value its delegate formats, or the
    // edit role beside a display text.
    const QModelIndex index = m_model->index(row, column);
    for (int role : {Qt::DisplayRole, Qt::EditRole}) {
        const QVariant value = m_model->data(index, role);
        if (value.isValid() && value.typeId() != QMetaType::QString)
            return value;
    }
    return {};
}

int ViewExportGrid::columnWidthTwips(int column) const
{
    return TwipsOfPixels(m_view->columnWidth(column));
}

Qt::Alignment ViewExportGrid::headerAlignment(int column) const
{
    const QVariant a = m_model ? m_model->headerData(column, Qt::Horizontal, Qt::TextAlignmentRole) : QVariant();
    if (a.isValid())
        return Qt::Alignment(a.toInt());
    return m_view->horizontalHeader()->defaultAlignment();
}

ExportWindow::ExportWindow(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                          | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmToExcel"));
    setWindowTitle(QStringLiteral("输出到Excel表"));
    setFixedSize(Twips(6555), Twips(2265));
    setFont(YaHei9());
    setModal(true);

    const QString labels[3] = {QStringLiteral("Excel文件路径和名称"), QStringLiteral("文档标题"),
                               QStringLiteral("工作表名称")};
    const QRect labelRects[3] = {TwipsRect(120, 150, 1770, 255), TwipsRect(120, 555, 800, 255),
                                 TwipsRect(3570, 555, 1000, 255)};
    const QRect textRects[3] = {TwipsRect(1920, 105, 4500, 315), TwipsRect(960, 510, 2490, 315),
                                TwipsRect(4620, 510, 1800, 315)};
    for (int i = 0; i < 3; ++i) {
        Label1[i] = new QLabel(labels[i], this);
        Label1[i]->setObjectName(QStringLiteral("Label1(%1)").arg(i));
        Label1[i]->setGeometry(labelRects[i]);
        Text1[i] = new QLineEdit(this);
        Text1[i]->setObjectName(QStringLiteral("Text1(%1)").arg(i));
        Text1[i]->setGeometry(textRects[i]);
    }

    Command1 = new QToolButton(this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
    Command1->setAutoRaise(true);
    Command1->setToolTip(QStringLiteral("Excel文件路径和名称"));
    Command1->setGeometry(TwipsRect(6120, 135, 270, 255));
    Command1->raise();

    Check1 = new QCheckBox(QStringLiteral("输出时启动Microsoft Excel程序"), this);
    Check1->setObjectName(QStringLiteral("Check1"));
    Check1->setChecked(true);
    Check1->setGeometry(TwipsRect(120, 915, 3300, 300));

    Toolbar1 = new QToolBar(this);
    Toolbar1->setObjectName(QStringLiteral("Toolbar1"));
    Toolbar1->setToolButtonStyle(Qt::ToolButtonTextOnly);
    Toolbar1->setGeometry(TwipsRect(4620, 870, 1800, 390));
    for (const auto &[caption, key] : {std::pair{QStringLiteral(" 输  出 "), QStringLiteral("输出")},
                                       std::pair{QStringLiteral(" 退  出 "), QStringLiteral("退出")}}) {
        QAction *a = Toolbar1->addAction(caption);
        a->setObjectName(key);
        a->setData(key);
    }
    connect(Toolbar1, &QToolBar::actionTriggered, this,
            [this](QAction *a) { toolbarButtonClicked(a->data().toString()); });

    Shape1 = new QFrame(this);
    Shape1->setObjectName(QStringLiteral("Shape1"));
    Shape1->setFrameShape(QFrame::Box);
    Shape1->setGeometry(TwipsRect(105, 1320, 6345, 600));

    Grid1 = new QTableWidget(1, 0, this);
    Grid1->setObjectName(QStringLiteral("Grid1"));
    Grid1->setGeometry(TwipsRect(120, 1335, 6315, 570));
    Grid1->verticalHeader()->hide();
    Grid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grid1->setSelectionMode(QAbstractItemView::SingleSelection);
    Grid1->horizontalHeader()->setMinimumSectionSize(0);
    Grid1->horizontalHeader()->setSectionsClickable(true);
    // Ticking on the press: a double click then presses twice before it
    // unticks, and no click arrives after it to tick the column again.
    connect(Grid1, &QTableWidget::cellPressed, this, [this](int, int column) { tickColumn(column); });
    connect(Grid1, &QTableWidget::cellDoubleClicked, this, [this](int, int column) { untickColumn(column); });
    connect(Grid1->horizontalHeader(), &QHeaderView::sectionPressed, this, [this](int column) { tickColumn(column); });
    connect(Grid1->horizontalHeader(), &QHeaderView::sectionDoubleClicked, this,
            [this](int column) { untickColumn(column); });

    // The tick row shows under the header with room for the scroll bar a wide
    // grid needs; the grid, its frame and the window grow by what that takes.
    const int line = Grid1->fontMetrics().height() + 6;
    Grid1->horizontalHeader()->setFixedHeight(line);
    Grid1->verticalHeader()->setMinimumSectionSize(line);
    Grid1->verticalHeader()->setDefaultSectionSize(line);
    Grid1->setRowHeight(0, line);
    Grid1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    const int needed = 2 * Grid1->frameWidth() + 2 * line
                       + Grid1->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, Grid1->horizontalScrollBar());
    const int extra = std::max(0, needed - Grid1->height());
    Grid1->resize(Grid1->width(), Grid1->height() + extra);
    Shape1->resize(Shape1->width(), Shape1->height() + extra);
    setFixedSize(width(), height() + extra);

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    StatusBar1->setGeometry(0, height() - Twips(315), width(), Twips(315));
    auto *panel = new QLabel(QStringLiteral("提示: 打“√”表示要输出的列，双击可取消选择。"), StatusBar1);
    panel->setObjectName(QStringLiteral("StatusBar1Panel1"));
    StatusBar1->addWidget(panel, 1);
}

void ExportWindow::ExportModal(QTableView *grid, QWidget *parent)
{
    ExportWindow window(parent);
    window.Config(grid, QString(), QString());
    window.exec();
}

void ExportWindow::load()
{
    m_loaded = true;
    CenterInMdiClient(this);
}

void ExportWindow::Config(QTableView *grid, const QString &sheetName, const QString &title)
{
    if (!m_loaded)
        load();
    sourceGrid = grid;
    const ViewExportGrid source(grid);
    const int columns = grid ? source.columnCount() : 0;
    Grid1->setColumnCount(columns);
    for (int c = 0; c < columns; ++c) {
        auto *header = new QTableWidgetItem(source.headerText(c));
        header->setTextAlignment(source.headerAlignment(c));
        Grid1->setHorizontalHeaderItem(c, header);
        Grid1->setItem(0, c, new QTableWidgetItem(kTick));
        const int width = grid->columnWidth(c);
        Grid1->setColumnWidth(c, width);
        Grid1->setColumnHidden(c, width == 0);
    }
    // Columns without a header text (keys and codes) can be neither seen nor ticked.
    for (int c = 0; c < columns; ++c) {
        if (!Grid1->horizontalHeaderItem(c)->text().isEmpty())
            continue;
        Grid1->setColumnWidth(c, 0);
        Grid1->setColumnHidden(c, true);
        Grid1->item(0, c)->setText(QString());
    }
    Text1[1]->setText(title);
    Text1[2]->setText(sheetName);
}

QVector<int> ExportWindow::TickedColumns() const
{
    QVector<int> ticked;
    for (int c = 0; c < Grid1->columnCount(); ++c)
        if (QTableWidgetItem *item = Grid1->item(0, c); item && !item->text().isEmpty())
            ticked << c;
    return ticked;
}

void ExportWindow::chooseFile()
{
    // A save dialog, so that a workbook that does not exist yet can be named.
    const QString path = prompts().saveFileName(QString(), QCoreApplication::applicationDirPath(),
                                                QStringLiteral("Excel表(.xlsx) (*.xlsx)"));
    if (!path.isEmpty())
        Text1[0]->setText(path);
}

void ExportWindow::tickColumn(int column)
{
    if (column < 0 || column >= Grid1->columnCount())
        return;
    QTableWidgetItem *item = Grid1->item(0, column);
    if (!item) {
        item = new QTableWidgetItem;
        Grid1->setItem(0, column, item);
    }
    item->setText(kTick);
    item->setTextAlignment(Qt::AlignCenter);
}

void ExportWindow::untickColumn(int column)
{
    if (column < 0 || column >= Grid1->columnCount())
        return;
    if (QTableWidgetItem *item = Grid1->item(0, column))
        item->setText(QString());
}

bool ExportWindow::writeWorkbook(QTableView *grid, const QString &title, const QString &sheetName)
{
    m_error.clear();
    const QString path = Text1[0]->text();
    if (path.isEmpty()) {
        prompts().message(QStringLiteral("请确定输出的文件名"), kExeName, MsgIcon::None, MsgButtons::Ok);
        return false;
    }
    if (!grid) {
        m_error = QStringLiteral("没有要输出的表格");
        return false;
    }
    const ViewExportGrid source(grid);
    ExcelExportRequest request;
    request.path = path;
    request.title = title;
    request.tag = Tag;
    request.sheetName = sheetName;
    request.columns = TickedColumns();
    request.printDate = appClock().today();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool written = ExcelExport::Write(source, request, &m_error);
    QApplication::restoreOverrideCursor();
    if (!written)
        return false;
    // The workbook is written either way; without a program for it the user
    // learns where it is.
    if (Check1->isChecked() && !prompts().openWithDesktop(path))
        prompts().message(QStringLiteral("工作簿已保存到“%1”，但没有可以打开.xlsx文件的程序。")
                              .arg(QDir::toNativeSeparators(path)),
                          QString(), MsgIcon::Information, MsgButtons::Ok);
    return true;
}

void ExportWindow::toolbarButtonClicked(const QString &key)
{
    if (key == QStringLiteral("输出")) {
        if (Text1[2]->text().isEmpty() || Text1[1]->text().isEmpty()) {
            prompts().message(QStringLiteral("请输入标题内容"), QString(), MsgIcon::None, MsgButtons::Ok);
            return;
        }
        if (writeWorkbook(sourceGrid, Text1[1]->text(), Text1[2]->text()))
            accept();
        else
            prompts().message(QStringLiteral("输出到Execl失败: ") + m_error, QString(), MsgIcon::Information,
                              MsgButtons::Ok);
    } else if (key == QStringLiteral("退出")) {
        reject();
    }
}
