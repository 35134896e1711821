#include "shell/about_window.h"
#include "shell/main_window.h"

#include "owner/owner_window.h"

// Each task window registers here under the caption of the menu item that opens it.
void RegisterChildWindows(MDIForm1 &main)
{
    main.RegisterChild(QStringLiteral("关于软件"), [] { return new frmAbout; });
    main.RegisterChild(QStringLiteral("业主收支管理"), [] { return new frm业主收支管理; });
}
