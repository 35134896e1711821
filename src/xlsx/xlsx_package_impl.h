#pragma once

// The package of one workbook: its zip file, the parts the layer rewrites and
// the list of its sheets; shared by the package, sheet list and styles code.

#include "xlsx/xlsx_sheet_impl.h"
#include "xlsx/xlsx_workbook.h"
#include "xlsx/xlsx_xml.h"

#include <QSet>

#include <zip.h>

#include <map>
#include <memory>
#include <utility>
#include <vector>

struct XlsxWorkbook::Impl
{
    QString sourcePath;
    zip_t *source = nullptr;
    QSet<QString> entryNames; // lower case

    QString workbookName = QStringLiteral("xl/workbook.xml");
    xlsx::detail::XmlPart contentTypes;
    xlsx::detail::XmlPart rootRels;
    xlsx::detail::XmlPart workbook;
    xlsx::detail::XmlPart workbookRels;
    xlsx::detail::XmlPart styles;
    bool stylesNew = false;
    int sheetCompression = xlsx::detail::kSheetCompression;

    struct Entry
    {
        QString name;
        QString partName; // empty for a sheet that is not a worksheet
        pugi::xml_node element;
        std::unique_ptr<XlsxSheet> sheet;
    };
    std::vector<Entry> sheets;

    std::map<double, int> fontBySize;
    int thinBorder = -1;
    std::vector<std::pair<XlsxFormat, int>> formats;

    ~Impl()
    {
        if (source)
            zip_discard(source);
    }

    bool read(const QString &name, QByteArray *out, QString *error);
    QString uniquePartName(const QString &pattern) const;
    QString addRelationship(xlsx::detail::XmlPart &rels, const char *type, const QString &target);
    void addOverride(const QString &partName, const char *contentType);
    void removeOverride(const QString &partName);
    std::string relPrefix();
    int fontFor(double size);
    int borderThin();
    int numberFormatId(const QString &code);
};
