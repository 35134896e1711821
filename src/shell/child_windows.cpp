#include "owner/owner_window.h"
#include "settings/code_list_window.h"
#include "settings/item_category_window.h"
#include "shell/about_window.h"
#include "shell/main_window.h"

namespace {

// Builds a window and runs its loading; nullptr when that failed (the window said why).
template <typename Window>
QWidget *Loaded()
{
    auto *window = new Window;
    if (!window->Form_Load()) {
        delete window;
        return nullptr;
    }
    return window;
}

} // namespace

// Each task window registers here under the caption of the menu item that opens it.
void RegisterChildWindows(MDIForm1 &main)
{
    main.RegisterChild(QStringLiteral("关于软件"), [] { return new frmAbout; });
    main.RegisterChild(QStringLiteral("业主收支管理"), [] { return new frm业主收支管理; });
    main.RegisterChild(QStringLiteral("项目设置"), [] { return Loaded<frm项目设置>(); });
    main.RegisterChild(QStringLiteral("开票类型设置"), [] { return Loaded<frm开票类型设置>(); });
    main.RegisterChild(QStringLiteral("收款方式设置"), [] { return Loaded<frm收款方式设置>(); });
}
