#pragma once

#include <QString>

#include <cstdint>
#include <memory>

#include "framework/files/folder_item.h"
#include "framework/files/folder_lock.h"
#include "framework/system/single_instance.h"
#include "framework/ui/application.h"

namespace app {

// The one application object. The framework delivers the application's
// events to it: Open (the launch), New Document and Open Document (loading
// the data file and handing over to the unlock window), Activate and the
// menu-enabling pass. It carries what those events hand to one another.
class App : public fw::Application {
    Q_OBJECT
public:
    // Does nothing beyond the framework's own construction.
    App();
    ~App() override;

    // The latest document event was Open Document.
    bool DocumentLaunchedQN = false;
    // Put between folder names in readable paths; the launch sets ":".
    QString PathSeparator;
    // The single-instance lock of this login session, held from the launch
    // until the main window closes: a second start in the same session
    // quits at once, as the first one is on the same desktop.
    std::unique_ptr<fw::SingleInstanceLock> QNMutex;
    // The lock of the data folder, which decides whether this program may
    // run on it, whatever session it comes from; held from the launch until
    // the program ends, so its last save is covered too.
    std::unique_ptr<fw::FolderLock> DataFolderLock;
    // The user left the central-server settings window of the launch by its
    // "Quit" button.
    bool isCustomQuitImmediately = false;
    // Filled only by another platform's build; they stay 0 and empty here.
    int32_t iMDIHandle = 0;
    std::shared_ptr<void> QNMutexMBS;

    // The events.
    void Event_Activate();
    void Event_EnableMenuItems();
    void Event_OpenDocument(const fw::FolderItem& item);
    void Event_NewDocument();
    void Event_Open();
    // Associates the export files with the program in another platform's
    // registry; nothing to do here, and nothing calls it.
    void checkQNERegistryEntry() {}

    // Raise the document events from code, at once.
    void NewDocument() { newDocument(); }
    void OpenDocument(const fw::FolderItem& item) { openDocument(item.path()); }

    bool newDocumentEventPending() const { return NewDocumentEventPending; }
    bool openDocumentEventPending() const { return OpenDocumentEventPending; }
    const fw::FolderItem& itemStore() const { return ItemStore; }

protected:
    // A document event came before the launch had finished its set-up and
    // waits to be run by the launch's end.
    bool NewDocumentEventPending = false;
    bool OpenDocumentEventPending = false;
    // The document of the latest Open Document event.
    fw::FolderItem ItemStore;

    void onOpen() override { Event_Open(); }
    void onNewDocument() override { Event_NewDocument(); }
    void onOpenDocument(const QString& path) override;
    void onActivate() override { Event_Activate(); }
    void onEnableMenuItems() override { Event_EnableMenuItems(); }

private:
    // The launch's last steps, run on every path.
    void finishLaunch();
    // Takes the session's lock, then the data folder's; false when this
    // program must not run (the user has been told, unless a copy of this
    // session holds the session's lock).
    bool lockTheDataFolder();
    // The data folder's steps; false when the launch must stop there.
    bool setUpDataFolder();
    void openActivityLog();
};

// The registered application object, or null before it exists. A
// registered object of another class raises IllegalCastException.
App* appInstance();

// A quit is pending: the quit timer is on, or a quit is under way. Document
// events then do nothing.
bool quitPending();

} // namespace app
