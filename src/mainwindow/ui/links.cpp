#include "mainwindow/ui/links.h"

namespace mainwindow {

Links& links()
{
    static Links l;
    return l;
}

} // namespace mainwindow
