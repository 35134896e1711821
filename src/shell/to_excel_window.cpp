#include "shell/to_excel_window.h"

#include "common/prompts.h"
#include "shell/export_columns_model.h"
#include "shell/input/cell_keys.h"
#include "shell/input/dialog_keys.h"
#include "shell/input/grid_keys.h"
#include "shell/input/tab_order.h"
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
#include <QToolBar>
#include <QToolButton>
#include <QScrollBar>

#include <algorithm>

namespace {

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
    const QRect boxRects[3] = {TwipsRect(1920, 105, 4500, 315), TwipsRect(960, 510, 2490, 315),
                               TwipsRect(4620, 510, 1800, 315)};
    QLineEdit *boxes[3] = {};
    for (int i = 0; i < 3; ++i) {
        auto *label = new QLabel(labels[i], this);
        label->setObjectName(QStringLiteral("Label1(%1)").arg(i));
        label->setGeometry(labelRects[i]);
        boxes[i] = new QLineEdit(this);
        boxes[i]->setObjectName(QStringLiteral("Text1(%1)").arg(i));
        boxes[i]->setGeometry(boxRects[i]);
    }
    m_pathBox = boxes[0];
    m_titleBox = boxes[1];
    m_sheetBox = boxes[2];

    m_browseButton = new QToolButton(this);
    m_browseButton->setObjectName(QStringLiteral("Command1"));
    m_browseButton->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
    m_browseButton->setAutoRaise(true);
    m_browseButton->setToolTip(QStringLiteral("Excel文件路径和名称"));
    m_browseButton->setGeometry(TwipsRect(6120, 135, 270, 255));
    m_browseButton->raise();
    connect(m_browseButton, &QToolButton::clicked, this, &ExportWindow::chooseFile);

    m_openWhenWritten = new QCheckBox(QStringLiteral("输出时启动Microsoft Excel程序"), this);
    m_openWhenWritten->setObjectName(QStringLiteral("Check1"));
    m_openWhenWritten->setChecked(true);
    m_openWhenWritten->setGeometry(TwipsRect(120, 915, 3300, 300));

    QList<QWidget *> toolButtons;
    auto *toolbar = m_toolbar = new QToolBar(this);
    toolbar->setObjectName(QStringLiteral("Toolbar1"));
    toolbar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    toolbar->setGeometry(TwipsRect(4620, 870, 1800, 390));
    for (const auto &[caption, key] : {std::pair{QStringLiteral(" 输  出 "), QStringLiteral("输出")},
                                       std::pair{QStringLiteral(" 退  出 "), QStringLiteral("退出")}}) {
        QAction *a = toolbar->addAction(caption);
        a->setObjectName(key);
        a->setData(key);
        // A toolbar's buttons take no focus; these two are the window's only way to
        // export and to leave, so Tab reaches them and Enter or Space presses them.
        toolbar->widgetForAction(a)->setFocusPolicy(Qt::TabFocus);
        toolButtons << toolbar->widgetForAction(a);
    }
    connect(toolbar, &QToolBar::actionTriggered, this,
            [this](QAction *a) { toolbarButtonClicked(a->data().toString()); });

    auto *gridFrame = new QFrame(this);
    gridFrame->setObjectName(QStringLiteral("Shape1"));
    gridFrame->setFrameShape(QFrame::Box);
    gridFrame->setGeometry(TwipsRect(105, 1320, 6345, 600));

    m_columns = new ExportColumnsModel(this);
    m_columnGrid = TabLeavesGrid(new QTableView(this));
    m_columnGrid->setObjectName(QStringLiteral("Grid1"));
    m_columnGrid->setModel(m_columns);
    m_columnGrid->setGeometry(TwipsRect(120, 1335, 6315, 570));
    m_columnGrid->verticalHeader()->hide();
    m_columnGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_columnGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_columnGrid->horizontalHeader()->setMinimumSectionSize(0);
    m_columnGrid->horizontalHeader()->setSectionsClickable(true);
    // Ticking on the press: a double click then presses twice before it
    // unticks, and no click arrives after it to tick the column again.
    connect(m_columnGrid, &QTableView::pressed, this, [this](const QModelIndex &cell) { tickColumn(cell.column()); });
    connect(m_columnGrid, &QTableView::doubleClicked, this,
            [this](const QModelIndex &cell) { untickColumn(cell.column()); });
    // Space on the tick row ticks an unticked column and unticks a ticked one.
    ToggleOnSpace(m_columnGrid, [this](const QModelIndex &cell) { toggleColumn(cell.column()); });
    connect(m_columnGrid->horizontalHeader(), &QHeaderView::sectionPressed, this,
            [this](int column) { tickColumn(column); });
    connect(m_columnGrid->horizontalHeader(), &QHeaderView::sectionDoubleClicked, this,
            [this](int column) { untickColumn(column); });

    // Tab goes as the window reads: the folder button stands at the end of the path box.
    SetTabOrder(QList<QWidget *>{m_pathBox, m_browseButton, m_titleBox, m_sheetBox, m_openWhenWritten} + toolButtons
                + QList<QWidget *>{m_columnGrid});

    // The tick row shows under the header with room for the scroll bar a wide
    // grid needs; the grid, its frame and the window grow by what that takes.
    const int line = m_columnGrid->fontMetrics().height() + 6;
    m_columnGrid->horizontalHeader()->setFixedHeight(line);
    m_columnGrid->verticalHeader()->setMinimumSectionSize(line);
    m_columnGrid->verticalHeader()->setDefaultSectionSize(line);
    m_columnGrid->setRowHeight(0, line);
    m_columnGrid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    const int needed = 2 * m_columnGrid->frameWidth() + 2 * line
                       + m_columnGrid->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr,
                                                            m_columnGrid->horizontalScrollBar());
    const int extra = std::max(0, needed - m_columnGrid->height());
    m_columnGrid->resize(m_columnGrid->width(), m_columnGrid->height() + extra);
    gridFrame->resize(gridFrame->width(), gridFrame->height() + extra);
    setFixedSize(width(), height() + extra);

    auto *statusBar = new QStatusBar(this);
    statusBar->setObjectName(QStringLiteral("StatusBar1"));
    statusBar->setSizeGripEnabled(false);
    statusBar->setGeometry(0, height() - Twips(315), width(), Twips(315));
    auto *panel = new QLabel(QStringLiteral("提示: 打“√”表示要输出的列，双击可取消选择。"), statusBar);
    panel->setObjectName(QStringLiteral("StatusBar1Panel1"));
    statusBar->addWidget(panel, 1);

    // The window closes on 退出, its close box or a written workbook, not on Escape.
    DialogKeys::install(this);
}

void ExportWindow::exportModal(QTableView *grid, QWidget *parent)
{
    ExportWindow window(parent);
    window.configure(grid, QString(), QString());
    window.exec();
}

void ExportWindow::load()
{
    m_loaded = true;
    CenterInMdiClient(this);
}

void ExportWindow::configure(QTableView *grid, const QString &sheetName, const QString &title)
{
    if (!m_loaded)
        load();
    m_sourceGrid = grid;
    const ViewExportGrid source(grid);
    const int count = grid ? source.columnCount() : 0;
    QVector<ExportColumnsModel::Column> columns(count);
    for (int c = 0; c < count; ++c) {
        columns[c].header = source.headerText(c);
        columns[c].headerAlignment = source.headerAlignment(c);
        // Columns without a header text (keys and codes) can be neither seen nor ticked.
        columns[c].ticked = !columns[c].header.isEmpty();
    }
    m_columns->setColumns(columns);
    for (int c = 0; c < count; ++c) {
        const int width = columns[c].header.isEmpty() ? 0 : grid->columnWidth(c);
        m_columnGrid->setColumnWidth(c, width);
        m_columnGrid->setColumnHidden(c, width == 0);
    }
    m_titleBox->setText(title);
    m_sheetBox->setText(sheetName);
}

QVector<int> ExportWindow::tickedColumns() const
{
    QVector<int> ticked;
    const QVector<ExportColumnsModel::Column> &columns = m_columns->columns();
    for (int c = 0; c < columns.size(); ++c)
        if (columns[c].ticked)
            ticked << c;
    return ticked;
}

void ExportWindow::chooseFile()
{
    // A save dialog, so that a workbook that does not exist yet can be named. It
    // opens where the last workbook went, or in the user's documents folder.
    const QString path = prompts().saveFileName(QString(), FileDialogStartFolder(),
                                                QStringLiteral("Excel表(.xlsx) (*.xlsx)"));
    if (path.isEmpty())
        return;
    RememberFileDialogFolder(path);
    m_pathBox->setText(path);
}

void ExportWindow::tickColumn(int column)
{
    m_columns->tick(column);
}

void ExportWindow::untickColumn(int column)
{
    m_columns->untick(column);
}

void ExportWindow::toggleColumn(int column)
{
    if (tickedColumns().contains(column))
        untickColumn(column);
    else
        tickColumn(column);
}

bool ExportWindow::writeWorkbook(QTableView *grid, const QString &title, const QString &sheetName)
{
    m_error.clear();
    // A name typed without a folder goes where the file dialog would have started.
    const QString typed = UserFilePath(m_pathBox->text());
    if (typed.isEmpty()) {
        prompts().message(QStringLiteral("请确定输出的文件名"), kExeName, MsgIcon::None, MsgButtons::Ok);
        return false;
    }
    const QString path = ExcelExport::WorkbookPath(typed);
    if (!grid) {
        m_error = QStringLiteral("没有要输出的表格");
        return false;
    }
    const ViewExportGrid source(grid);
    ExcelExportRequest request;
    request.path = path;
    request.title = title;
    // The window offers no second title line: it stays empty.
    request.sheetName = sheetName;
    request.columns = tickedColumns();
    request.printDate = appClock().today();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool written = ExcelExport::Write(source, request, &m_error);
    QApplication::restoreOverrideCursor();
    if (written)
        m_writtenPath = path;
    return written;
}

void ExportWindow::toolbarButtonClicked(const QString &key)
{
    // The export that is starting its workbook's program ends the window itself.
    if (m_opening)
        return;
    if (key == QStringLiteral("输出")) {
        if (m_sheetBox->text().isEmpty() || m_titleBox->text().isEmpty()) {
            prompts().message(QStringLiteral("请输入标题内容"), QString(), MsgIcon::None, MsgButtons::Ok);
            return;
        }
        if (!writeWorkbook(m_sourceGrid, m_titleBox->text(), m_sheetBox->text()))
            prompts().message(QStringLiteral("输出到Execl失败: ") + m_error, QString(), MsgIcon::Information,
                              MsgButtons::Ok);
        else if (m_openWhenWritten->isChecked())
            openWrittenWorkbook();
        else
            accept();
    } else if (key == QStringLiteral("退出")) {
        reject();
    }
}

void ExportWindow::openWrittenWorkbook()
{
    // The desktop's launcher answers within a moment; the window waits for it
    // through the event loop, so it goes on painting, and closes when it answers.
    setOpening(true);
    const QString path = m_writtenPath;
    prompts().openWithDesktop(path, this, [this, path](bool opened) {
        setOpening(false);
        // The workbook is written either way; without a program for it the user
        // learns where it is.
        if (!opened)
            prompts().message(QStringLiteral("工作簿已保存到“%1”，但没有可以打开.xlsx文件的程序。")
                                  .arg(QDir::toNativeSeparators(path)),
                              QString(), MsgIcon::Information, MsgButtons::Ok);
        accept();
    });
}

void ExportWindow::setOpening(bool opening)
{
    m_opening = opening;
    for (QAction *action : m_toolbar->actions())
        action->setEnabled(!opening);
    m_browseButton->setEnabled(!opening);
    if (opening)
        setCursor(Qt::BusyCursor);
    else
        unsetCursor();
}

void ExportWindow::reject()
{
    if (!m_opening)
        QDialog::reject();
}
