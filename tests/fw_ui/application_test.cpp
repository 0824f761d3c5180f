// The application's launch events: Open first, then the document event,
// which is posted, so it arrives inside a modal loop that Open runs.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <vector>

#include "framework/ui/application.h"
#include "framework/ui/modal.h"
#include "framework/ui/window.h"
#include "support/ui/fakes_ui.h"
#include "ui_helpers.h"

namespace {

// A window type of its own, so that the modal hook below can be set for it.
class Settings : public fw::Window {
public:
    Settings()
        : fw::Window(fw::WindowKind::MovableModal)
    {
    }
};

class LaunchApp : public fw::Application {
public:
    std::vector<QString> events;
    bool modalInOpen = false;

protected:
    void onOpen() override
    {
        events.push_back(QStringLiteral("Open"));
        // In the modal case "Open done" is recorded after showModal() returns, so its place in the
        // list shows whether the document event came during the loop.
        if (modalInOpen) {
            Settings settings;
            fw::showModal(settings);
            events.push_back(QStringLiteral("Open done"));
        }
        finishSoon();
    }
    void onNewDocument() override
    {
        events.push_back(QStringLiteral("NewDocument"));
        finishSoon();
    }
    void onOpenDocument(const QString& path) override
    {
        events.push_back(QStringLiteral("OpenDocument ") + path);
        finishSoon();
    }

private:
    void finishSoon()
    {
        // Ends the run after the last expected event: two without the modal window, three with it.
        // In the modal case "Open" and "NewDocument" make two, which must not end the run while
        // onOpen() is still inside showModal().
        if (events.size() >= 3 || (!modalInOpen && events.size() >= 2))
            QCoreApplication::exit(0);
    }
};

struct LaunchCase {
    const char* name;
    QStringList arguments;
    bool modalInOpen;
    std::vector<QString> events;
};

void PrintTo(const LaunchCase& c, std::ostream* os)
{
    *os << c.name;
}

class Launch : public ::testing::TestWithParam<LaunchCase> {};

TEST_P(Launch, OpenComesFirstAndTheDocumentEventIsPosted)
{
    const LaunchCase& c = GetParam();
    LaunchApp app;
    app.modalInOpen = c.modalInOpen;
    // The settings window stays up until the document event has arrived.
    testenv::fakeModalHook().on<Settings>([&](Settings& s) {
        // onOpen() has not returned here, so the second event can only arrive while this wait lets
        // events through.
        EXPECT_TRUE(uitest::waitUntil([&] { return app.events.size() >= 2; }));
        s.hide();
    });
    EXPECT_EQ(app.run(c.arguments), 0);
    EXPECT_EQ(app.events, c.events);
    // Otherwise hiding the settings window, the last one open, could end the application.
    EXPECT_FALSE(QGuiApplication::quitOnLastWindowClosed());
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Cases, Launch,
    ::testing::Values(
        LaunchCase{"NoArgument", {}, false, {"Open", "NewDocument"}},
        LaunchCase{"FileArgument", {QStringLiteral("/data/Prefs.txt")}, false,
                   {"Open", "OpenDocument /data/Prefs.txt"}},
        LaunchCase{"DocumentEventInsideOpensModalLoop", {}, true, {"Open", "NewDocument", "Open done"}}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

} // namespace
