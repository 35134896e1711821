#include "app/register_windows.h"

#include "settings/code_list_window.h"
#include "settings/item_category_window.h"

namespace {

// The editors stay open when their first read fails; they have shown the error.
template <typename Window>
QWidget *OpenedEvenIfUnread()
{
    auto *window = new Window;
    window->load();
    return window;
}

} // namespace

void RegisterSettingsWindows(MainWindow &main)
{
    main.RegisterChild(QStringLiteral("项目设置"), [] { return OpenedEvenIfUnread<ItemCategoryWindow>(); });
    main.RegisterChild(QStringLiteral("开票类型设置"), [] { return OpenedEvenIfUnread<InvoiceTypeWindow>(); });
    main.RegisterChild(QStringLiteral("收款方式设置"), [] { return OpenedEvenIfUnread<ReceiptMethodWindow>(); });
}
