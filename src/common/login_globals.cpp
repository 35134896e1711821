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
    const auto g = globals();
    for (size_t i = 0; i < g.size(); ++i)
        *g[i] = qsizetype(i) < values.size() ? values[qsizetype(i)] : QString();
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
