/*
 * Builds and drives a code-list editor: a read-only grid fed by CodeListModel, three boxes under
 * it and five buttons, all placed in twips. The CodeListRules member, made from the policy, lists,
 * checks, inserts, changes and deletes rows, and the window copies each stored row it gets back
 * into the model. m_current is the grid line the boxes show and the line that 确定 and 删除 act on.
 * The add button's caption, 新增 or 取消, is the only record of add mode. The constructor leaves the
 * grid empty, and load fills it.
 */
#include "settings/code_list_window.h"

#include "settings/code_list_model.h"

#include "common/db_connection.h"
#include "common/prompts.h"
#include "shell/input/current_row_follower.h"
#include "shell/input/grid_keys.h"
#include "shell/input/window_keys.h"
#include "shell/mdi_center.h"
#include "shell/to_excel_window.h"
#include "shell/ui_units.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

CodeListWindow::CodeListWindow(const CodeListPolicy &policy, QWidget *parent) : QWidget(parent), m_rules(policy)
{
    setObjectName(policy.formName);
    setWindowTitle(policy.caption);
    setFont(YaHei9());
    setFixedSize(Twips(9000), Twips(6600));

    m_model = new CodeListModel(policy, this);
    m_grid = TabLeavesGrid(new QTableView(this));
    m_grid->setObjectName(QStringLiteral("MSFlexGrid1"));
    m_grid->setModel(m_model);
    m_grid->setGeometry(Twips(120), Twips(120), Twips(8760), Twips(3900));
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    // The grid is never edited in place; edits go through the boxes and 确定.
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->verticalHeader()->hide();
    // Each column is as wide as its header followed by a run of blanks.
    const int blanks[] = {3, 11, 28, 57};
    // The widths are measured with the window's own font, set above.
    const QFontMetrics fm(font());
    for (int c = 0; c < CodeListModel::ColumnCount; ++c) {
        const QString header = m_model->headerData(c, Qt::Horizontal).toString();
        // For example, the name column is as wide as the policy's name header plus 28 spaces.
        // blanks holds one entry per column, so it must grow with ColumnCount.
        m_grid->setColumnWidth(c, fm.horizontalAdvance(header + QString(blanks[c], u' ')));
    }

    const QStringList labels = {policy.codeHeader, policy.nameHeader, QStringLiteral("备注")};
    QLineEdit **boxes[] = {&m_codeEdit, &m_nameEdit, &m_remarkEdit};
    const int boxWidths[] = {1500, 2600, 3700};
    // x walks left to right: 120, then 120+1500+120=1740, then 1740+2600+120=4460 twips. Each
    // label sits over its box at the same x and width.
    int x = 120;
    for (int i = 0; i < 3; ++i) {
        auto *label = new QLabel(labels[i], this);
        label->setObjectName(QStringLiteral("Label1(%1)").arg(i));
        label->setGeometry(Twips(x), Twips(4180), Twips(boxWidths[i]), Twips(255));
        // The new box is written through the member pointer, so each of the three members is set
        // in this one pass.
        QLineEdit *box = *boxes[i] = new QLineEdit(this);
        box->setObjectName(QStringLiteral("Text1(%1)").arg(i));
        box->setGeometry(Twips(x), Twips(4470), Twips(boxWidths[i]), Twips(315));
        x += boxWidths[i] + 120;
    }
    // The code box takes more than a code may hold, so that its own message can say so.
    m_nameEdit->setMaxLength(StoredTextSize::kListName);
    m_remarkEdit->setMaxLength(StoredTextSize::kRemark);
    auto *note = new QLabel(policy.note, this);
    note->setObjectName(QStringLiteral("Label7"));
    note->setGeometry(Twips(120), Twips(4900), Twips(6000), Twips(255));
    QPalette p = note->palette();
    p.setColor(QPalette::WindowText, Qt::blue);
    note->setPalette(p);

    const QStringList captions = {QStringLiteral("新增"), QStringLiteral("确定"), QStringLiteral("删除"),
                                  QStringLiteral("输出到Excel"), QStringLiteral("退出")};
    QPushButton **buttons[] = {&m_addButton, &m_saveButton, &m_deleteButton, &m_exportButton, &m_exitButton};
    for (int i = 0; i < 5; ++i) {
        QPushButton *button = *buttons[i] = new QPushButton(captions[i], this);
        button->setObjectName(QStringLiteral("Command%1").arg(i + 1));
        // Buttons start at 600 and step 1620 twips, so the fifth spans 7080 to 8480, inside the
        // 9000-wide window.
        button->setGeometry(Twips(600 + i * 1620), Twips(5500), Twips(1400), Twips(450));
        if (policy.songTiButtons)
            button->setFont(SongTi9());
    }
    connect(m_addButton, &QPushButton::clicked, this, &CodeListWindow::toggleAdd);
    connect(m_saveButton, &QPushButton::clicked, this, &CodeListWindow::saveEntry);
    connect(m_deleteButton, &QPushButton::clicked, this, &CodeListWindow::deleteEntry);
    connect(m_exportButton, &QPushButton::clicked, this, &CodeListWindow::exportList);
    connect(m_exitButton, &QPushButton::clicked, this, &CodeListWindow::closeWindow);
    // The boxes show the line the user chose (a click, arrow keys, Page Up/Down,
    // Ctrl+Home/End), so 确定 and 删除 act on the line the user sees highlighted.
    new CurrentRowFollower(m_grid, [this](const QModelIndex &line) { lineClicked(line.row()); });
    WindowKeys::install(this);
}

void CodeListWindow::showError(const DbError &e) const
{
    // The policy turns the error's number and description into the text shown.
    showInfo(m_rules.policy().errorText(e.number(), e.description()));
}

bool CodeListWindow::load()
{
    // The model and m_current are reset before the read, so a failed read leaves no line chosen.
    m_model->clear();
    m_current = -1;
    try {
        const QVector<CodeListRow> rows = m_rules.List();
        m_model->setRows(std::vector<CodeListRow>(rows.begin(), rows.end()));
    } catch (const DbError &e) {
        m_model->clear();
        showError(e);
        return false;
    }
    // Showing the first line sets m_current to 0. An empty list leaves it at -1, so 确定 outside add
    // mode and 删除 do nothing.
    if (m_model->rowCount() > 0)
        showLine(0);
    return true;
}

void CodeListWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Centring happens only on the first show, so a window the user has moved stays put on later
    // shows.
    if (!m_placed) {
        m_placed = true;
        CenterInMdiClient(this);
    }
}

bool CodeListWindow::isAddMode() const
{
    // Every place that switches mode must set this caption, since nothing else records the mode.
    return m_addButton->text() == QStringLiteral("取消");
}

QString CodeListWindow::storedCodeAt(int line) const
{
    // Any line out of range, -1 included, gives an empty code.
    return line >= 0 && line < m_model->rowCount() ? m_model->row(line).code : QString();
}

void CodeListWindow::showLine(int line)
{
    // Out-of-range lines are ignored, leaving m_current and the boxes as they were.
    if (line < 0 || line >= m_model->rowCount())
        return;
    m_current = line;
    const CodeListRow &row = m_model->row(line);
    m_codeEdit->setText(row.code);
    m_nameEdit->setText(row.name);
    m_remarkEdit->setText(row.remark);
    // The current index and selection move with the boxes, so the highlighted line is the one
    // shown.
    m_grid->setCurrentIndex(m_model->index(line, CodeListModel::NumberColumn));
    m_grid->selectRow(line);
}

void CodeListWindow::clearFields()
{
    for (QLineEdit *box : {m_codeEdit, m_nameEdit, m_remarkEdit})
        box->clear();
}

CodeListRow CodeListWindow::typedRow() const
{
    return {m_codeEdit->text(), m_nameEdit->text(), m_remarkEdit->text()};
}

void CodeListWindow::refuse(const CodeListCheckFailure &failure)
{
    showInfo(failure.message);
    // Only the code and name boxes can take focus; any other field leaves focus where it was.
    QLineEdit *box = failure.focus == CodeListField::Code ? m_codeEdit
                   : failure.focus == CodeListField::Name ? m_nameEdit
                                                          : nullptr;
    if (box) {
        box->setFocus();
        if (failure.selectAll)
            box->selectAll();
    }
}

void CodeListWindow::refuseWrite(const CodeListCheckFailure &failure)
{
    refuse(failure);
    // When the row was gone, add mode ends and the list is read again, which shows the first line
    // or none.
    if (failure.gone) {
        m_addButton->setText(QStringLiteral("新增"));
        load();
    }
}

void CodeListWindow::lineClicked(int line)
{
    m_addButton->setText(QStringLiteral("新增"));
    if (m_model->rowCount() == 0)
        return;
    showLine(line);
}

void CodeListWindow::toggleAdd()
{
    if (!isAddMode()) {
        m_addButton->setText(QStringLiteral("取消"));
        clearFields();
        m_codeEdit->setFocus();
        return;
    }
    m_addButton->setText(QStringLiteral("新增"));
    clearFields();
    // Entering add mode did not touch m_current, so cancelling shows again the line that was shown
    // before.
    if (m_model->rowCount() > 0)
        showLine(m_current);
}

void CodeListWindow::saveEntry()
{
    const bool adding = isAddMode();
    // A change needs a chosen line; an add needs none.
    if (!adding && (m_model->rowCount() == 0 || m_current < 0))
        return;
    try {
        const CodeListRow typed = typedRow();
        // The first failing step stops the save with its message. The field check runs first; for
        // an add, the insert follows; for a change, usage, renaming and then the write follow.
        if (const CodeListCheck failed = m_rules.CheckFields(typed, adding))
            return refuse(*failed);
        if (adding) {
            CodeListRow stored;
            if (const CodeListCheck failed = m_rules.Insert(typed, stored))
                return refuse(*failed);
            // The grid gets the row Insert reports as stored, not the typed one. appendRow returns
            // its line, which then becomes the shown line.
            const int line = m_model->appendRow(stored);
            m_addButton->setText(QStringLiteral("新增"));
            showLine(line);
            showInfo(m_rules.policy().inserted);
            return;
        }
        // The checks and the write use the code stored for the line, because the typed code may be
        // a new code for it.
        const QString storedCode = storedCodeAt(m_current);
        if (const CodeListCheck failed = m_rules.CheckUsage(storedCode, typed.name, QStringLiteral("修改")))
            return refuse(*failed);
        if (const CodeListCheck failed = m_rules.CheckRenamed(storedCode, typed.code))
            return refuse(*failed);
        CodeListRow stored;
        if (const CodeListCheck failed = m_rules.Change(storedCode, typed, stored))
            return refuseWrite(*failed);
        m_model->replaceRow(m_current, stored);
        // Only the code box is refreshed from the stored row; the name and remark boxes keep the
        // typed text.
        m_codeEdit->setText(stored.code);
        showInfo(QStringLiteral("修改成功"));
    } catch (const DbError &e) {
        // Save errors use the policy's static save text rather than showError.
        showInfo(CodeListPolicy::saveErrorText(e.number(), e.description()));
    }
}

void CodeListWindow::deleteEntry()
{
    if (m_model->rowCount() == 0 || m_current < 0)
        return;
    if (!confirm(QStringLiteral("是否要删除您所选择的记录"), QStringLiteral("系统提示"), MsgIcon::Information))
        return;
    try {
        const QString storedCode = storedCodeAt(m_current);
        // The name passed is the one in the box, which the user may have edited since the line was
        // shown.
        if (const CodeListCheck failed = m_rules.CheckUsage(storedCode, m_nameEdit->text(), QStringLiteral("删除")))
            return refuse(*failed);
        if (const CodeListCheck failed = m_rules.Delete(storedCode, m_nameEdit->text()))
            return refuseWrite(*failed);
        // The line that takes the removed line's place is shown below.
        m_model->removeRowAt(m_current);
        const int left = m_model->rowCount();
        m_current = left == 0 ? -1 : std::min(m_current, left - 1);
        // When the list is now empty, showLine is skipped, so only this clearing empties the
        // boxes.
        clearFields();
        m_addButton->setText(QStringLiteral("新增"));
        if (m_current >= 0)
            showLine(m_current);
    } catch (const DbError &e) {
        showError(e);
    }
}

void CodeListWindow::exportList()
{
    // The list goes out with no sheet name and no title; the user fills them in.
    ExportWindow::exportModal(m_grid, this);
}

void CodeListWindow::closeWindow()
{
    CloseTaskWindow(this);
}
