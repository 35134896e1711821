#include "app/register_windows.h"

#include "settings/code_list_window.h"
#include "settings/item_category_window.h"

void RegisterSettingsWindows(MainWindow &main)
{
    main.RegisterChild(QStringLiteral("项目设置"), [] { return LoadedWindow<ItemCategoryWindow>(); });
    main.RegisterChild(QStringLiteral("开票类型设置"), [] { return LoadedWindow<InvoiceTypeWindow>(); });
    main.RegisterChild(QStringLiteral("收款方式设置"), [] { return LoadedWindow<ReceiptMethodWindow>(); });
}
