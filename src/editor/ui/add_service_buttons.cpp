// The unmask button and the password generator of the service editor.
#include "editor/password_generator.h"
#include "editor/ui/add_service_dialog.h"
#include "framework/text/text.h"
#include "store/service_limits.h"
#include "store/store_state.h"

namespace editor {

QString AddServiceDialog::generatePassword(const QString& type, int32_t length)
{
    return generatePasswordText(type, length);
}

void AddServiceDialog::fillPasswordFromGenerator(const QString& type, int32_t length)
{
    // No choice of the generator makes more than the field holds.
    PasswordField().setText(fw::text::left(generatePassword(type, length), store::kPasswordLimit));
}

void AddServiceDialog::displayPWTimerAction()
{
    PasswordField().setPassword(true);
}

void AddServiceDialog::DisplayPasswordTimer_Action(fw::Timer&)
{
    displayPWTimerAction();
}

bool AddServiceDialog::DisplayPasswordButton_MouseDown(CanvasButtonClass& b, int32_t x, int32_t y)
{
    return b.press(x, y);
}

void AddServiceDialog::DisplayPasswordButton_MouseUp(CanvasButtonClass& b, int32_t x, int32_t y)
{
    b.release(x, y);
}

void AddServiceDialog::DisplayPasswordButton_Action(CanvasButtonClass&)
{
    fw::Timer& timer = DisplayPasswordTimer();
    if (timer.mode() == fw::Timer::Single) {
        displayPWTimerAction();
        timer.setMode(fw::Timer::Off);
    } else {
        PasswordField().setPassword(false);
        timer.setMode(fw::Timer::Single);
    }
}

void AddServiceDialog::DisplayPasswordButton_Open(CanvasButtonClass&) {}

bool AddServiceDialog::GenerateRandomButton_MouseDown(CanvasButtonClass& b, int32_t x, int32_t y)
{
    if (b.isContextualClick())
        return false;
    return b.press(x, y);
}

void AddServiceDialog::GenerateRandomButton_MouseUp(CanvasButtonClass& b, int32_t x, int32_t y)
{
    b.release(x, y);
}

void AddServiceDialog::GenerateRandomButton_Action(CanvasButtonClass&)
{
    const store::StoreState& s = store::state();
    fillPasswordFromGenerator(s.PasswordGeneratorType, effectivePasswordSize(s.PasswordSize));
}

bool AddServiceDialog::GenerateRandomButton_ConstructContextualMenu(CanvasButtonClass&, fw::MenuSpec& base, int32_t,
                                                                    int32_t)
{
    const fw::MenuSpec menu = generatorMenu();
    base.items.insert(base.items.end(), menu.items.begin(), menu.items.end());
    return false;
}

bool AddServiceDialog::GenerateRandomButton_ContextualMenuAction(CanvasButtonClass& b,
                                                                 const fw::ChosenMenuItem& hitItem)
{
    if (fw::text::eq(hitItem.text, u"Default")) {
        GenerateRandomButton_Action(b);
        return true;
    }
    if (hitItem.tag.isEmpty())
        return false;
    QString type;
    int32_t length = 0;
    if (parseGeneratorTag(hitItem.tag, type, length))
        fillPasswordFromGenerator(type, length);
    return true;
}

void AddServiceDialog::GenerateRandomButton_Open(CanvasButtonClass&) {}

} // namespace editor
