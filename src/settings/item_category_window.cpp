#include "settings/item_category_window.h"

#include "common/db_connection.h"
#include "common/prompts.h"
#include "shell/item_tree.h"
#include "shell/mdi_center.h"
#include "shell/ui_units.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QTreeWidget>

namespace {

void ShowError(const DbError &e)
{
    showInfo(QStringLiteral("错误号：") + e.number() + QStringLiteral("描述：") + e.description());
}

QLabel *MakeLabel(const QString &text, QWidget *parent, int x, int y, int w, int h)
{
    auto *label = new QLabel(text, parent);
    label->setGeometry(Twips(x), Twips(y), Twips(w), Twips(h));
    return label;
}

QLineEdit *MakeBox(const QString &name, QWidget *parent, int x, int y, int w)
{
    auto *box = new QLineEdit(parent);
    box->setObjectName(name);
    box->setGeometry(Twips(x), Twips(y), Twips(w), Twips(315));
    return box;
}

void MakeReadOnlyGrey(QLineEdit *box)
{
    box->setReadOnly(true);
    QPalette p = box->palette();
    p.setColor(QPalette::Base, QColor(224, 224, 224));
    box->setPalette(p);
}

} // namespace

ItemCategoryWindow::ItemCategoryWindow(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frm项目设置"));
    setWindowTitle(QStringLiteral("项目类别设置"));
    setFont(YaHei9());
    setFixedSize(Twips(9600), Twips(6300));

    auto *treeFrame = new QGroupBox(QStringLiteral("项目类别"), this);
    treeFrame->setGeometry(Twips(120), Twips(60), Twips(4080), Twips(6120));
    TreeView1 = new QTreeWidget(treeFrame);
    TreeView1->setObjectName(QStringLiteral("TreeView1"));
    TreeView1->setHeaderHidden(true);
    TreeView1->setRootIsDecorated(true);
    TreeView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    TreeView1->setGeometry(Twips(120), Twips(300), Twips(3840), Twips(5700));

    auto *fieldFrame = new QGroupBox(QStringLiteral("所属类别"), this);
    fieldFrame->setGeometry(Twips(4320), Twips(60), Twips(5160), Twips(6120));
    const int labelX = 150, boxX = 1200, boxW = 3800;
    MakeLabel(QStringLiteral("项目代号"), fieldFrame, labelX, 360, 1000, 315);
    Text1 = MakeBox(QStringLiteral("Text1"), fieldFrame, boxX, 330, boxW);
    Label7 = MakeLabel(QStringLiteral("注意：项目代号不能超过8个字符"), fieldFrame, boxX, 680, boxW, 255);
    Label7->setObjectName(QStringLiteral("Label7"));
    MakeLabel(QStringLiteral("项目名称"), fieldFrame, labelX, 1000, 1000, 315);
    Text2 = MakeBox(QStringLiteral("Text2"), fieldFrame, boxX, 970, boxW);
    MakeLabel(QStringLiteral("上级类别"), fieldFrame, labelX, 1450, 1000, 315);
    Text3 = MakeBox(QStringLiteral("Text3"), fieldFrame, boxX, 1420, boxW);
    MakeReadOnlyGrey(Text3);
    MakeLabel(QStringLiteral("所属大类"), fieldFrame, labelX, 1900, 1000, 315);
    Text4 = MakeBox(QStringLiteral("Text4"), fieldFrame, boxX, 1870, boxW);
    MakeReadOnlyGrey(Text4);
    MakeLabel(QStringLiteral("备注"), fieldFrame, labelX, 2350, 1000, 315);
    Text5 = new QTextEdit(fieldFrame);
    Text5->setObjectName(QStringLiteral("Text5"));
    Text5->setAcceptRichText(false);
    Text5->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Text5->setGeometry(Twips(boxX), Twips(2320), Twips(boxW), Twips(900));

    Label6 = new QLabel(fieldFrame);
    Label6->setObjectName(QStringLiteral("Label6"));
    Label6->setText(QStringList{QStringLiteral("提示："), QStringLiteral("    在选择上级部门时一定要注意以下信息"),
                                QStringLiteral("    1.如果上级部门属于收入类，表示是纯"), QStringLiteral("收入，只收入不支出"),
                                QStringLiteral("    2.如果上级部门属于代收代付类，表示"),
                                QStringLiteral("仅仅是转手的收入，过一段时间就回支出"),
                                QStringLiteral("    3.如果上级部门属于支出类，表示是纯"),
                                QStringLiteral("支出，由物业公司支付")}
                        .join(u'\n'));
    Label6->setGeometry(Twips(labelX), Twips(3330), Twips(4900), Twips(2100));
    Label6->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    for (QLabel *note : {Label6, Label7}) {
        note->setFont(SongTi9());
        QPalette p = note->palette();
        p.setColor(QPalette::WindowText, Qt::blue);
        note->setPalette(p);
    }

    const QStringList captions = {QStringLiteral("新增"), QStringLiteral("保存"), QStringLiteral("删除"),
                                  QStringLiteral("退出")};
    QPushButton **buttons[] = {&Command1, &Command2, &Command3, &Command4};
    for (int i = 0; i < 4; ++i) {
        *buttons[i] = new QPushButton(captions[i], fieldFrame);
        (*buttons[i])->setObjectName(QStringLiteral("Command%1").arg(i + 1));
        (*buttons[i])->setGeometry(Twips(300 + i * 1200), Twips(5550), Twips(1050), Twips(400));
    }
    connect(Command1, &QPushButton::clicked, this, &ItemCategoryWindow::toggleAdd);
    connect(Command2, &QPushButton::clicked, this, &ItemCategoryWindow::saveCategory);
    connect(Command3, &QPushButton::clicked, this, &ItemCategoryWindow::deleteCategory);
    connect(Command4, &QPushButton::clicked, this, &ItemCategoryWindow::closeWindow);
    connect(TreeView1, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *node) { categoryClicked(node); });
}

bool ItemCategoryWindow::load()
{
    m_selected = nullptr;
    try {
        LoadItemTree(TreeView1, ItemTreeOptions::All());
    } catch (const DbError &e) {
        ShowError(e);
        return false;
    }
    return true;
}

void ItemCategoryWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!m_placed) {
        m_placed = true;
        CenterInMdiClient(this);
    }
}

bool ItemCategoryWindow::IsAddMode() const
{
    return Command1->text() == QStringLiteral("取消");
}

QString ItemCategoryWindow::GetRootText(const QTreeWidgetItem *node)
{
    while (node && node->parent())
        node = node->parent();
    return node ? node->text(0) : QString();
}

int ItemCategoryWindow::GetNodeLevel(const QTreeWidgetItem *node)
{
    int level = 0;
    for (; node; node = node->parent())
        ++level;
    return level;
}

void ItemCategoryWindow::ClearFields()
{
    Text1->clear();
    Text2->clear();
    Text3->clear();
    Text4->clear();
    Text5->clear();
}

void ItemCategoryWindow::SetCodeLocked(bool locked)
{
    Text1->setReadOnly(locked);
}

void ItemCategoryWindow::ShowCategory(QTreeWidgetItem *node)
{
    SetCodeLocked(true);
    if (!node || !node->parent()) {
        m_selected = nullptr;
        ClearFields();
        return;
    }
    m_selected = node;
    const auto record = ItemCategoryRules::Read(NodeCode(node));
    if (!record)
        return; // gone meanwhile: the boxes keep what they showed
    Text1->setText(record->code);
    Text2->setText(record->name);
    Text3->setText(node->parent()->text(0));
    m_parentCode = NodeCode(node->parent());
    Text4->setText(GetRootText(node));
    Text5->setPlainText(record->remark);
}

void ItemCategoryWindow::categoryClicked(QTreeWidgetItem *node)
{
    if (!node)
        return;
    try {
        if (IsAddMode()) {
            Text3->setText(node->text(0));
            m_parentCode = NodeCode(node);
            Text4->setText(GetRootText(node));
            m_selected = node;
            return;
        }
        ShowCategory(node);
    } catch (const DbError &e) {
        showInfo(QStringLiteral("错误号: ") + e.number() + QStringLiteral(" 错误描述: ") + e.description());
    }
}

void ItemCategoryWindow::toggleAdd()
{
    if (!IsAddMode()) {
        ClearFields();
        SetCodeLocked(false);
        Command1->setText(QStringLiteral("取消"));
        return;
    }
    Command1->setText(QStringLiteral("新增"));
    ClearFields();
    if (QTreeWidgetItem *current = TreeView1->currentItem())
        categoryClicked(current);
    else
        m_selected = nullptr;
}

ItemCategoryDraft ItemCategoryWindow::Draft() const
{
    return {Text1->text(), Text2->text(), Text5->toPlainText(), Text3->text(), m_parentCode, Text4->text()};
}

void ItemCategoryWindow::Refuse(const ItemCheckFailure &failure)
{
    showInfo(failure.message);
    switch (failure.focus) {
    case ItemField::Tree:
        TreeView1->setFocus();
        break;
    case ItemField::Code:
        Text1->setFocus();
        if (failure.selectAll)
            Text1->selectAll();
        break;
    case ItemField::Name:
        Text2->setFocus();
        break;
    case ItemField::Parent:
        Text3->setFocus();
        break;
    case ItemField::None:
        break;
    }
}

void ItemCategoryWindow::RefuseWrite(const ItemCheckFailure &failure)
{
    Refuse(failure);
    if (failure.gone) {
        Command1->setText(QStringLiteral("新增"));
        ClearFields();
        load();
    }
}

void ItemCategoryWindow::saveCategory()
{
    const bool adding = IsAddMode();
    const ItemCheckFailure noSelection{QStringLiteral("请选择需要修改的项目（顶层项目不能修改）"), ItemField::Tree};
    if (!adding && !m_selected)
        return Refuse(noSelection);
    try {
        const ItemCategoryDraft draft = Draft();
        if (const ItemCheck failed = ItemCategoryRules::CheckFields(draft, adding))
            return Refuse(*failed);
        if (adding) {
            QTreeWidgetItem *parent = m_selected;
            if (!parent)
                return Refuse({QStringLiteral("请选择上级类别"), ItemField::Parent});
            const QString code = ItemCategoryRules::Insert(draft, GetNodeLevel(parent));
            auto *node = new QTreeWidgetItem(parent, {draft.name.trimmed()});
            node->setData(0, kNodeKeyRole, QStringLiteral("$") + code);
            node->setIcon(0, OpenBookIcon());
            parent->setExpanded(true);
            Text1->setText(code);
            Command1->setText(QStringLiteral("新增"));
            return;
        }
        const QString storedCode = NodeCode(m_selected);
        if (const ItemCheck failed = ItemCategoryRules::CheckChange(storedCode, m_selected->text(0),
                                                                    m_selected->childCount() > 0, draft))
            return Refuse(*failed);
        // A top category is not a row; nothing may rewrite it.
        if (!m_selected->parent())
            return Refuse(noSelection);
        QString code;
        if (const ItemCheck failed = ItemCategoryRules::Change(storedCode, m_selected->text(0), draft,
                                                               GetNodeLevel(m_selected) - 1, code))
            return RefuseWrite(*failed);
        m_selected->setData(0, kNodeKeyRole, QStringLiteral("$") + code);
        m_selected->setText(0, draft.name.trimmed());
        Text1->setText(code);
        showInfo(QStringLiteral("修改成功!"));
    } catch (const DbError &e) {
        ShowError(e);
    }
}

void ItemCategoryWindow::deleteCategory()
{
    if (!m_selected || !m_selected->parent())
        return Refuse({QStringLiteral("请选择需要删除的项目（顶层项目不能删除）"), ItemField::Tree});
    if (m_selected->childCount() > 0)
        return Refuse({QStringLiteral("您选择的项目下含有子项目，不能删除"), ItemField::Tree});
    if (!confirm(QStringLiteral("是否要删除您所选择的记录"), QStringLiteral("系统提示"), MsgIcon::Information))
        return;
    try {
        const QString storedCode = NodeCode(m_selected);
        if (const ItemCheck failed = ItemCategoryRules::CheckDeleteUsage(storedCode, m_selected->text(0)))
            return Refuse(*failed);
        if (const ItemCheck failed = ItemCategoryRules::Delete(storedCode, m_selected->text(0)))
            return RefuseWrite(*failed);
        delete m_selected;
        m_selected = nullptr;
        prompts().message(QStringLiteral("删除成功"), QString(), MsgIcon::None, MsgButtons::Ok);
        ClearFields();
    } catch (const DbError &e) {
        ShowError(e);
    }
}

void ItemCategoryWindow::closeWindow()
{
    CloseTaskWindow(this);
}
