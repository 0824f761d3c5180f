/*
 * Keeps the one shared Links object, built on first use, and finds the manual's folder through it.
 */
#include "mainwindow/ui/links.h"

namespace mainwindow {

Links& links()
{
    static Links l;
    return l;
}

fw::FolderItem userManualFolder()
{
    return links().shell->userManualFile().parent();
}

} // namespace mainwindow
