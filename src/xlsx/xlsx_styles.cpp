/*
 * Adds cell formats to the workbook's styles part on demand and returns their index in cellXfs.
 * style first looks the format up among those it has already made, then makes sure the fonts,
 * fills, borders and cellXfs lists exist. It gets a font index from fontFor, a border index from
 * borderThin and a number format id from numberFormatId, then appends an xf that points at them.
 * fontFor and borderThin cache their results in the Impl, so each size and the thin border are
 * added only once per workbook.
 */
#include "xlsx/xlsx_package_impl.h"

#include <algorithm>
#include <cstring>

using namespace xlsx::detail;

int XlsxWorkbook::Impl::fontFor(double size)
{
    // Sizes of 0 or less keep font 0, the default.
    if (size <= 0)
        return 0;
    if (auto it = fontBySize.find(size); it != fontBySize.end())
        return it->second;
    pugi::xml_node fonts = Child(styles.root(), "fonts");
    std::vector<pugi::xml_node> existing = Children(fonts, "font");
    pugi::xml_node font;
    // A new font copies the first existing one, so it differs only in size. A styles part without
    // fonts gets a new font that has only a name.
    if (existing.empty()) {
        font = fonts.append_child(styles.n("font").c_str());
        font.append_child(styles.n("name").c_str()).append_attribute("val") = "宋体";
    } else {
        font = fonts.append_copy(existing.front());
    }
    pugi::xml_node sz = Child(font, "sz");
    // sz goes first inside the font, and val is added when missing.
    if (!sz)
        sz = font.prepend_child(styles.n("sz").c_str());
    pugi::xml_attribute val = sz.attribute("val");
    if (!val)
        val = sz.append_attribute("val");
    val.set_value(NumberText(size).c_str());
    // The index KeepUnique gives for the fonts list is cached for this size.
    const int index = KeepUnique(fonts, "font");
    fontBySize[size] = index;
    return index;
}

int XlsxWorkbook::Impl::borderThin()
{
    if (thinBorder >= 0)
        return thinBorder;
    pugi::xml_node borders = Child(styles.root(), "borders");
    pugi::xml_node border = borders.append_child(styles.n("border").c_str());
    // Each of the four sides gets a thin line with an indexed colour, and an empty diagonal
    // follows them.
    for (const char *side : {"left", "right", "top", "bottom"}) {
        pugi::xml_node s = border.append_child(styles.n(side).c_str());
        s.append_attribute("style") = "thin";
        s.append_child(styles.n("color").c_str()).append_attribute("indexed") = "64";
    }
    border.append_child(styles.n("diagonal").c_str());
    thinBorder = KeepUnique(borders, "border");
    return thinBorder;
}

int XlsxWorkbook::Impl::numberFormatId(const QString &code)
{
    // An empty code means General, id 0.
    if (code.isEmpty())
        return 0;
    // Formats every spreadsheet application knows by number.
    if (code == QLatin1String("0"))
        return 1;
    if (code == QLatin1String("0.00"))
        return 2;
    if (code == QLatin1String("@"))
        return 49;
    pugi::xml_node formats = Child(styles.root(), "numFmts");
    // When numFmts is missing it is created at the start of the styles root, where it comes first.
    if (!formats) {
        formats = styles.root().prepend_child(styles.n("numFmts").c_str());
        formats.append_attribute("count") = 0;
    }
    const std::string wanted = Utf8(code);
    int last = 163; // custom formats are numbered from 164
    for (pugi::xml_node f : Children(formats, "numFmt")) {
        // A code that is already listed returns its id. Otherwise the new id is one above the
        // highest seen and never below 164: ids 164 and 170 give 171.
        if (wanted == f.attribute("formatCode").value())
            return f.attribute("numFmtId").as_int();
        last = std::max(last, f.attribute("numFmtId").as_int());
    }
    pugi::xml_node f = formats.append_child(styles.n("numFmt").c_str());
    f.append_attribute("numFmtId") = last + 1;
    f.append_attribute("formatCode") = wanted.c_str();
    SetCount(formats, "numFmt");
    return last + 1;
}

int XlsxWorkbook::style(const XlsxFormat &format)
{
    // Formats that were already turned into styles return the same index, compared field by field
    // with operator==.
    for (const auto &[f, index] : d->formats)
        if (f == format)
            return index;
    XmlPart &st = d->styles;
    for (const char *list : {"fonts", "fills", "borders", "cellXfs"})
        if (!Child(st.root(), list)) {
            // Lists a producer left out go where the schema puts them.
            pugi::xml_node after;
            // A missing list goes after the last of its predecessors in this order that exists, or
            // first in the root. With only numFmts and fonts present, a missing fills goes after
            // fonts.
            for (const char *prev : {"numFmts", "fonts", "fills", "borders", "cellStyleXfs"}) {
                if (std::strcmp(prev, list) == 0)
                    break;
                if (pugi::xml_node n = Child(st.root(), prev))
                    after = n;
            }
            pugi::xml_node made = after ? st.root().insert_child_after(st.n(list).c_str(), after)
                                        : st.root().prepend_child(st.n(list).c_str());
            made.append_attribute("count") = 0;
        }
    const int font = d->fontFor(format.fontSize);
    const int border = format.thinBorders ? d->borderThin() : 0;
    const int numberFormat = d->numberFormatId(format.numberFormat);
    pugi::xml_node xfs = Child(st.root(), "cellXfs");
    // A cellXfs with no xf gets a plain one first, so the new style never takes index 0, which the
    // writer leaves off cells as the default.
    if (Children(xfs, "xf").empty()) {
        pugi::xml_node plain = xfs.append_child(st.n("xf").c_str());
        for (const char *a : {"numFmtId", "fontId", "fillId", "borderId"})
            plain.append_attribute(a) = 0;
    }
    pugi::xml_node xf = xfs.append_child(st.n("xf").c_str());
    xf.append_attribute("numFmtId") = numberFormat;
    xf.append_attribute("fontId") = font;
    xf.append_attribute("fillId") = 0;
    xf.append_attribute("borderId") = border;
    // xfId is written only when there is a cellStyleXfs list for it to refer to.
    if (Child(st.root(), "cellStyleXfs"))
        xf.append_attribute("xfId") = 0;
    if (font != 0)
        xf.append_attribute("applyFont") = 1;
    if (border != 0)
        xf.append_attribute("applyBorder") = 1;
    if (numberFormat != 0)
        xf.append_attribute("applyNumberFormat") = 1;
    // Alignment is written only for non-default values, and the name arrays follow the order of
    // the enums.
    if (format.horizontal != XlsxFormat::HGeneral || format.vertical != XlsxFormat::VBottom) {
        xf.append_attribute("applyAlignment") = 1;
        pugi::xml_node al = xf.append_child(st.n("alignment").c_str());
        static const char *const horizontal[] = {"general", "left", "center", "right"};
        static const char *const vertical[] = {"bottom", "top", "center", "distributed"};
        if (format.horizontal != XlsxFormat::HGeneral)
            al.append_attribute("horizontal") = horizontal[format.horizontal];
        if (format.vertical != XlsxFormat::VBottom)
            al.append_attribute("vertical") = vertical[format.vertical];
    }
    // The index from KeepUnique is recorded with the format for later lookups, and dirty marks the
    // styles part as changed.
    const int index = KeepUnique(xfs, "xf");
    d->formats.push_back({format, index});
    st.dirty = true;
    return index;
}
