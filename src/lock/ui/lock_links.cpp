#include "lock/ui/lock_links.h"

#include "lock/lock_state.h"
#include "lock/ui/master_password_dialog.h"
#include "lock/ui/master_recovery_entry_dialog.h"
#include "lock/ui/master_recovery_user_dialog.h"
#include "mainwindow/ui/links.h"
#include "store/links.h"

namespace lock {

namespace {

// A placed window of the store's seam that is one of the lock's windows,
// reached through its accessor.
template <class Base, class W, W& (*instance)()>
class PlacedAdapter : public Base {
public:
    int32_t left() const override { return w().left(); }
    int32_t top() const override { return w().top(); }
    void setLeft(int32_t v) override { w().setLeft(v); }
    void setTop(int32_t v) override { w().setTop(v); }
    bool isVisible() const override { return w().isVisible(); }

protected:
    static W& w() { return instance(); }
};

class UnlockWindowAdapter
    : public PlacedAdapter<store::UnlockWindowControls, MasterPasswordDialog, &masterPasswordDialogInstance> {
public:
    void setStatusText(const QString& text) override { w().StatusText().setText(text); }
    int progressMaximum() const override { return w().ServiceLoadProgressBar().maximum(); }
    void setProgressValue(int value) override { w().ServiceLoadProgressBar().setValue(value); }
    void setProgressVisible(bool visible) override { w().ServiceLoadProgressBar().setVisible(visible); }
    void setRecoveryButtonVisible(bool visible) override { w().MasterPasswordRecoveryButton().setVisible(visible); }
    bool movedByUser() const override { return state().MasterPasswordDialogMoved; }
    void startSlide(const store::UnlockWindowSlide& slide) override
    {
        state().UnlockWindowSlide = slide;
        w().MasterPasswordDialogMoveTimer().setMode(fw::Timer::Multiple);
    }
};

class RecoveryWindowAdapter
    : public PlacedAdapter<store::RecoveryWindowControls, MasterRecoveryUserDialog, &masterRecoveryUserDialogInstance> {
public:
    void setStatusText(const QString& text) override { w().StatusText().setText(text); }
};

class RecoveryEditorAdapter : public store::RecoveryEditorControls {
public:
    void setQuestionAnswerList(const store::TextArray& questions, const store::TextArray& answers) override
    {
        w().setClueList(questions, answers);
    }
    void clearQuestionAnswerList() override { w().setClueList({}, {}); }
    void clearQuestionAndAnswerFields() override
    {
        w().QuestionField().setText(QString());
        w().AnswerField().setText(QString());
    }

private:
    static MasterRecoveryEntryDialog& w() { return masterRecoveryEntryDialogInstance(); }
};

using MasterPasswordEditorAdapter = PlacedAdapter<mainwindow::MasterPasswordEditorWindow, MasterRecoveryEntryDialog,
                                                  &masterRecoveryEntryDialogInstance>;

} // namespace

std::shared_ptr<store::UnlockWindowControls> unlockWindowForStore()
{
    return std::make_shared<UnlockWindowAdapter>();
}

std::shared_ptr<store::RecoveryWindowControls> recoveryWindowForStore()
{
    return std::make_shared<RecoveryWindowAdapter>();
}

std::shared_ptr<store::RecoveryEditorControls> recoveryEditorForStore()
{
    return std::make_shared<RecoveryEditorAdapter>();
}

std::shared_ptr<mainwindow::MasterPasswordEditorWindow> editorForMainWindow()
{
    return std::make_shared<MasterPasswordEditorAdapter>();
}

} // namespace lock
