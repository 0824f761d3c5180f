#pragma once

#include <QCursor>
#include <QStringList>

// The path from the process entry to the framework's event loop and back.
namespace app {

// Prepares the program's module state and shared services, runs the
// start-up routine and, once the event loop has ended, releases what the
// modules hold. `arguments` are the process arguments after the program
// name; the framework takes a document to open from them. Returns the
// framework's exit code. A QApplication must exist.
int programEntry(const QStringList& arguments);

// Prepares the application and runs the event loop until the program quits.
// An exception that escapes goes to the framework's unhandled-exception
// policy.
int startUpRoutine(const QStringList& arguments);
// Defines the document types and creates the application object.
void prepareApplication();
// Creates the App with the menu bar as the application's menu bar.
void createApplicationObject();
// The start routine: makes sure the main window exists.
void openMainWindowAtStart();
// The pointing-hand cursor of the logo canvases (cursor resource 168),
// made on first use and the same object afterwards.
const QCursor& linkCursor();

} // namespace app
