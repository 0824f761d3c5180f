// The main window's share of the job engine: the scheduler it runs and the
// timer that clears the import/export indicator.
#include "floater/ui/floater_window.h"
#include "mainwindow/ui/main_window.h"
#include "transfer/scheduler.h"

namespace mainwindow {

void MainWindow::quarterMinuteTimerAction()
{
    transfer::quarterMinuteTimerAction();
}

void MainWindow::ImportExportIconTimer_Action(fw::Timer&)
{
    ImportExportCanvas().setBackdrop(nullptr);
    floater::floaterWindowInstance().ImportExportCanvas().setBackdrop(nullptr);
}

} // namespace mainwindow
