#pragma once

#include "common/code_list.h"
#include "common/stored_text.h"

#include <QString>
#include <optional>

// What tells the invoice-type editor and the receipt-method editor apart.
struct CodeListPolicy
{
    enum class ErrorWording { FullWidth, ColonBlank }; // "错误号：…描述：…" / "错误号: …错误描述:…"

    CodeListTable table;
    QString formName;        // objectName of the window
    QString caption;
    QString codeHeader;      // label and grid header of the code
    QString nameHeader;      // label and grid header of the name
    QString note;            // under the boxes
    QString codeEmpty;
    QString codeTooLong;
    QString codeRepeated;
    QString codeHasBlank;
    QString nameEmpty;
    QString inserted;        // after an insert
    QString receiptColumn;   // usage columns in DSDF收款记录New, DSDF付款记录New, DSDF预收记录
    QString paymentColumn;
    QString advanceColumn;
    ErrorWording errorWording; // of the errors of opening and of 删除; 确定 words them alike in both lists
    bool songTiButtons;      // the five buttons in 宋体 9 point

    QString tableName() const { return CodeListTableName(table); }
    QString errorText(const QString &number, const QString &description) const;
    // The wording of an error met by 确定, the same for both lists.
    static QString saveErrorText(const QString &number, const QString &description);
};

const CodeListPolicy &InvoiceTypePolicy();
const CodeListPolicy &ReceiptMethodPolicy();

// The boxes of the editor that a failed check puts the focus on.
enum class CodeListField { None, Code, Name };

struct CodeListCheckFailure
{
    QString message;
    CodeListField focus = CodeListField::None;
    bool selectAll = false;
    bool gone = false; // the row was deleted by another user: reload the list
    bool operator==(const CodeListCheckFailure &) const = default;
};
using CodeListCheck = std::optional<CodeListCheckFailure>;

// One line of the editor's grid.
struct CodeListRow
{
    QString code;
    QString name;
    QString remark;
    bool operator==(const CodeListRow &) const = default;
};

// Checks and statements of the code-list editors; the window asks, shows the
// message and moves the focus. Database errors reach the caller as DbError.
class CodeListRules
{
public:
    static constexpr int kMaxCodeLength = 8;

    explicit CodeListRules(const CodeListPolicy &policy) : m_policy(policy) {}
    const CodeListPolicy &policy() const { return m_policy; }

    // Every row, by code.
    QVector<CodeListRow> List() const;
    bool CodeExists(const QString &code) const;

    // The field checks of 确定 in their order; in add mode also that the code is new;
    // last, that the name and the remark fit their columns.
    CodeListCheck CheckFields(const CodeListRow &typed, bool addMode) const;
    // Before a change or a delete: live records still name the stored code.
    // verb is "修改" or "删除"; the message names the name box's text.
    CodeListCheck CheckUsage(const QString &storedCode, const QString &nameText, const QString &verb) const;
    // A change to another code that already exists.
    CodeListCheck CheckRenamed(const QString &storedCode, const QString &typedCode) const;

    // Write the row and hand back what was stored (the code without surrounding blanks).
    // A text longer than its column is refused before anything is written (DbError).
    // When another user's row took the code after the check, the key refuses the row
    // and the answer is the check's own message.
    CodeListCheck Insert(const CodeListRow &typed, CodeListRow &stored) const;
    // A change and a delete are one statement that also requires the row to be there
    // and unused; when it wrote nothing, the answer says why (gone or in use). A change
    // to a code that another user took meanwhile is answered as by Insert.
    CodeListCheck Change(const QString &storedCode, const CodeListRow &typed, CodeListRow &stored) const;
    CodeListCheck Delete(const QString &storedCode, const QString &nameText) const;

private:
    // The texts a write stores, with the captions of their boxes.
    QList<StoredTextField> StoredTexts(const CodeListRow &row) const;
    CodeListCheckFailure Repeated() const;
    // "no live record names the code", with one parameter per table.
    QString UnusedCondition() const;
    // Why a guarded change or delete of storedCode wrote nothing.
    CodeListCheckFailure WhyNothingWritten(const QString &storedCode, const QString &nameText,
                                           const QString &verb) const;
    const CodeListPolicy &m_policy;
};
