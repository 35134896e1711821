/*
 * Gives access to the workbook's sheets by name and adds new worksheets. sheet loads a sheet's
 * part the first time it is asked for and keeps the XlsxSheet in its entry, so later calls return
 * the same object. addSheet checks the name with sheetNameProblem, registers a part, relationship,
 * content type and sheet element, then loads a blank sheet into a new entry.
 */
#include "xlsx/xlsx_new_parts.h"
#include "xlsx/xlsx_package_impl.h"

#include <algorithm>

using namespace xlsx::detail;

QStringList XlsxWorkbook::sheetNames() const
{
    QStringList names;
    // Names come in the order of d->sheets.
    for (const Impl::Entry &e : d->sheets)
        names << e.name;
    return names;
}

XlsxSheet *XlsxWorkbook::sheet(const QString &name, QString *error)
{
    for (Impl::Entry &e : d->sheets) {
        if (e.name != name)
            continue;
        if (e.sheet)
            return e.sheet.get();
        // An entry without a part name is not a worksheet and cannot be written to; error is
        // filled only when it is given.
        if (e.partName.isEmpty()) {
            if (error)
                *error = QStringLiteral("“%1”不是工作表，不能写入").arg(name);
            return nullptr;
        }
        QByteArray data;
        // On a failed read, read is left to fill error.
        if (!d->read(e.partName, &data, error))
            return nullptr;
        std::unique_ptr<XlsxSheet> sheet(new XlsxSheet);
        sheet->d->book = this;
        sheet->d->name = e.name;
        sheet->d->partName = e.partName;
        sheet->d->sheetElement = e.element;
        // A sheet that fails to load is discarded and not cached, so a later call reads it again.
        if (!sheet->d->load(data)) {
            if (error)
                *error = QStringLiteral("无法读取工作表“%1”").arg(name);
            return nullptr;
        }
        e.sheet = std::move(sheet);
        return e.sheet.get();
    }
    // An unknown name returns null without setting error.
    return nullptr;
}

QString XlsxWorkbook::sheetNameProblem(const QString &name, const QStringList &existingNames)
{
    if (name.isEmpty())
        return QStringLiteral("工作表名称不能为空");
    // The length is counted in UTF-16 code units, as QString::size counts them.
    if (name.size() > 31)
        return QStringLiteral("工作表名称“%1”超过31个字符").arg(name);
    static const QString forbidden = QStringLiteral(":\\/?*[]");
    for (const QChar ch : name)
        if (forbidden.contains(ch))
            return QStringLiteral("工作表名称“%1”含有不能使用的字符“%2”").arg(name, ch);
    if (name.startsWith(QLatin1Char('\'')) || name.endsWith(QLatin1Char('\'')))
        return QStringLiteral("工作表名称“%1”不能以单引号开头或结尾").arg(name);
    if (name.compare(QLatin1String("History"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("“%1”是保留的工作表名称").arg(name);
    // An exact match and a match that differs only in case get different messages. An empty string
    // means the name is acceptable.
    for (const QString &other : existingNames) {
        if (other == name)
            return QStringLiteral("工作簿中已有工作表“%1”").arg(name);
        if (other.compare(name, Qt::CaseInsensitive) == 0)
            return QStringLiteral("工作簿中已有只是大小写不同的工作表“%1”，不能再建工作表“%2”").arg(other, name);
    }
    return {};
}

XlsxSheet *XlsxWorkbook::addSheet(const QString &name, QString *error)
{
    const QString problem = sheetNameProblem(name, sheetNames());
    if (!problem.isEmpty()) {
        if (error)
            *error = problem;
        return nullptr;
    }
    const QString dir = DirOf(d->workbookName);
    // The part goes in the worksheets folder beside the workbook part, under a name uniquePartName
    // makes free, and the relationship target is relative to that folder.
    const QString partName = d->uniquePartName(dir + QStringLiteral("worksheets/sheet%1.xml"));
    const QString id = d->addRelationship(d->workbookRels, kWorksheetType, partName.mid(dir.size()));
    d->addOverride(partName, kWorksheetContentType);

    pugi::xml_node sheetsNode = Child(d->workbook.root(), "sheets");
    // sheetId is one above the highest in use: ids 1, 2 and 5 give 6.
    unsigned maxId = 0;
    for (pugi::xml_node s : Children(sheetsNode, "sheet"))
        maxId = std::max(maxId, s.attribute("sheetId").as_uint(0));
    const std::string rel = d->relPrefix();
    pugi::xml_node s = sheetsNode.append_child(d->workbook.n("sheet").c_str());
    s.append_attribute("name") = Utf8(name).c_str();
    s.append_attribute("sheetId") = maxId + 1;
    // The relationship id attribute takes the prefix that relPrefix gives.
    s.append_attribute((rel + "id").c_str()) = Utf8(id).c_str();
    d->workbook.dirty = true;

    std::unique_ptr<XlsxSheet> sheet(new XlsxSheet);
    sheet->d->book = this;
    sheet->d->name = name;
    sheet->d->partName = partName;
    sheet->d->added = true;
    sheet->d->sheetElement = s;
    sheet->d->load(QByteArray(kNewSheet));
    Impl::Entry e;
    e.name = name;
    e.partName = partName;
    e.element = s;
    e.sheet = std::move(sheet);
    d->sheets.push_back(std::move(e));
    return d->sheets.back().sheet.get();
}
