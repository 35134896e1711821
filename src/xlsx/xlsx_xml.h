#pragma once

// Helpers the parts of the .xlsx layer share: names, namespaces, cell
// references and escaping. Not for use outside src/xlsx.

#include "xlsx/xlsx_types.h"

#include <QByteArray>
#include <QString>

#include <pugixml.hpp>

#include <string>
#include <vector>

namespace xlsx::detail {

inline constexpr const char * kMainNs = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
inline constexpr const char * kRelNs = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
inline constexpr const char * kPackageRelNs = "http://schemas.openxmlformats.org/package/2006/relationships";
inline constexpr const char * kContentTypesNs = "http://schemas.openxmlformats.org/package/2006/content-types";
inline constexpr const char * kOfficeDocumentType =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument";
inline constexpr const char * kWorksheetType = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet";
inline constexpr const char * kStylesType = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles";
inline constexpr const char * kCalcChainType = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/calcChain";
inline constexpr const char * kWorkbookContentType = "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml";
inline constexpr const char * kWorksheetContentType = "application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml";
inline constexpr const char * kStylesContentType = "application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml";

inline constexpr unsigned kParseFlags = pugi::parse_default | pugi::parse_declaration | pugi::parse_ws_pcdata;

// The large sheet goes through deflate; level 1 keeps the export fast and the
// file still small, since the sheet's XML is very repetitive.
inline constexpr int kSheetCompression = 1;

std::string Utf8(const QString &s);
QString FromUtf8(const char *s);

const char *LocalName(const char *name);
bool IsNamed(const pugi::xml_node &node, const char *local);
pugi::xml_node Child(const pugi::xml_node &parent, const char *local);
std::vector<pugi::xml_node> Children(const pugi::xml_node &parent, const char *local);
// The attribute with this local name that carries a namespace prefix (r:id).
pugi::xml_attribute PrefixedAttribute(const pugi::xml_node &node, const char *local);
std::string PrefixOf(const pugi::xml_node &element);


// An XML part held as a document, with the prefix of its root element, which
// new elements take as well.
struct XmlPart
{
    QString name;
    pugi::xml_document doc;
    std::string p;
    bool dirty = false;

    pugi::xml_node root() const { return doc.document_element(); }
    std::string n(const char *local) const { return p + local; }

    bool parse(const QByteArray &data)
    {
        if (!doc.load_buffer(data.constData(), size_t(data.size()), kParseFlags, pugi::encoding_auto))
            return false;
        if (!root())
            return false;
        p = PrefixOf(root());
        EnsureDeclaration();
        return true;
    }
    bool parse(const char *text) { return parse(QByteArray(text)); }

    void EnsureDeclaration()
    {
        if (doc.first_child().type() == pugi::node_declaration)
            return;
        pugi::xml_node decl = doc.prepend_child(pugi::node_declaration);
        decl.append_attribute("version") = "1.0";
        decl.append_attribute("encoding") = "UTF-8";
        decl.append_attribute("standalone") = "yes";
    }

    std::string text() const
    {
        struct Writer : pugi::xml_writer
        {
            std::string out;
            void write(const void *data, size_t size) override { out.append(static_cast<const char *>(data), size); }
        } w;
        doc.save(w, "", pugi::format_raw, pugi::encoding_utf8);
        return w.out;
    }
};

QString DirOf(const QString &part);
QString RelsPathOf(const QString &part);
// A relationship target, relative to the source part's folder or absolute from the package root.
QString ResolveTarget(const QString &sourceDir, const QString &target);

std::string ColumnLettersAscii(int column);
// "AB12" -> row 12, column 28; false when it is not a cell reference.
bool ParseCellRef(const char *ref, int *row, int *column);
bool ParseRangeRef(const std::string &ref, XlsxRange *range);
std::string RangeRef(const XlsxRange &r);
std::string NumberText(double d);
// The shortest text that reads back as exactly the same double.
std::string ShortestNumberText(double d);

void AppendEscapedAttr(std::string &out, const char *value);
// Text as UTF-8 element content: markup characters escaped, characters XML cannot hold dropped.
void AppendEscapedText(std::string &out, const QString &text);
bool NeedsPreserve(const QString &text);

void SetCount(pugi::xml_node list, const char *itemLocal);
std::string NodeText(const pugi::xml_node &node);
// The index of the list's last item; when an earlier item is the same, the last
// one is taken away again and the earlier one's index given, so that writing
// to a workbook over and over does not pile up copies of the same format.
int KeepUnique(pugi::xml_node list, const char *itemLocal);

} // namespace xlsx::detail
