#include "settings/code_list_window.h"

#include "common/db_connection.h"
#include "common/prompts.h"
#include "shell/mdi_center.h"
#include "shell/to_excel_window.h"
#include "shell/ui_units.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

namespace {

enum Column { ColNumber, ColCode, ColName, ColRemark };

QTableWidgetItem *Cell(const QString &text, bool centred = false)
{
    auto *item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    item->setTextAlignment(Qt::AlignVCenter | (centred ? Qt::AlignHCenter : Qt::AlignLeft));
    return item;
}

} // namespace

CodeListWindow::CodeListWindow(const CodeListPolicy &policy, QWidget *parent) : QWidget(parent), m_rules(policy)
{
    setObjectName(policy.formName);
    setWindowTitle(policy.caption);
    setFont(YaHei9());
    setFixedSize(Twips(9000), Twips(6600));

    MSFlexGrid1 = new QTableWidget(0, 4, this);
    MSFlexGrid1->setObjectName(QStringLiteral("MSFlexGrid1"));
    MSFlexGrid1->setGeometry(Twips(120), Twips(120), Twips(8760), Twips(3900));
    MSFlexGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    MSFlexGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    MSFlexGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    MSFlexGrid1->verticalHeader()->hide();
    const QStringList headers = {QStringLiteral("序"), policy.codeHeader, policy.nameHeader, QStringLiteral("备注")};
    const int blanks[] = {3, 11, 28, 57};
    const QFontMetrics fm(font());
    for (int c = 0; c < 4; ++c) {
        auto *header = new QTableWidgetItem(headers[c]);
        header->setTextAlignment(c == ColNumber ? Qt::AlignCenter : (Qt::AlignLeft | Qt::AlignVCenter));
        MSFlexGrid1->setHorizontalHeaderItem(c, header);
        MSFlexGrid1->setColumnWidth(c, fm.horizontalAdvance(headers[c] + QString(blanks[c], u' ')));
    }

    const QStringList labels = {policy.codeHeader, policy.nameHeader, QStringLiteral("备注")};
    const int boxWidths[] = {1500, 2600, 3700};
    int x = 120;
    for (int i = 0; i < 3; ++i) {
        Label1[i] = new QLabel(labels[i], this);
        Label1[i]->setObjectName(QStringLiteral("Label1(%1)").arg(i));
        Label1[i]->setGeometry(Twips(x), Twips(4180), Twips(boxWidths[i]), Twips(255));
        Text1[i] = new QLineEdit(this);
        Text1[i]->setObjectName(QStringLiteral("Text1(%1)").arg(i));
        Text1[i]->setGeometry(Twips(x), Twips(4470), Twips(boxWidths[i]), Twips(315));
        x += boxWidths[i] + 120;
    }
    Label7 = new QLabel(policy.note, this);
    Label7->setObjectName(QStringLiteral("Label7"));
    Label7->setGeometry(Twips(120), Twips(4900), Twips(6000), Twips(255));
    QPalette p = Label7->palette();
    p.setColor(QPalette::WindowText, Qt::blue);
    Label7->setPalette(p);

    const QStringList captions = {QStringLiteral("新增"), QStringLiteral("确定"), QStringLiteral("删除"),
                                  QStringLiteral("输出到Excel"), QStringLiteral("退出")};
    QPushButton **buttons[] = {&Command1, &Command2, &Command3, &Command4, &Command5};
    for (int i = 0; i < 5; ++i) {
        *buttons[i] = new QPushButton(captions[i], this);
        (*buttons[i])->setObjectName(QStringLiteral("Command%1").arg(i + 1));
        (*buttons[i])->setGeometry(Twips(600 + i * 1620), Twips(5500), Twips(1400), Twips(450));
        if (policy.songTiButtons)
            (*buttons[i])->setFont(SongTi9());
    }
    connect(Command1, &QPushButton::clicked, this, &CodeListWindow::toggleAdd);
    connect(Command2, &QPushButton::clicked, this, &CodeListWindow::saveEntry);
    connect(Command3, &QPushButton::clicked, this, &CodeListWindow::deleteEntry);
    connect(Command4, &QPushButton::clicked, this, &CodeListWindow::exportList);
    connect(Command5, &QPushButton::clicked, this, &CodeListWindow::closeWindow);
    connect(MSFlexGrid1, &QTableWidget::cellClicked, this, [this](int row, int) { lineClicked(row); });
}

void CodeListWindow::ShowError(const DbError &e) const
{
    showInfo(m_rules.policy().errorText(e.number(), e.description()));
}

bool CodeListWindow::load()
{
    MSFlexGrid1->setRowCount(0);
    m_current = -1;
    try {
        const QVector<CodeListRow> rows = m_rules.List();
        MSFlexGrid1->setRowCount(int(rows.size()));
        for (int i = 0; i < rows.size(); ++i)
            SetLine(i, QString::number(i + 1), rows[i]);
    } catch (const DbError &e) {
        MSFlexGrid1->setRowCount(0);
        ShowError(e);
        return false;
    }
    if (MSFlexGrid1->rowCount() > 0)
        ShowLine(0);
    return true;
}

void CodeListWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!m_placed) {
        m_placed = true;
        CenterInMdiClient(this);
    }
}

bool CodeListWindow::IsAddMode() const
{
    return Command1->text() == QStringLiteral("取消");
}

void CodeListWindow::SetLine(int line, const QString &number, const CodeListRow &row)
{
    if (!number.isNull())
        MSFlexGrid1->setItem(line, ColNumber, Cell(number, true));
    MSFlexGrid1->setItem(line, ColCode, Cell(row.code));
    MSFlexGrid1->setItem(line, ColName, Cell(row.name));
    MSFlexGrid1->setItem(line, ColRemark, Cell(row.remark));
}

QString CodeListWindow::StoredCode(int line) const
{
    const QTableWidgetItem *item = MSFlexGrid1->item(line, ColCode);
    return item ? item->text() : QString();
}

void CodeListWindow::ShowLine(int line)
{
    if (line < 0 || line >= MSFlexGrid1->rowCount())
        return;
    m_current = line;
    for (int i = 0; i < 3; ++i) {
        const QTableWidgetItem *item = MSFlexGrid1->item(line, ColCode + i);
        Text1[i]->setText(item ? item->text() : QString());
    }
    MSFlexGrid1->setCurrentCell(line, ColNumber);
    MSFlexGrid1->selectRow(line);
}

void CodeListWindow::ClearFields()
{
    for (QLineEdit *box : Text1)
        box->clear();
}

CodeListRow CodeListWindow::Typed() const
{
    return {Text1[0]->text(), Text1[1]->text(), Text1[2]->text()};
}

void CodeListWindow::Refuse(const CodeListCheckFailure &failure)
{
    showInfo(failure.message);
    QLineEdit *box = failure.focus == CodeListField::Code ? Text1[0]
                   : failure.focus == CodeListField::Name ? Text1[1]
                                                          : nullptr;
    if (box) {
        box->setFocus();
        if (failure.selectAll)
            box->selectAll();
    }
}

void CodeListWindow::RefuseWrite(const CodeListCheckFailure &failure)
{
    Refuse(failure);
    if (failure.gone) {
        Command1->setText(QStringLiteral("新增"));
        load();
    }
}

void CodeListWindow::lineClicked(int line)
{
    Command1->setText(QStringLiteral("新增"));
    if (MSFlexGrid1->rowCount() == 0)
        return;
    ShowLine(line);
}

void CodeListWindow::toggleAdd()
{
    if (!IsAddMode()) {
        Command1->setText(QStringLiteral("取消"));
        ClearFields();
        Text1[0]->setFocus();
        return;
    }
    Command1->setText(QStringLiteral("新增"));
    ClearFields();
    if (MSFlexGrid1->rowCount() > 0)
        ShowLine(m_current);
}

void CodeListWindow::saveEntry()
{
    const bool adding = IsAddMode();
    if (!adding && (MSFlexGrid1->rowCount() == 0 || m_current < 0))
        return;
    try {
        const CodeListRow typed = Typed();
        if (const CodeListCheck failed = m_rules.CheckFields(typed, adding))
            return Refuse(*failed);
        if (adding) {
            const CodeListRow stored = m_rules.Insert(typed);
            const int line = MSFlexGrid1->rowCount();
            MSFlexGrid1->insertRow(line);
            SetLine(line, QString::number(line + 1), stored);
            Command1->setText(QStringLiteral("新增"));
            ShowLine(line);
            showInfo(m_rules.policy().inserted);
            return;
        }
        const QString storedCode = StoredCode(m_current);
        if (const CodeListCheck failed = m_rules.CheckUsage(storedCode, typed.name, QStringLiteral("修改")))
            return Refuse(*failed);
        if (const CodeListCheck failed = m_rules.CheckRenamed(storedCode, typed.code))
            return Refuse(*failed);
        CodeListRow stored;
        if (const CodeListCheck failed = m_rules.Change(storedCode, typed, stored))
            return RefuseWrite(*failed);
        SetLine(m_current, QString(), stored);
        Text1[0]->setText(stored.code);
        showInfo(QStringLiteral("修改成功"));
    } catch (const DbError &e) {
        showInfo(CodeListPolicy::saveErrorText(e.number(), e.description()));
    }
}

void CodeListWindow::deleteEntry()
{
    if (MSFlexGrid1->rowCount() == 0 || m_current < 0)
        return;
    if (!confirm(QStringLiteral("是否要删除您所选择的记录"), QStringLiteral("系统提示"), MsgIcon::Information))
        return;
    try {
        const QString storedCode = StoredCode(m_current);
        if (const CodeListCheck failed = m_rules.CheckUsage(storedCode, Text1[1]->text(), QStringLiteral("删除")))
            return Refuse(*failed);
        if (const CodeListCheck failed = m_rules.Delete(storedCode, Text1[1]->text()))
            return RefuseWrite(*failed);
        MSFlexGrid1->removeRow(m_current);
        const int left = MSFlexGrid1->rowCount();
        m_current = left == 0 ? -1 : std::min(m_current, left - 1);
        ClearFields();
        Command1->setText(QStringLiteral("新增"));
        if (m_current >= 0)
            ShowLine(m_current);
    } catch (const DbError &e) {
        ShowError(e);
    }
}

void CodeListWindow::exportList()
{
    // The list goes out with no sheet name and no title; the user fills them in.
    ExportWindow::ExportModal(MSFlexGrid1, this);
}

void CodeListWindow::closeWindow()
{
    CloseTaskWindow(this);
}
