#pragma once

#include "common/code_list_rules.h"
#include "common/numbered_rows_model.h"

#include <QStringList>

// The rows of a code-list editor's grid: 序, code, name and remark, one CodeListRow
// per row. The window reads the record of a row, never the cell texts.
class CodeListModel : public NumberedRowsModel<CodeListRow>
{
    Q_OBJECT

public:
    enum Column { NumberColumn, CodeColumn, NameColumn, RemarkColumn, ColumnCount };

    explicit CodeListModel(const CodeListPolicy &policy, QObject *parent = nullptr);

    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QStringList m_headers;
};
