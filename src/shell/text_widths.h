#pragma once

#include <QFont>
#include <QFontMetrics>
#include <QString>
#include <QStringView>
#include <memory>

// The width of texts in one font, exactly as QFontMetrics::horizontalAdvance gives
// it, for fitting a column of many rows to its widest text. Shaping a text is slow
// (some microseconds each), so each distinct text is shaped once, its width kept
// for every measurer of the font, and a text made of printable ASCII characters
// whose advances simply add up in this font (no kerning, ligature or other shaping
// between neighbours, checked pair by pair the first time a pair comes) is summed
// from its characters' advances, which is what shaping it gives.
class TextWidths
{
public:
    explicit TextWidths(const QFont &font);
    ~TextWidths();

    int width(QStringView text);

private:
    struct Glyphs;
    static std::shared_ptr<Glyphs> glyphsOf(const QFont &font);
    bool summed(QStringView text, int &width);

    QFontMetrics m_metrics;
    std::shared_ptr<Glyphs> m_glyphs; // shared by every measurer of the same font
};
