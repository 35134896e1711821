#include "shell/text_widths.h"

#include "common/text_hash.h"

#include <QFontMetricsF>
#include <QHash>
#include <array>
#include <cmath>

namespace {

constexpr char16_t kFirst = 0x20; // blank
constexpr char16_t kLast = 0x7e;  // tilde
constexpr int kCount = kLast - kFirst + 1;

bool Printable(char16_t c)
{
    return c >= kFirst && c <= kLast;
}

} // namespace

// What the font does with printable ASCII characters: the advances of those met so
// far, and for each pair met so far whether shaping the two together gives the sum
// of their advances. Each is asked of the font when first needed: asking loads the
// glyph.
struct TextWidths::Glyphs
{
    enum Pair : quint8 { Unknown, Adds, Shapes };

    explicit Glyphs(const QFont &font) : metrics(font)
    {
        advances.fill(-1);
        pairs.fill(Unknown);
    }

    qreal advance(char16_t c)
    {
        qreal &known = advances[size_t(c - kFirst)];
        if (known < 0)
            known = metrics.horizontalAdvance(QChar(c));
        return known;
    }

    bool adds(char16_t a, char16_t b)
    {
        quint8 &known = pairs[size_t((a - kFirst) * kCount + (b - kFirst))];
        if (known == Unknown) {
            const QChar both[2] = {QChar(a), QChar(b)};
            // Advances are whole 64ths of a pixel, so their sums are exact.
            known = metrics.horizontalAdvance(QString(both, 2)) == advance(a) + advance(b) ? Adds : Shapes;
        }
        return known == Adds;
    }

    QFontMetricsF metrics;
    std::array<qreal, kCount> advances{}; // < 0: not asked yet
    std::array<quint8, kCount * kCount> pairs{};
    // The shaped widths of the other texts. A grid is fitted again after every load
    // and save, mostly to the texts it showed before; a set grown past its bound
    // starts anew. Hashed without the process's seed: a few hundred party names
    // are looked up for every row.
    static constexpr size_t kShapedLimit = 8192;
    TextHash<QString, int> shaped;
};

TextWidths::TextWidths(const QFont &font) : m_metrics(font), m_glyphs(glyphsOf(font)) {}

TextWidths::~TextWidths() = default;

bool TextWidths::summed(QStringView text, int &width)
{
    const char16_t *c = text.utf16();
    const qsizetype n = text.size();
    if (!Printable(c[0]))
        return false;
    qreal sum = m_glyphs->advance(c[0]);
    for (qsizetype i = 1; i < n; ++i) {
        if (!Printable(c[i]) || !m_glyphs->adds(c[i - 1], c[i]))
            return false;
        sum += m_glyphs->advance(c[i]);
    }
    // As QFontMetrics rounds the shaped width: halves up.
    width = int(std::floor(sum + 0.5));
    return true;
}

int TextWidths::width(QStringView text)
{
    if (text.isEmpty())
        return 0;
    int w = 0;
    if (text.size() > 1 && summed(text, w))
        return w;
    TextHash<QString, int> &shaped = m_glyphs->shaped;
    const auto it = shaped.find(text);
    if (it != shaped.end())
        return it->second;
    const QString copy = text.toString();
    w = m_metrics.horizontalAdvance(copy);
    if (shaped.size() >= Glyphs::kShapedLimit)
        shaped.clear();
    shaped.emplace(copy, w);
    return w;
}

// One table per font, kept for the program's life: a handful of fonts ever come.
std::shared_ptr<TextWidths::Glyphs> TextWidths::glyphsOf(const QFont &font)
{
    static QHash<QString, std::shared_ptr<Glyphs>> known;
    std::shared_ptr<Glyphs> &glyphs = known[font.key()];
    if (!glyphs)
        glyphs = std::make_shared<Glyphs>(font);
    return glyphs;
}
