#include "common/login_globals.h"

#include <array>

namespace {

std::array<QString *, 10> globals()
{
    return {&CurrentUserId,   &CurrentUserName,         &CurrentDeptCode,         &CurrentDeptName,
            &CurrentPostCode, &CurrentPostName,         &CurrentDeptCategoryCode, &CurrentDeptCategoryName,
            &CurrentPostCategoryCode, &CurrentPostCategoryName};
}

} // namespace

namespace LoginGlobals {

void assign(const QStringList &values)
{
    // Empty values are empty texts, never null ones: a null text binds as NULL and
    // would match no row where the database keeps an empty code.
    const auto g = globals();
    for (size_t i = 0; i < g.size(); ++i) {
        const QString v = qsizetype(i) < values.size() ? values[qsizetype(i)] : QString();
        *g[i] = v.isNull() ? QStringLiteral("") : v;
    }
}

QStringList values()
{
    QStringList out;
    for (QString *g : globals())
        out << *g;
    return out;
}

void clear()
{
    assign({});
}

} // namespace LoginGlobals
